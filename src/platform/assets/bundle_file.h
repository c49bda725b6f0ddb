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
};

// `path` is a local file or "<package path>!assets/<name>" (also "!/assets/").
BundleReadResult ReadBundleData(const std::string& path);

// Whole-file read of a regular file; false on failure.
bool ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace engine
