#pragma once
// Shaders of the "shaders" bundle by the name each shader declares (exact comparison).
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/assets/asset.h"
#include "platform/assets/asset_bundle.h"

namespace TorvikHot::AssetsRes {

class ShadersCache {
 public:
  // Empties the cache and fills it from every shader of the bundle, in the bundle's order (a later
  // shader of the same name replaces an earlier one). A null bundle leaves it empty (logged).
  void LoadBundle(const std::shared_ptr<engine::AssetBundle>& bundle);
  bool IsShaderLoaded() const { return !shaders.empty(); }
  // The cached shader, else the engine's lookup of the name, else of the fallback (logged); null
  // with a warning when none is found. Engine lookups are not cached.
  std::shared_ptr<engine::Shader> Get(const std::string& name,
                                      const std::optional<std::string>& fallback = std::nullopt);
  // Instance id of Get(name), or -1.
  int GetShaderId(const std::string& name);

  std::map<std::string, std::shared_ptr<engine::Shader>> shaders;
};

}  // namespace TorvikHot::AssetsRes
