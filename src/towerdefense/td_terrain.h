#pragma once
// The terrain of one tower-defence level: the level's size in cells, its flat ground (the level
// and 15 cells around it) and the cell grid that the scripts switch on for tower placement and
// that the camera script flashes when the view reaches an edge. A script host, made from the
// terrain template by the level builder; its two meshes sit on child objects of the template.
// Main thread only.
#include "core/lua_behaviour.h"
#include "platform/scene/object.h"

namespace engine {
class Camera;
}
class TDGroundMesh;
class TDGridMesh;

class TDTerrain : public LuaBehaviour {
 public:
  static constexpr int kMaxSize = 1024;

  engine::Ref<TDGroundMesh> groundMesh;
  engine::Ref<TDGridMesh> gridMesh;
  engine::Ref<engine::Camera> myCamera;  // the scripts' own; nothing here reads it
  bool activeGrid = false;
  int configWidth = 0, configHeight = 0;
  float minLeft = 0, maxRight = 0, minTop = 0, maxBottom = 0;

  // Sizes the terrain and builds both meshes; the grid starts hidden. A size outside 0..1024
  // (levels come from bundles) throws std::invalid_argument before any mesh is made, as does a
  // template without its two meshes.
  void Initiate(int width, int height);
  void ActiveGrids();
  void DeactiveGrids();
  void SwitchActiveGrids();
  // The view moved to (x, z): at an edge of the level, with the grid off, the grid flashes.
  bool MoveTo(float x, float y);
  bool IsRectVisible(int left, int top, int width, int height) const;
  int LeftGrid() const { return 0; }
  int TopGrid() const { return 0; }
  float MinLeft() const { return minLeft; }
  float MaxRight() const { return maxRight; }
  float MinTop() const { return minTop; }
  float MaxBottom() const { return maxBottom; }
  int ConfigWidth() const { return configWidth; }
  int ConfigHeight() const { return configHeight; }
};
