/*
 * Loads a complete bundle into memory and parses its table, so that callers get the bytes and the
 * table together or an error text. ReadBundleData chooses between a package entry and a local file
 * by the form of the path; both ways fill the same buffer, which then goes through
 * ReadBundleTable.
 */
#include "platform/assets/bundle_file.h"

#include "platform/assets/package.h"
#include "platform/core/file_access.h"

namespace engine {

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::string error;
  return ReadRegularFile(path, bytes, error) == FileRead::kRead;
}

BundleReadResult ReadBundleData(const std::string& path) {
  auto data = std::make_shared<BundleData>();
  // A path without a package marker gives no location and is read as a local file.
  if (auto location = Package::SplitPath(path)) {
    auto package = Package::Open(location->package);
    if (!package) return {nullptr, "cannot open package " + location->package};
    auto bytes = package->Read(location->entry);
    if (!bytes) return {nullptr, "no entry " + location->entry + " in package " + location->package};
    data->bytes = std::move(*bytes);
  } else {
    std::string error;
    FileRead read = ReadRegularFile(path, data->bytes, error);
    if (read == FileRead::kMissing) return {nullptr, "no such file"};
    if (read != FileRead::kRead) return {nullptr, "cannot read file: " + error};
  }
  try {
    data->table = ReadBundleTable(data->bytes);
  } catch (const BundleFormatError& e) {
    // Only this failure sets the damaged flag; a missing or unreadable file leaves it false.
    return {nullptr, e.what(), true};
  }
  return {std::move(data), {}};
}

}  // namespace engine
