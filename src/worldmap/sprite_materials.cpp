/*
 * MakeBase binds a shader and a texture by name into a new material, and CopyRaised derives the
 * per-offset variants from it without changing the base.
 */
#include "worldmap/sprite_materials.h"

#include "assets/res_manager.h"
#include "platform/assets/resources.h"
#include "platform/render/material.h"

namespace SpriteMaterials {

std::shared_ptr<engine::Material> MakeBase(const std::string& shaderName, const std::string& textureName) {
  auto material = std::make_shared<engine::Material>(ResManager::GetShader(shaderName));
  material->set_name(engine::ObjectNameOf(textureName));
  ResManager* front = ResManager::Instance();
  // Without a resource manager the material is still made, with a null main texture.
  std::shared_ptr<engine::Texture2D> texture = front ? front->GetTexture(textureName) : nullptr;
  material->set_mainTexture(texture);
  return material;
}

std::shared_ptr<engine::Material> CopyRaised(const engine::Material& base, int queueOffset) {
  auto copy = std::make_shared<engine::Material>(base);
  copy->set_renderQueue(base.renderQueue() + queueOffset);
  return copy;
}

}  // namespace SpriteMaterials
