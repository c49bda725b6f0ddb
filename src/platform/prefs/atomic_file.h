#pragma once
// Replaces a file in one step: the bytes go to a temporary file beside it, are flushed to disk and
// then renamed over the target, so a failure at any point leaves the old file as it was.
#include <sys/types.h>

#include <string>
#include <string_view>

namespace engine {

// The temporary file is `path` + kAtomicTempSuffix. On failure returns false with the reason in `error`
// and removes the temporary file.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode, std::string& error);

inline constexpr const char* kAtomicTempSuffix = "~tmp";

// Flushes the folder that holds `path` to disk, so that a rename into it survives a crash; best
// effort, errors are ignored.
void SyncFolderOf(const std::string& path);

}  // namespace engine
