/*
 * Builds materials from a shader, another material or bundle JSON, and answers queue and pass
 * questions by way of the shader. A material read from JSON starts with only a shader name; the
 * first call that needs the shader looks it up and keeps the result. ReadMaterial gathers values
 * and textures first and constructs the material last, and a static initializer registers it as
 * the reader for material assets.
 */
#include "platform/render/material.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/assets/bundle_asset_resolver.h"
#include "platform/core/log.h"
#include "platform/render/shader_info.h"

namespace engine {

Material::Material(std::shared_ptr<Shader> shader)
    : Asset(AssetKind::Material, ""), shader_(std::move(shader)) {
  // Reads the member, as the parameter has been moved from by now.
  if (shader_) shaderName_ = shader_->declaredName();
}

Material::Material(const Material& other) : Asset(AssetKind::Material, other.name()) {
  CopyPropertiesFromMaterial(other);
  // Set apart because CopyPropertiesFromMaterial does not carry the flags.
  set_hideFlags(other.hideFlags());
}

Material::Material(std::string name, std::string shaderName, int renderQueue, ShaderProperties properties)
    : Asset(AssetKind::Material, std::move(name)),
      shaderName_(std::move(shaderName)),
      renderQueue_(renderQueue),
      properties_(std::move(properties)) {}

std::shared_ptr<Shader> Material::shader() const {
  if (!shader_ && !shaderName_.empty()) shader_ = FindShader(shaderName_);
  return shader_;
}

void Material::set_shader(std::shared_ptr<Shader> shader) {
  shader_ = std::move(shader);
  // A null shader clears the name too; otherwise shader() would look the old one up again.
  shaderName_ = shader_ ? shader_->declaredName() : std::string();
}

int Material::renderQueue() const {
  // Zero counts as a queue of its own; a negative value defers to the shader, and without one to
  // Geometry.
  if (renderQueue_ >= 0) return renderQueue_;
  auto s = shader();
  return s ? ShaderRenderQueue(*s) : RenderQueue::Geometry;
}

int Material::passCount() const {
  auto s = shader();
  return s ? ShaderPassCount(*s) : 1;
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
  // Copies the member rather than calling shader(), so an unresolved shader stays unresolved and
  // the copy looks it up by name itself.
  shader_ = other.shader_;
  shaderName_ = other.shaderName_;
  renderQueue_ = other.renderQueue_;
  properties_ = other.properties_;
}

namespace {

// Each texture the file names, by property: a missing one is the author's mistake, reported once
// per load, and never stops the rest of the material.
void ReadTextures(const std::string& material, const nlohmann::json& list, const AssetRefResolver& refs,
                  ShaderProperties& props) {
  if (!list.is_object()) return;
  for (const auto& [property, value] : list.items()) {
    if (!value.is_string()) {
      Debug::LogWarning("Material " + material + ": the texture of " + property + " is not a name");
      continue;
    }
    const std::string ref = value.get<std::string>();
    std::shared_ptr<Asset> asset;
    // Calling an empty std::function would throw; without a resolver the asset stays null and is
    // reported as not found.
    if (refs) asset = refs(ref);
    // The uncast asset is kept so that the warning can tell a wrong kind from a missing one.
    auto texture = std::dynamic_pointer_cast<Texture>(asset);
    if (!texture) {
      Debug::LogWarning("Material " + material + ": texture " + ref + " of " + property +
                        (asset ? " is not a texture" : " not found"));
      continue;
    }
    props.SetTexture(property, std::move(texture));
  }
}

}  // namespace

std::shared_ptr<Material> ReadMaterial(const std::string& name, const std::string& json,
                                       const AssetRefResolver& refs) {
  auto doc = nlohmann::json::parse(json);  // throws on malformed JSON
  if (!doc.is_object()) throw std::runtime_error("material is not a JSON object");
  std::string shader = doc.value("shader", std::string());
  // The default of -1 leaves the choice to the shader in renderQueue(). A key that is present with
  // an unsuitable type throws instead of taking the default.
  int queue = doc.value("renderQueue", -1);
  ShaderProperties props;
  if (auto it = doc.find("properties"); it != doc.end() && it->is_object()) {
    for (const auto& [key, value] : it->items()) {
      if (value.is_number()) {
        props.SetFloat(key, value.get<float>());
        continue;
      }
      if (!value.is_array() || (value.size() != 4 && value.size() != 16)) continue;
      // Checks every element before converting, so one non-number skips the whole property instead
      // of throwing from get.
      bool numbers = true;
      for (const auto& v : value) numbers = numbers && v.is_number();
      if (!numbers) continue;
      if (value.size() == 4) {
        props.SetVector(key, {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
                              value[3].get<float>()});
      } else {
        Matrix4x4 m;
        // Row r, column c comes from element r * 4 + c: row 2, column 3 is element 11.
        for (int r = 0; r < 4; ++r)
          for (int c = 0; c < 4; ++c) m.m[r][c] = value[r * 4 + c].get<float>();
        props.SetMatrix(key, m);
      }
    }
  }
  if (auto it = doc.find("textures"); it != doc.end()) ReadTextures(name, *it, refs, props);
  return std::make_shared<Material>(name, std::move(shader), queue, std::move(props));
}

namespace {
// The constant exists for its initializer, which registers the reader during static
// initialization.
[[maybe_unused]] const bool kMaterialReader = [] {
  SetAssetReader(AssetKind::Material,
                 [](const std::string& name, std::string payload, const AssetRefResolver& refs)
                     -> std::shared_ptr<Asset> { return ReadMaterial(name, payload, refs); });
  return true;
}();
}  // namespace

}  // namespace engine
