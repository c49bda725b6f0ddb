#pragma once
// Renderers as data: nothing is drawn, but each renderer holds the world-space box of what it
// shows, as a device's renderer reports it, its materials and a property block. Mesh and
// skinned-mesh renderers are told apart from other renderers by their type.
//
// Materials: `sharedMaterials` are the assets as authored (shared with every renderer showing
// them); material() gives this renderer's own instance of the first, made on first access (a copy
// named "<name> (Instance)" that replaces the shared one in the list) and the same instance on
// every later access. Setting a shared material again ends that.
#include <memory>
#include <vector>

#include "platform/render/bounds.h"
#include "platform/render/material.h"
#include "platform/render/shader_properties.h"
#include "platform/scene/component.h"

namespace engine {

class Mesh;

enum class ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };

class Renderer : public Component {
 public:
  bool enabled = true;
  Bounds bounds;  // world space
  ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
  bool receiveShadows = true;
  std::vector<std::shared_ptr<Material>> sharedMaterials;

  // The first shared material (null without one).
  std::shared_ptr<Material> sharedMaterial() const;
  // Makes it the first (and, with an empty list, the only) material.
  void set_sharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own instance of the first material (null without one).
  std::shared_ptr<Material> material();
  void set_material(std::shared_ptr<Material> m) { set_sharedMaterial(std::move(m)); }
  // Own instances of every material, made as material() makes the first.
  std::vector<std::shared_ptr<Material>> materials();
  void set_materials(std::vector<std::shared_ptr<Material>> list) { sharedMaterials = std::move(list); }

  // The block is copied in and out; an empty block removes the renderer's.
  void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
  void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
  bool HasPropertyBlock() const { return !block_.isEmpty(); }

 private:
  std::shared_ptr<Material> InstanceAt(std::size_t slot);
  // Instances this renderer made: a slot holding one of them is already its own.
  std::vector<std::weak_ptr<Material>> instances_;
  MaterialPropertyBlock block_;
};

class MeshRenderer : public Renderer {};

class SkinnedMeshRenderer : public Renderer {
 public:
  std::shared_ptr<Mesh> sharedMesh;
  // Bounds of the skinned mesh in the renderer's local space.
  Bounds localBounds;
  bool updateWhenOffscreen = false;
};

// The mesh a mesh renderer on the same object shows.
class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> sharedMesh;
};

}  // namespace engine
