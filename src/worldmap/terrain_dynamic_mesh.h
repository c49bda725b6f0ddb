#pragma once
// The base of a terrain view's two meshes: one dynamic mesh shown by the mesh filter of the
// same object, the lists it is filled from, and the quad helper both meshes build with. The
// object sits at the view's position; vertices are relative to it. The mesh dies with the
// component.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/mono_behaviour.h"

class MyTerrain;

class TerrainDynamicMesh : public engine::MonoBehaviour {
 public:
  // The four vertices of the quad being added: corners (c, r), (c + 1, r), (c, r + 1), (c + 1, r + 1).
  static inline std::array<std::int32_t, 4> indexes{};

  std::vector<engine::Vector3> vertices;
  std::vector<engine::Vector2> uv;
  std::vector<std::int32_t> triangles;
  engine::Vector3 position;  // the view's world position at the last preparation
  std::int32_t vIndex = 0;
  engine::Ref<engine::MeshFilter> meshFilter;
  std::shared_ptr<engine::Mesh> mesh;
  engine::Ref<engine::Renderer> meshRenderer;
  engine::Ref<MyTerrain> terrain;

  // Takes the filter and renderer of this object and gives the filter a new dynamic mesh. Throws
  // std::runtime_error when the object has no mesh filter.
  void Initiate(MyTerrain* terrain);
  // Rebuilds for the view's current window.
  virtual void MoveTo() = 0;
  virtual void PrepareVertices();
  // Appends the current quad's two triangles.
  static void AddTriangle(std::vector<std::int32_t>& list);

 protected:
  virtual void OnInitiated() {}
  void OnDestroy() override;
  MyTerrain& view() const;
};
