#pragma once
// One decoration on the world map (a tree, a rock, a ruin): a pooled object holding a copy of its
// kind's template, placed at its root cell with its footprint centred there, tinted through a
// ColorSetter and faded out on order. A decoration is made once per object (Initiate) and serves
// only its own id again when pooled. TerrainAutoTex is a small quad component with a unit mesh.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/mono_behaviour.h"
#include "worldmap/terrain_deco_info.h"
#include "worldmap/terrain_pass_objects.h"

namespace engine {
class ColorSetter;
}  // namespace engine
class TerrainCacheManager;

class TerrainDeco : public TerrainDecoBase {
 public:
  std::string typeName() const override { return "TerrainDeco"; }

  // Names the object after the kind, copies the kind's template under it and adds the tint.
  void Initiate(std::shared_ptr<TerrainDecoInfo> decoInfo, TerrainCacheManager* cacheManager);
  // Shows it opaque at a root cell: the footprint's centre, at the ground height of the root cell's corner.
  void SetPosData(std::int32_t gridX, std::int32_t gridZ);
  // One fade step; true once fully transparent.
  bool UpdateAlpha(float deltaTime) override;
  // Back to the pools.
  void Recycle() override;
  void SetHoverd(bool hover) {
    if (!isSelected) isHoverd = hover;
  }
  void SetSelected(bool selected) { isSelected = selected; }

  std::shared_ptr<TerrainDecoInfo> info;
  // gridX and gridZ (the root cell) come from TerrainDecoBase.
  std::int32_t gridIndex = 0;
  engine::Ref<engine::ColorSetter> colorSetter;
  engine::Ref<TerrainCacheManager> cacheManager;
  float alpha = 1;
  bool isSelected = false;
  bool isHoverd = false;
};

class TerrainAutoTex : public engine::MonoBehaviour {
 public:
  std::string typeName() const override { return "TerrainAutoTex"; }
  void UpdateTexture(std::uint32_t texIndex, std::uint32_t texData) {
    (void)texIndex;
    (void)texData;
  }

  std::shared_ptr<engine::Mesh> mesh;
  engine::Ref<engine::MeshFilter> meshFilter;
  engine::Ref<engine::MeshRenderer> meshRender;
  std::array<engine::Vector2, 4> uvs{};

 protected:
  void Awake() override;
  void OnDestroy() override;
};
