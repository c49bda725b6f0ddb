#pragma once
// The two meshes of a tower-defence level terrain, on one small base. TDDynamicMesh makes one
// dynamic mesh when initiated, shows it through the mesh filter on its object and destroys it
// (once) with the component. Both meshes give every grid point (column, row) one vertex, shared by
// the up to four cells around it, appended in the order the cell loop first touches the points;
// each cell adds the triangles a, d, b and b, d, e of its corners a = (c, r), b = (c + 1, r),
// d = (c, r + 1), e = (c + 1, r + 1).
//
// TDGroundMesh covers the level and 15 cells around it (white vertex colours, no uv, no normals)
// and gets a box collider sized to it. TDGridMesh is the cell overlay: uv = (column, row), rebuilt
// on demand, faded in and out over 0.3 s by alpha on its material. Indices are 32-bit, since a
// large level's ground passes 65,536 vertices. Main thread only.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/renderer.h"
#include "platform/scene/mono_behaviour.h"

namespace engine {
class Mesh;
}  // namespace engine

class TDTerrain;

class TDDynamicMesh : public engine::MonoBehaviour {
 public:
  std::vector<engine::Vector3> vertices;
  std::vector<engine::Vector2> uv;
  std::vector<int> triangles;
  int vIndex = 0;
  engine::Ref<engine::MeshFilter> meshFilter;
  engine::Ref<engine::MeshRenderer> meshRenderer;
  std::shared_ptr<engine::Mesh> mesh;
  TDTerrain* terrain = nullptr;

  // Keeps the terrain, finds (or adds) the mesh filter and renderer, makes the mesh and shows it.
  void Initiate(TDTerrain* owner);
  // Appends the two triangles of the cell whose corner vertex indices are a, b, d, e (see above).
  void AddTriangle(std::vector<int>& list, int a, int b, int d, int e);

  virtual void OnInitiated() {}
  virtual void MoveTo() {}
  virtual void PrepareVertices();

 protected:
  // The vertex of grid point (column, row), made on first touch.
  using PointMap = std::unordered_map<std::int64_t, int>;
  static std::int64_t PointKey(int column, int row) {
    return (static_cast<std::int64_t>(column) << 32) ^ static_cast<std::uint32_t>(row);
  }
  void OnDestroy() override;
};

class TDGroundMesh : public TDDynamicMesh {
 public:
  static constexpr int kMargin = 15;

  int maxColumns = 0;
  std::vector<engine::Color> colorList;
  PointMap verticesIndex;
  std::vector<int> triangleList;

  void OnInitiated() override;

 private:
  int Point(int column, int row);
};

class TDGridMesh : public TDDynamicMesh {
 public:
  enum class Status { Hiding = 0, FadeIn = 1, FadeOut = 2, Showing = 3 };
  static constexpr float maxAlpha = 0.6f;
  static constexpr float FadingTime = 0.3f;

  Status status = Status::Hiding;
  float timeLeft = 0;
  float showingTime = 0;  // 0 or less: shown until FadeOut
  PointMap verticesIndex;

  // Shows the grid for `showing` seconds after its fade (0 or less: without end).
  void FadeIn(float showing);
  void FadeOut();
  // Rebuilds the grid over the terrain's cells.
  void MoveTo() override;
  void PrepareVertices() override;
  // Alpha max(a, 0.1) x maxAlpha on the shared material's "_Color".
  void SetColor(float alpha);
  // One frame of fading (the per-frame step, with the frame time).
  void Step(float dt);

 protected:
  void Update() override;

 private:
  int Point(int column, int row);
};
