// References between the assets of bundles: a bundle is built knowing only its own entries, so
// what it refers to outside itself must come from the bundles the catalogue says it depends on.
#include "assets/bundle_manager.h"
#include "platform/core/main_thread.h"

std::shared_ptr<engine::Asset> BundleManager::LoadFromDependencies(engine::AssetBundle& from,
                                                                   const std::string& ref) {
  if (!abFetcher_ || !engine::MainThread::IsMainThread()) return nullptr;
  // The catalogue knows the bundle under the name it was loaded by, which its file need not carry.
  std::string name;
  for (const auto& [loaded, bundle] : bundles_)
    if (bundle.get() == &from) name = loaded;
  if (name.empty()) return nullptr;
  auto related = GetRelatedBundles(*abFetcher_, {name});
  if (!related) return nullptr;
  for (const std::string& dependency : *related) {
    if (TorvikHot::AssetsRes::EqualsIgnoreCase(dependency, name)) continue;
    // Loaded with its own dependencies when it is not loaded yet; a failed load is logged there.
    if (auto bundle = GetBundle(dependency))
      if (auto asset = bundle->LoadReferenced(ref)) return asset;
  }
  return nullptr;
}
