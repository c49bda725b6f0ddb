/*
 * Reads a script bundle's text assets through the shared BundleManager into pairs of asset path
 * and bytes. LoadTexts leaves the bundle loaded, so UnloadBundle is a separate call.
 */
#include "assets/bundle_manager_script_source.h"

#include "assets/bundle_manager.h"

BundleManagerScriptSource& BundleManagerScriptSource::Shared() {
  static BundleManagerScriptSource source;
  return source;
}

std::optional<std::vector<std::pair<std::string, std::string>>> BundleManagerScriptSource::LoadTexts(
    const std::string& bundleName) {
  auto bundle = BundleManager::Instance().GetBundle(std::string_view(bundleName));
  if (!bundle) return std::nullopt;
  // Assets that do not load as text are skipped, so a loaded bundle without texts gives an empty
  // list, not none.
  std::vector<std::pair<std::string, std::string>> texts;
  for (const auto& path : bundle->GetAllAssetNames())
    if (auto text = bundle->LoadAsset<engine::TextAsset>(path, engine::AssetKind::Text))
      texts.emplace_back(path, text->bytes());
  return texts;
}

void BundleManagerScriptSource::UnloadBundle(const std::string& bundleName) {
  BundleManager::Instance().UnloadBundle(std::string_view(bundleName));
}
