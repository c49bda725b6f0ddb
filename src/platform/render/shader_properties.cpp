/*
 * Typed reads over one map from name to variant. The getters look names up with find, not
 * operator[], so reading an unset name adds no entry and leaves Has and size unchanged. For a
 * value of another kind get_if yields null, and the getter falls through to its default.
 */
#include "platform/render/shader_properties.h"

namespace engine {

float ShaderProperties::GetFloat(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return 0;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  if (auto* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
  return 0;
}

int ShaderProperties::GetInt(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return 0;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  // The cast drops the fraction toward zero: 2.9 reads as 2 and -2.9 as -2.
  if (auto* f = std::get_if<float>(&it->second)) return static_cast<int>(*f);
  return 0;
}

Vector4 ShaderProperties::GetVector(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return {};
  if (auto* v = std::get_if<Vector4>(&it->second)) return *v;
  return {};
}

// Goes through GetVector, so an unset name gives alpha 0 as well.
Color ShaderProperties::GetColor(const std::string& name) const {
  Vector4 v = GetVector(name);
  return {v.x, v.y, v.z, v.w};
}

std::shared_ptr<Texture> ShaderProperties::GetTexture(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return nullptr;
  if (auto* t = std::get_if<std::shared_ptr<Texture>>(&it->second)) return *t;
  return nullptr;
}

Matrix4x4 ShaderProperties::GetMatrix(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return {};
  if (auto* m = std::get_if<Matrix4x4>(&it->second)) return *m;
  return {};
}

}  // namespace engine
