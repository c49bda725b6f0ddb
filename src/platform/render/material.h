#pragma once
// Materials: a shader, a render queue and named values. Materials from bundles are JSON
//   {"shader": "Custom/Ground", "renderQueue": 2450, "properties": {"_Speed": 1.5, "_Color": [1, 1, 1, 1]},
//    "textures": {"_MainTex": "assets/ground/grass.png", "_NoiseTex": "noise.png"}}
// where a number is a float, four numbers a colour or vector and sixteen a matrix (row by row);
// other values are skipped. A texture is named by full bundle path or by file name and resolved
// when the material is read (its own bundle first, then the bundles it depends on: asset_bundle.h);
// one that is missing or not a texture is logged and leaves its property unset. A copy holds its own values
// (textures stay shared), so changing a copy never changes the original.
#include <memory>
#include <string>

#include "platform/assets/asset.h"
#include "platform/render/shader_properties.h"

namespace engine {

class Material : public Asset {
 public:
  explicit Material(std::shared_ptr<Shader> shader);
  // A copy of the other material: shader, queue, values and name.
  explicit Material(const Material& other);
  // As read from a bundle: the shader is looked up by its declared name on first use.
  Material(std::string name, std::string shaderName, int renderQueue, ShaderProperties properties);
  Material& operator=(const Material&) = delete;

  std::string typeName() const override { return "Material"; }

  // The shader, looked up among the loaded bundles and built-ins on first use when the material
  // was read from a bundle; null when none is found (looked up again next time).
  std::shared_ptr<Shader> shader() const;
  void set_shader(std::shared_ptr<Shader> shader);
  // The shader's declared name, also before the shader is found.
  const std::string& shaderName() const { return shaderName_; }

  // The material's own queue, or the shader's while none was set (-1).
  int renderQueue() const;
  void set_renderQueue(int queue) { renderQueue_ = queue; }

  std::shared_ptr<Texture> mainTexture() const { return properties_.GetTexture("_MainTex"); }
  void set_mainTexture(std::shared_ptr<Texture> t) { properties_.SetTexture("_MainTex", std::move(t)); }
  Color color() const { return properties_.GetColor("_Color"); }
  void set_color(Color c) { properties_.SetColor("_Color", c); }

  float GetFloat(const std::string& n) const { return properties_.GetFloat(n); }
  int GetInt(const std::string& n) const { return properties_.GetInt(n); }
  Color GetColor(const std::string& n) const { return properties_.GetColor(n); }
  Vector4 GetVector(const std::string& n) const { return properties_.GetVector(n); }
  std::shared_ptr<Texture> GetTexture(const std::string& n) const { return properties_.GetTexture(n); }
  Matrix4x4 GetMatrix(const std::string& n) const { return properties_.GetMatrix(n); }
  void SetFloat(const std::string& n, float v) { properties_.SetFloat(n, v); }
  void SetInt(const std::string& n, int v) { properties_.SetInt(n, v); }
  void SetColor(const std::string& n, Color v) { properties_.SetColor(n, v); }
  void SetVector(const std::string& n, Vector4 v) { properties_.SetVector(n, v); }
  void SetTexture(const std::string& n, std::shared_ptr<Texture> v) {
    properties_.SetTexture(n, std::move(v));
  }
  void SetMatrix(const std::string& n, const Matrix4x4& v) { properties_.SetMatrix(n, v); }
  // Whether a value of that name was set (from the file or since).
  bool HasProperty(const std::string& n) const { return properties_.Has(n); }
  const ShaderProperties& properties() const { return properties_; }

  // Passes of the shader (1 without a shader).
  int passCount() const;
  // Copies shader, queue and values from the other material (the name stays).
  void CopyPropertiesFromMaterial(const Material& other);

 private:
  mutable std::shared_ptr<Shader> shader_;
  std::string shaderName_;
  int renderQueue_ = -1;
  ShaderProperties properties_;
};

// Reads a material file (the format above), its textures through `refs` (none resolve without).
// Throws std::runtime_error when it is not a JSON object.
std::shared_ptr<Material> ReadMaterial(const std::string& name, const std::string& json,
                                       const AssetRefResolver& refs = {});

}  // namespace engine
