#pragma once
// Values every shader sees ("terrainUVOffset", "_GrabTextureMobile", ...), set by name; a
// texture set to null is cleared. Main thread only.
#include <memory>
#include <string>

#include "platform/render/shader_properties.h"

namespace engine {

class ShaderGlobals {
 public:
  static void SetVector(const std::string& name, Vector4 v) { values().SetVector(name, v); }
  static Vector4 GetVector(const std::string& name) { return values().GetVector(name); }
  static void SetFloat(const std::string& name, float v) { values().SetFloat(name, v); }
  static float GetFloat(const std::string& name) { return values().GetFloat(name); }
  static void SetColor(const std::string& name, Color c) { values().SetColor(name, c); }
  static Color GetColor(const std::string& name) { return values().GetColor(name); }
  static void SetTexture(const std::string& name, std::shared_ptr<Texture> t) {
    values().SetTexture(name, std::move(t));
  }
  static std::shared_ptr<Texture> GetTexture(const std::string& name) { return values().GetTexture(name); }
  static void SetMatrix(const std::string& name, const Matrix4x4& m) { values().SetMatrix(name, m); }
  static Matrix4x4 GetMatrix(const std::string& name) { return values().GetMatrix(name); }
  // Forgets every global value (tests).
  static void Reset() { values().Clear(); }

 private:
  static ShaderProperties& values() {
    static ShaderProperties v;
    return v;
  }
};

}  // namespace engine
