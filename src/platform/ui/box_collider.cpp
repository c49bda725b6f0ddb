/*
 * Hit-tests a ray against a box kept parallel to the world axes. Raycast takes fresh corners from
 * WorldBounds on each call, so a moved or rescaled object needs no update step, then narrows the
 * ray's stretch axis by axis.
 */
#include "platform/ui/box_collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"

namespace engine {

void BoxCollider::WorldBounds(Vector3& min, Vector3& max) const {
  const Vector3 c = transform()->TransformPoint(center);
  const Vector3 s = Vector3::Scale(size, transform()->lossyScale());
  // A mirrored object has a negative scale; the absolute value keeps min from ending up above max.
  const Vector3 half{std::fabs(s.x) / 2, std::fabs(s.y) / 2, std::fabs(s.z) / 2};
  min = {c.x - half.x, c.y - half.y, c.z - half.z};
  max = {c.x + half.x, c.y + half.y, c.z + half.z};
}

bool BoxCollider::Raycast(Vector3 origin, Vector3 direction, float& distance) const {
  Vector3 lo, hi;
  WorldBounds(lo, hi);
  const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {direction.x, direction.y, direction.z};
  const float mn[3] = {lo.x, lo.y, lo.z}, mx[3] = {hi.x, hi.y, hi.z};
  float enter = -std::numeric_limits<float>::infinity(), leave = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: there is no useful crossing to divide for, so the origin
    // must already lie between them.
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < mn[i] || o[i] > mx[i]) return false;
      continue;
    }
    float t0 = (mn[i] - o[i]) / d[i], t1 = (mx[i] - o[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    // The ray is in the box only while between all three pairs of faces: spans 2..6 and 4..9 leave
    // 4..6, but 2..3 and 4..9 leave nothing, a miss.
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  distance = enter;
  return true;
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::BoxCollider, "BoxCollider", engine::Behaviour,
                     .Field("center", &engine::BoxCollider::center)
                         .Field("size", &engine::BoxCollider::size)
                         .Field("isTrigger", &engine::BoxCollider::isTrigger))
