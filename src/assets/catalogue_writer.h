#pragma once
// Writes catalogue texts ("manifest_") off the main thread: on an I/O thread of the worker pool,
// through a temporary file and a rename, so a frame never waits for the disk. Writes of one path
// keep their order and coalesce: a text requested while an earlier one is being written replaces
// any text of that path still waiting, so the file always ends as the newest text. A write the
// pool never ran (it shut down first) is done by whoever drops it.
#include <chrono>
#include <string>

namespace TorvikHot::AssetsRes::CatalogueWriter {

// Main thread or any: queues the text for the path.
void Write(const std::string& path, std::string text);
// Blocks until every queued text is on disk; false when that took longer than `limit`.
bool WaitIdle(std::chrono::milliseconds limit = std::chrono::seconds(30));

}  // namespace TorvikHot::AssetsRes::CatalogueWriter
