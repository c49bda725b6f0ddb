// TEMPORARY until the material classes land.
#include "worldmap/sprite_materials.h"

#include "platform/assets/asset.h"

namespace SpriteMaterials {
std::shared_ptr<engine::Material> MakeBase(const std::string& shaderName, const std::string& textureName) {
  return std::make_shared<engine::Material>(engine::ObjectNameOf(textureName), shaderName, 2000, "{}");
}
std::shared_ptr<engine::Material> CopyRaised(const engine::Material& base, int queueOffset) {
  return std::make_shared<engine::Material>(base.name(), base.shaderName(), base.renderQueue() + queueOffset,
                                            "{}");
}
}  // namespace SpriteMaterials
