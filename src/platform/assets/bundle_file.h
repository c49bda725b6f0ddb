#pragma once
// Reads a whole bundle file, from disk or from inside the package, and checks its table.
// Safe on any thread; logs nothing (callers log on the main thread).
#include <memory>
#include <string>

#include "platform/assets/bundle_format.h"

namespace engine {

struct BundleData {
  std::string bytes;
  BundleTable table;
};

struct BundleReadResult {
  std::shared_ptr<const BundleData> data;  // empty on failure
  std::string error;                       // why, when empty
  bool damaged = false;                    // the bytes were read but are not a sound bundle
};

// `path` is a local file or "<package path>!assets/<name>" (also "!/assets/").
BundleReadResult ReadBundleData(const std::string& path);

// Whole-file read of a regular file (a FIFO, device or folder is refused unopened); false on failure.
bool ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace engine
