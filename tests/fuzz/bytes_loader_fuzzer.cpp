// The package file reader with any path: whatever the path, a copy it makes lies directly in the
// bundle folder and is gone once the reader is disposed, and nothing is written outside that
// folder. One package entry exists, so names that match it take the copying path.
#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "assets/bytes_loader.h"
#include "assets/res_manager.h"
#include "fuzz_folder.h"
#include "platform/core/application.h"

namespace {

std::filesystem::path Setup() {
  const std::filesystem::path folder = fuzzsupport::MakeDataFolder("bytes_loader");
  const std::string package = (folder / "game.apk").string();
  int err = 0;
  zip_t* z = zip_open(package.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (z == nullptr) std::abort();
  static const char payload[] = "catalogue";
  zip_file_add(z, "assets/manifest_in", zip_source_buffer(z, payload, sizeof payload - 1, 0),
               ZIP_FL_OVERWRITE);
  if (zip_close(z) != 0) std::abort();
  engine::Application::setDataPath(package);
  engine::Application::setPersistentDataPath((folder / "persistent").string());
  const std::filesystem::path bundles =
      std::filesystem::path(ResManager::BundleToLocalFile("probe")).parent_path();
  std::filesystem::create_directories(bundles);
  return bundles;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path bundles = Setup();
  const std::string path(reinterpret_cast<const char*>(data), size);
  TorvikHot::BytesLoader loader(path);
  if (const auto& copy = loader.outFile()) {
    if (std::filesystem::path(*copy).parent_path() != bundles) std::abort();
    if (!std::filesystem::exists(*copy)) std::abort();
  }
  const auto copy = loader.outFile();
  loader.Dispose();
  if (copy && std::filesystem::exists(*copy)) std::abort();
  return 0;
}
