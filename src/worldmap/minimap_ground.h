#pragma once
// The three static meshes of the strategic minimap, built once before their first frame from
// data authored with the scene: the ground plane of the whole 1,200 x 1,200 map, the flat quads
// of the block areas, and the textured quads of the high and low land. The minimap uses cell
// coordinates as world units.
#include <map>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/mono_behaviour.h"

namespace engine {
class Mesh;
class MeshFilter;
class MeshRenderer;
class TextAsset;
class UIAtlas;
}  // namespace engine

class MiniMap_BaseGround : public engine::MonoBehaviour {
 public:
  std::string typeName() const override { return "MiniMap_BaseGround"; }
  engine::MeshFilter* meshFilter = nullptr;
  std::shared_ptr<engine::Mesh> mesh;
  engine::MeshRenderer* meshRenderer = nullptr;

 protected:
  void Start() override;
};

class MiniMap_Block : public engine::MonoBehaviour {
 public:
  struct SpriteUV {
    float uvLeft = 0, uvRight = 0, uvBottom = 0, uvTop = 0;
  };
  struct Block {
    float left = 0, right = 0, bottom = 0, top = 0;
    engine::Vector3 v1, v2, v3, v4;
    engine::Vector2 uv1, uv2, uv3, uv4;
  };
  std::string typeName() const override { return "MiniMap_Block"; }

  std::vector<engine::Vector3> vertexList;
  std::vector<engine::Vector2> uvList;
  std::vector<int> triangleList;
  engine::MeshFilter* meshFilter = nullptr;
  std::shared_ptr<engine::Mesh> mesh;
  engine::MeshRenderer* meshRenderer = nullptr;
  engine::UIAtlas* atlas = nullptr;
  std::shared_ptr<engine::TextAsset> positionText;
  SpriteUV spriteUV;
  std::vector<Block> blockList;

  // Builds the mesh (Start does it before the first frame); an unreadable text or a missing
  // atlas sprite logs the error and leaves the mesh empty.
  void Build();

 protected:
  void Start() override { Build(); }
};

class MiniMap_HighLow : public engine::MonoBehaviour {
 public:
  struct SpriteUV {
    float uvLeft = 0, uvRight = 0, uvBottom = 0, uvTop = 0;
    int imageId = 0;
  };
  struct MiniMapGrid {
    float left = 0, right = 0, bottom = 0, top = 0;
    engine::Vector3 v1, v2, v3, v4;
    engine::Vector2 uv1, uv2, uv3, uv4;
  };
  std::string typeName() const override { return "MiniMap_HighLow"; }

  std::vector<engine::Vector3> vertexList;
  std::vector<engine::Vector2> uvList;
  std::vector<int> triangleList;
  engine::MeshFilter* meshFilter = nullptr;
  std::shared_ptr<engine::Mesh> mesh;
  engine::MeshRenderer* meshRenderer = nullptr;
  engine::UIAtlas* atlas = nullptr;
  std::shared_ptr<engine::TextAsset> positionText;
  std::map<int, SpriteUV> sprites;
  std::vector<MiniMapGrid> gridList;

  void Build();

 protected:
  void Start() override { Build(); }
};
