#pragma once
// The materials of the sprite batches: a base material per texture and shader, and one copy per
// render-queue offset.
#include <memory>
#include <string>

namespace engine {
class Material;
}

namespace SpriteMaterials {
// A new material with the shader of that name (with the asset pipeline's fallback) whose main
// texture is the texture of that name (or the built-in default).
std::shared_ptr<engine::Material> MakeBase(const std::string& shaderName, const std::string& textureName);
// A copy of the base whose render queue is the base's plus the offset.
std::shared_ptr<engine::Material> CopyRaised(const engine::Material& base, int queueOffset);
}  // namespace SpriteMaterials
