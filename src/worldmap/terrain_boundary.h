#pragma once
// Territory borders on the world map: thin vertical walls along closed polygons that the scripts
// hand over as packed byte strings. The polygons are decoded and the walls built on the worker
// pool (BoundaryCoroutine); the border's frame task waits for each decode and uploads the lists
// into an outer wall mesh and, unless the border is a break border, an inner wall mesh a little
// further inside. Only the newest set queued while a decode runs is built.
#include <memory>
#include <optional>

#include "platform/core/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/mono_behaviour.h"
#include "worldmap/boundary_coroutine.h"

class TerrainBoundary : public engine::MonoBehaviour {
 public:
  static constexpr const char* kColorProperty = "_LineColor";

  engine::Ref<engine::MeshFilter> outFilter;  // set in the scene
  engine::Ref<engine::MeshFilter> inFilter;
  bool isBreak = false;  // outer wall only, standing on the points

  // One-time set-up once the filters and isBreak are set: makes the meshes, takes the renderers'
  // own materials and starts the rebuild task. A second call is ignored with a warning.
  void Initiate();
  // Shows the border and queues the polygons for the next rebuild (replacing a set not yet taken).
  void InitiateByBytes(TorvikHot::BoundaryCoroutine::Polygons bytes);
  // The line colour: the outer material's "_LineColor" (the inner wall keeps its own).
  engine::Color color() const;
  void set_Color(engine::Color c);
  // The outer renderer's enabled state; writing it sets the inner renderer too.
  bool Visible() const;
  void set_Visible(bool visible);

  bool initiated() const { return initiated_; }
  const std::shared_ptr<engine::Mesh>& outMesh() const { return outMesh_; }
  const std::shared_ptr<engine::Mesh>& inMesh() const { return inMesh_; }
  const std::shared_ptr<engine::Material>& outMaterial() const { return outMaterial_; }
  const std::shared_ptr<engine::Material>& inMaterial() const { return inMaterial_; }
  const std::shared_ptr<TorvikHot::BoundaryCoroutine>& routine() const { return routine_; }

 protected:
  void OnDestroy() override;

 private:
  engine::Task Rebuild();
  void RequireInitiated(const char* what) const;

  engine::Ref<engine::Renderer> outRender_, inRender_;
  std::shared_ptr<engine::Mesh> outMesh_, inMesh_;
  std::shared_ptr<engine::Material> outMaterial_, inMaterial_;
  std::optional<TorvikHot::BoundaryCoroutine::Polygons> bytes_;
  std::shared_ptr<TorvikHot::BoundaryCoroutine> routine_ = std::make_shared<TorvikHot::BoundaryCoroutine>();
  engine::Color outColor_ = engine::Color::white();
  bool initiated_ = false;
};
