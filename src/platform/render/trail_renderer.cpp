/*
 * Keeps the points of the trails up to date from one global list of live trails. Constructors and
 * destructors maintain that list, and UpdateAll walks it, passing the same clock reading to each
 * running trail. Step then drops expired points and may append one at the end, so the points stay
 * sorted by birth time as long as the clock does not run backwards.
 */
#include "platform/render/trail_renderer.h"

#include <algorithm>

#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"

namespace engine {
namespace {

std::vector<TrailRenderer*>& trails() {
  static std::vector<TrailRenderer*> list;
  return list;
}

}  // namespace

TrailRenderer::TrailRenderer() {
  slot_ = trails().size();
  trails().push_back(this);
}

TrailRenderer::~TrailRenderer() {
  auto& list = trails();
  // Removes in constant time by moving the last trail into the freed slot: with four trails,
  // removing slot 1 puts the one from slot 3 there and sets its slot_ to 1. For the last trail
  // itself both assignments change nothing.
  list[slot_] = list.back();
  list[slot_]->slot_ = slot_;
  list.pop_back();
}

Vector3 TrailRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    Debug::LogError(Format("TrailRenderer.GetPosition index {0} out of bounds (positionCount {1})!", index,
                           positionCount()));
    return {};
  }
  return points_[static_cast<std::size_t>(index)].position;
}

int TrailRenderer::GetPositions(std::vector<Vector3>& out) const {
  out.resize(points_.size());
  for (std::size_t i = 0; i < points_.size(); ++i) out[i] = points_[i].position;
  return positionCount();
}

void TrailRenderer::Step(double now) {
  // Points are kept oldest first, so the expired ones are a prefix.
  auto alive = std::find_if(points_.begin(), points_.end(),
                            [&](const Point& p) { return now - p.born <= static_cast<double>(time); });
  // Ageing comes before the emitting check, so a trail that stopped emitting still empties.
  points_.erase(points_.begin(), alive);
  if (!emitting) return;
  Vector3 here = transform()->position();
  if (lastRecorded_) {
    float moved = Vector3::Distance(*lastRecorded_, here);
    // The first test matters when minVertexDistance is 0: a still object would otherwise add a
    // point at every step.
    if (moved <= 0 || moved < minVertexDistance) return;
  }
  points_.push_back({here, now});
  lastRecorded_ = here;
}

void TrailRenderer::Clear() {
  points_.clear();
  // Without this reset, an object standing still would get no new first point.
  lastRecorded_.reset();
}

void TrailRenderer::UpdateAll() {
  const double now = Time::time();
  // A step calls out to nothing that could create or destroy a trail, so the list is walked as is.
  for (TrailRenderer* trail : trails()) {
    if (!trail->enabled) continue;
    GameObject* object = trail->gameObject();
    if (object == nullptr || !object->activeInHierarchy()) continue;
    trail->Step(now);
  }
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::TrailRenderer, "TrailRenderer", engine::Renderer,
                     .Field("time", &engine::TrailRenderer::time)
                         .Field("minVertexDistance", &engine::TrailRenderer::minVertexDistance)
                         .Field("widthMultiplier", &engine::TrailRenderer::widthMultiplier)
                         .Field("startWidth", &engine::TrailRenderer::startWidth)
                         .Field("endWidth", &engine::TrailRenderer::endWidth)
                         .Field("startColor", &engine::TrailRenderer::startColor)
                         .Field("endColor", &engine::TrailRenderer::endColor)
                         .Field("emitting", &engine::TrailRenderer::emitting))
