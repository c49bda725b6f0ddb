#include "assets/bytes_loader.h"

#include <exception>
#include <filesystem>

#include "assets/res_manager.h"
#include "core/logger.h"
#include "network/android_bridges.h"

namespace TorvikHot {

BytesLoader::BytesLoader(const std::optional<std::string>& path) {
  if (!path) return;
  try {
    const std::string fileName = std::filesystem::path(*path).filename().string();
    // An unsafe name maps to no local file at all; without this check the copy would land in the
    // working folder as "@@".
    const std::string local = ResManager::BundleToLocalFile(fileName);
    if (local.empty()) {
      Logger::LogWarning("Failed to call ReadToFile: " + *path);
      return;
    }
    outFile_ = local + "@@";
    if (!AndroidBridge::Veravu::ReadToFile(fileName, *outFile_)) {
      Logger::LogWarning("Failed to call ReadToFile: " + *path);
      outFile_.reset();
    }
  } catch (const std::exception& e) {
    outFile_.reset();
    Logger::LogException(e);
  }
}

BytesLoader::~BytesLoader() { Dispose(); }

void BytesLoader::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  if (!outFile_) return;
  std::error_code ec;
  std::filesystem::remove(*outFile_, ec);
  outFile_.reset();
}

}  // namespace TorvikHot
