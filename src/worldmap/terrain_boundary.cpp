#include "worldmap/terrain_boundary.h"

#include <stdexcept>
#include <string>

#include "core/logger.h"
#include "platform/scene/game_object.h"
#include "platform/scene/type_registry.h"

namespace {

// The wall lists into a mesh. A wall of no vertices stays empty: its one empty triangle would
// point at a vertex that does not exist.
void Upload(engine::Mesh& mesh, const std::vector<engine::Vector3>& vertices,
            const std::vector<std::int32_t>& triangles) {
  mesh.Clear();
  if (vertices.empty()) return;
  mesh.set_indexFormat(engine::IndexFormat::UInt32);
  mesh.set_vertices(vertices);
  mesh.SetTriangles(TorvikHot::BoundaryWalls::MeshTriangles(triangles), 0);
}

void DestroyObject(std::shared_ptr<engine::Object> object) {
  if (object) engine::Object::DestroyImmediate(object.get());
}

}  // namespace

void TerrainBoundary::RequireInitiated(const char* what) const {
  if (!initiated_) throw std::logic_error(std::string("TerrainBoundary.") + what + " before Initiate");
}

void TerrainBoundary::Initiate() {
  if (initiated_) {
    Logger::LogWarning("TerrainBoundary.Initiate: already initiated, ignored");
    return;
  }
  engine::MeshFilter* out = outFilter.get();
  if (out == nullptr) throw std::logic_error("TerrainBoundary.Initiate: no outFilter");
  engine::MeshFilter* in = inFilter.get();
  if (!isBreak && in == nullptr) throw std::logic_error("TerrainBoundary.Initiate: no inFilter");
  outMesh_ = std::make_shared<engine::Mesh>();
  outMesh_->MarkDynamic();
  out->sharedMesh = outMesh_;
  outRender_ = out->GetComponent<engine::Renderer>();
  if (outRender_) outMaterial_ = outRender_->material();
  if (outMaterial_) outColor_ = outMaterial_->GetColor(kColorProperty);
  if (isBreak) {
    if (in != nullptr) in->gameObject()->SetActive(false);
  } else {
    inMesh_ = std::make_shared<engine::Mesh>();
    inMesh_->MarkDynamic();
    in->sharedMesh = inMesh_;
    inRender_ = in->GetComponentInChildren<engine::Renderer>(true);
    if (inRender_) inMaterial_ = inRender_->material();
  }
  routine_->SetBreak(isBreak);
  initiated_ = true;
  StartCoroutine(Rebuild());
}

void TerrainBoundary::InitiateByBytes(TorvikHot::BoundaryCoroutine::Polygons bytes) {
  RequireInitiated("InitiateByBytes");
  set_Visible(true);
  bytes_ = std::move(bytes);
}

engine::Color TerrainBoundary::color() const {
  RequireInitiated("Color");
  return outColor_;
}

void TerrainBoundary::set_Color(engine::Color c) {
  RequireInitiated("Color");
  outColor_ = c;
  if (outMaterial_) outMaterial_->SetColor(kColorProperty, c);
}

bool TerrainBoundary::Visible() const {
  RequireInitiated("Visible");
  const engine::Renderer* r = outRender_.get();
  return r != nullptr && r->enabled;
}

void TerrainBoundary::set_Visible(bool visible) {
  RequireInitiated("Visible");
  if (engine::Renderer* r = outRender_.get(); r && r->enabled != visible) r->enabled = visible;
  if (engine::Renderer* r = inRender_.get(); r && r->enabled != visible) r->enabled = visible;
}

engine::Task TerrainBoundary::Rebuild() {
  // The frame holds its own share: the decoder outlives this task if the border goes first.
  // Awaited objects are named locals outside the loop: g++ 12 does not keep temporaries of a
  // co_await expression, or locals of a loop body, reliably across the suspension.
  const std::shared_ptr<TorvikHot::BoundaryCoroutine> routine = routine_;
  engine::WaitWhile decoding([routine] { return routine->keepWaiting(); });
  for (;;) {
    if (!bytes_) {
      co_await engine::NextFrame{};
    } else {
      routine->Start(std::move(*bytes_));
      bytes_.reset();
      co_await decoding;
      // Broken input keeps the walls, and a set queued meanwhile starts at once.
      if (!routine->canceled()) {
        if (outMesh_) Upload(*outMesh_, routine->vertices(), routine->triangles());
        if (inMesh_) Upload(*inMesh_, routine->inVertices(), routine->triangles());
        co_await engine::NextFrame{};
      }
    }
  }
}

void TerrainBoundary::OnDestroy() {
  DestroyObject(std::move(outMesh_));
  DestroyObject(std::move(outMaterial_));
  DestroyObject(std::move(inMesh_));
  DestroyObject(std::move(inMaterial_));
  if (routine_) routine_->Cancel();
  routine_.reset();
}

ENGINE_REGISTER_TYPE(TerrainBoundary, "TerrainBoundary", engine::MonoBehaviour,
                     .Field("outFilter", &TerrainBoundary::outFilter)
                         .Field("inFilter", &TerrainBoundary::inFilter)
                         .Field("isBreak", &TerrainBoundary::isBreak))
