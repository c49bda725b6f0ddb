#pragma once
// Named shader values, as a material or a property block holds them. Nothing is drawn, so the
// values are only kept: each reads back exactly as it was set. Colours and vectors share one
// four-float kind (a colour set is read back by GetVector as (r, g, b, a) and the reverse), as
// shaders see them; floats and ints are told apart so an int reads back exactly beyond 2^24.
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "platform/core/math.h"

namespace engine {

class Texture;

class ShaderProperties {
 public:
  // Unset names read as 0, (0, 0, 0, 0), null and the identity matrix; a value of another kind
  // reads as the zero of the asked kind, except floats and ints, which convert.
  float GetFloat(const std::string& name) const;
  int GetInt(const std::string& name) const;
  Vector4 GetVector(const std::string& name) const;
  Color GetColor(const std::string& name) const;
  std::shared_ptr<Texture> GetTexture(const std::string& name) const;
  Matrix4x4 GetMatrix(const std::string& name) const;

  void SetFloat(const std::string& name, float value) { values_[name] = value; }
  void SetInt(const std::string& name, int value) { values_[name] = value; }
  void SetVector(const std::string& name, Vector4 value) { values_[name] = value; }
  void SetColor(const std::string& name, Color c) { values_[name] = Vector4{c.r, c.g, c.b, c.a}; }
  void SetTexture(const std::string& name, std::shared_ptr<Texture> t) { values_[name] = std::move(t); }
  void SetMatrix(const std::string& name, const Matrix4x4& m) { values_[name] = m; }

  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  bool empty() const { return values_.empty(); }
  void Clear() { values_.clear(); }
  std::size_t size() const { return values_.size(); }

 private:
  using Value = std::variant<float, int, Vector4, std::shared_ptr<Texture>, Matrix4x4>;
  std::map<std::string, Value> values_;
};

// Per-renderer values laid over its materials without copying them.
class MaterialPropertyBlock : public ShaderProperties {
 public:
  bool isEmpty() const { return empty(); }
};

}  // namespace engine
