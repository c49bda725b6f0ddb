/*
 * Finds a prefab in the bundles by name and builds a game object from its object graph. References
 * inside the template are resolved through the shared bundle resolver, set before Instantiate
 * runs.
 */
#include "boot/bundle_template.h"

#include <memory>

#include "assets/bundle_manager.h"
#include "platform/assets/asset.h"
#include "platform/assets/bundle_asset_resolver.h"
#include "platform/scene/object_graph.h"

engine::GameObject* InstantiateBundleTemplate(const std::string& name) {
  auto asset = BundleManager::Instance().GetAsset<engine::JsonAsset>(name, engine::AssetKind::Prefab);
  // A missing asset and an asset without a graph end alike: the caller gets null.
  std::shared_ptr<engine::ObjectGraph> graph = asset ? asset->graph() : nullptr;
  if (!graph) return nullptr;
  engine::InstantiateOptions options;
  options.resolver = &engine::BundleAssetResolver::Shared();
  return engine::Instantiate(*graph, options);
}
