// The localization table as the bundles deliver it: any text gives texts for its pairs (the
// last pair of a key wins) or none, with an error line; lookups never crash.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/localization_manager.h"
#include "fuzz_folder.h"
#include "platform/assets/asset.h"
#include "platform/core/application.h"

namespace {

std::string table;  // what the bundle holds for this run

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static std::string folder = fuzzsupport::MakeDataFolder("torvik-fuzz-localization");
  engine::Application::setPersistentDataPath(folder);  // the language preference lives there
  LocalizationManager::Services services;
  services.bundleText = [](const std::string& fileName) {
    return std::make_shared<engine::TextAsset>(engine::AssetKind::Text, fileName, table);
  };
  LocalizationManager::SetServices(std::move(services));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  table.assign(reinterpret_cast<const char*>(data), size);
  LocalizationManager::Clear();
  (void)LocalizationManager::GetString("login_title");
  (void)LocalizationManager::GetString("");
  (void)LocalizationManager::RightToLeft();
  return 0;
}
