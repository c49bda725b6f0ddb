#pragma once
// Object graphs (scenes, templates) and shader lookups served from the bundles that are loaded now,
// then from the built-in resources. Install it for scenes that live in bundles:
//
//   engine::SceneManager::SetSceneSource(engine::FindSceneText);
//   engine::SceneManager::SetAssetResolver(&engine::BundleAssetResolver::Shared());
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/assets/asset.h"
#include "platform/scene/object_graph.h"

namespace engine {

class BundleAssetResolver : public AssetResolver {
 public:
  static BundleAssetResolver& Shared();
  // The asset of that full path in the first loaded bundle holding it (letter case ignored).
  std::shared_ptr<Object> ResolveAsset(const std::string& path) override;
  std::shared_ptr<Object> ResolveBuiltin(const std::string& name) override;
};

// The text of the scene of that name: a scene entry of a loaded bundle whose object name matches
// (letter case ignored), else the built-in scene "Scenes/<name>". None when neither has it.
std::optional<std::string> FindSceneText(const std::string& name);

// The shader that declares this name among the shader entries of the loaded bundles, else the
// built-in shader stored under that name ("resources/mobile/diffuse.shader" for "Mobile/Diffuse");
// null when none.
std::shared_ptr<Shader> FindShader(std::string_view declaredName);

}  // namespace engine
