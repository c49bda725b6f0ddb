#pragma once
// The border walls on the strategic minimap: the same polygons as the map's borders, built at once
// on the main thread as one low outer wall (no inner wall).
#include <memory>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/mono_behaviour.h"
#include "worldmap/boundary_coroutine.h"

class MiniMap_Boundary : public engine::MonoBehaviour {
 public:
  static constexpr float kTop = 0.2f;
  static constexpr float kBottom = -0.2f;

  engine::Ref<engine::MeshFilter> filter;  // set in the scene

  // Makes the mesh and takes the renderer of the filter's object; the scripts may run it again
  // after setting the filter.
  void Awake() override;
  // Rebuilds the wall from the polygons; on broken input (a polygon without points) throws and the
  // mesh keeps its previous contents. Visibility is not changed.
  void InitiateByBytes(const TorvikHot::BoundaryCoroutine::Polygons& bytes);
  bool Visible() const;
  void set_Visible(bool visible);

  const std::shared_ptr<engine::Mesh>& mesh() const { return mesh_; }

 protected:
  void OnDestroy() override;

 private:
  engine::Ref<engine::Renderer> render_;
  std::shared_ptr<engine::Mesh> mesh_;
  TorvikHot::BoundaryWalls::Lists lists_;
};
