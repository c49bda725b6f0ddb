#include "platform/assets/bundle_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/assets/package.h"

namespace engine {

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;  // a folder opens but reads nothing
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return false;
  bytes = std::move(ss).str();
  return true;
}

BundleReadResult ReadBundleData(const std::string& path) {
  auto data = std::make_shared<BundleData>();
  if (auto location = Package::SplitPath(path)) {
    auto package = Package::Open(location->package);
    if (!package) return {nullptr, "cannot open package " + location->package};
    auto bytes = package->Read(location->entry);
    if (!bytes) return {nullptr, "no entry " + location->entry + " in package " + location->package};
    data->bytes = std::move(*bytes);
  } else if (!ReadWholeFile(path, data->bytes)) {
    return {nullptr, "cannot read file"};
  }
  try {
    data->table = ReadBundleTable(data->bytes);
  } catch (const BundleFormatError& e) {
    return {nullptr, e.what()};
  }
  return {std::move(data), {}};
}

}  // namespace engine
