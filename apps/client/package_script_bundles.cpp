/*
 * Reads the script texts of a bundle inside the application package and holds the opened bundle
 * under its name until UnloadBundle is called for it.
 */
#include "package_script_bundles.h"

#include "platform/assets/asset.h"
#include "platform/assets/package.h"
#include "platform/core/application.h"
#include "platform/core/log.h"

namespace demo {

std::optional<std::vector<std::pair<std::string, std::string>>> PackageScriptBundles::LoadTexts(
    const std::string& bundleName) {
  const std::string entry = "assets/" + bundleName;
  if (!engine::Package::IsSafeEntryName(entry)) {
    engine::Debug::LogError("Refused script bundle name " + bundleName);
    return std::nullopt;
  }
  // With the data path "app.apk" and the bundle "lua" this opens "app.apk!assets/lua".
  auto bundle = engine::AssetBundle::LoadFromFile(engine::Application::dataPath() + "!" + entry);
  if (!bundle) return std::nullopt;
  std::vector<std::pair<std::string, std::string>> texts;
  // Assets that do not load as text are skipped, so the list may be short or empty; nullopt is
  // kept for a refused name or a bundle that did not open.
  for (const std::string& path : bundle->GetAllAssetNames())
    if (auto text = bundle->LoadAsset<engine::TextAsset>(path, engine::AssetKind::Text))
      texts.emplace_back(path, text->bytes());
  loaded_[bundleName] = std::move(bundle);
  return texts;
}

void PackageScriptBundles::UnloadBundle(const std::string& bundleName) {
  auto it = loaded_.find(bundleName);
  // A name that was not loaded, or is already unloaded, is ignored.
  if (it == loaded_.end()) return;
  it->second->Unload(false);
  loaded_.erase(it);
}

}  // namespace demo
