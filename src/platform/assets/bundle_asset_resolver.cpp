/*
 * Looks up assets, scene texts and shaders in the loaded bundles, in the order the bundle list
 * gives them, and uses the built-in resources for scenes and shaders that no bundle supplies. The
 * resolver object has no state of its own, so each call sees the bundles loaded at that moment.
 */
#include "platform/assets/bundle_asset_resolver.h"

#include "platform/assets/asset_bundle.h"
#include "platform/assets/bundle_format.h"
#include "platform/assets/resources.h"

namespace engine {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) { return ToLowerAscii(a) == ToLowerAscii(b); }

}  // namespace

BundleAssetResolver& BundleAssetResolver::Shared() {
  static BundleAssetResolver resolver;
  return resolver;
}

std::shared_ptr<Object> BundleAssetResolver::ResolveAsset(const std::string& path) {
  // A bundle that lists the path but fails to load it does not end the search; the next bundle is
  // tried.
  for (const auto& bundle : AssetBundle::GetAllLoadedAssetBundles())
    if (bundle->Contains(path))
      if (auto asset = bundle->LoadAsset(path)) return asset;
  return nullptr;
}

std::shared_ptr<Object> BundleAssetResolver::ResolveBuiltin(const std::string& name) {
  return Resources::Load(name);
}

std::optional<std::string> FindSceneText(const std::string& name) {
  for (const auto& bundle : AssetBundle::GetAllLoadedAssetBundles()) {
    for (const auto& entry : bundle->entries()) {
      if (entry.kind != AssetKind::Scene || !SameIgnoringCase(entry.objectName, name)) continue;
      // An entry that fails to load, or is not a JsonAsset, is passed over and the search goes on.
      if (auto scene = std::dynamic_pointer_cast<JsonAsset>(bundle->LoadAsset(entry.path, AssetKind::Scene)))
        return scene->json();
    }
  }
  if (auto scene = Resources::Load<JsonAsset>("Scenes/" + name, AssetKind::Scene)) return scene->json();
  return std::nullopt;
}

std::shared_ptr<Shader> FindShader(std::string_view declaredName) {
  for (const auto& bundle : AssetBundle::GetAllLoadedAssetBundles()) {
    for (const auto& entry : bundle->entries()) {
      if (entry.kind != AssetKind::Shader) continue;
      // The bundle table does not hold the declared name, so shader entries are loaded one after
      // another until one matches. The comparison is case-sensitive, unlike the one for scenes.
      auto shader = std::dynamic_pointer_cast<Shader>(bundle->LoadAsset(entry.path, AssetKind::Shader));
      if (shader && shader->declaredName() == declaredName) return shader;
    }
  }
  // Built-in shaders are stored under the names they declare ("Mobile/Diffuse").
  auto builtin = Resources::Load<Shader>(declaredName, AssetKind::Shader);
  // Resources::Load ignores letter case, so the declared name is compared again to keep the match
  // exact.
  if (builtin && builtin->declaredName() == declaredName) return builtin;
  return nullptr;
}

}  // namespace engine
