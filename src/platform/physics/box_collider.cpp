/*
 * Builds a world-space oriented box from a collider's centre, size and transform, and answers
 * overlap, bounds and ray queries with it. WorldBox computes the box afresh on each call, so the
 * bounds and ray casts follow the transform as it stands then. The distance form of Raycast needs
 * a unit direction and reports signed distances; the RaycastHit form normalises the direction,
 * calls it, and drops entries behind the origin or too far away.
 */
#include "platform/physics/box_collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics/physics.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"

namespace engine {

namespace {

float Axis(Vector3 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

}  // namespace

bool OrientedBox::Overlap(const OrientedBox& a, const OrientedBox& b) {
  // Separating axes: the three face normals of each box and the nine cross products of their
  // edges. On the cross axes a small term added to |R| keeps nearly parallel edges (a cross
  // product of about zero length) from reporting a separation that is only rounding.
  constexpr float kParallel = 1e-6f;
  float r[3][3], absR[3][3], padded[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // The cosine between a's axis i and b's axis j. With these and t, the centre offset along
      // a's axes, the tests below need no further world vectors.
      r[i][j] = Vector3::Dot(a.axes[i], b.axes[j]);
      absR[i][j] = std::fabs(r[i][j]);
      padded[i][j] = absR[i][j] + kParallel;
    }
  const Vector3 d = b.center - a.center;
  const float t[3] = {Vector3::Dot(d, a.axes[0]), Vector3::Dot(d, a.axes[1]), Vector3::Dot(d, a.axes[2])};
  for (int i = 0; i < 3; ++i) {
    // How far b reaches along a's axis i. For unturned boxes with half lengths of 1 and centres 2
    // apart, the test reads 2 >= 1 + 1, so touching faces count as separated.
    const float rb = b.half[0] * absR[i][0] + b.half[1] * absR[i][1] + b.half[2] * absR[i][2];
    if (std::fabs(t[i]) >= a.half[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = a.half[0] * absR[0][j] + a.half[1] * absR[1][j] + a.half[2] * absR[2][j];
    if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) >= ra + b.half[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // The axis is a's edge i crossed with b's edge j. It is perpendicular to both edges, so
      // their own half lengths add nothing and only the other two of each box count. It is not
      // normalised, which is fine because both sides of the comparison scale alike.
      const float ra = a.half[i1] * padded[i2][j] + a.half[i2] * padded[i1][j];
      const float rb = b.half[j1] * padded[i][j2] + b.half[j2] * padded[i][j1];
      if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) >= ra + rb) return false;
    }
  }
  return true;
}

void BoxCollider::Awake() {
  if (authored_) return;
  authored_ = true;  // once: a later activation keeps what the box holds by then
  const auto* filter = GetComponent<MeshFilter>();
  // authored_ is already set, so a mesh assigned after this point is not picked up by a later
  // Awake.
  if (filter == nullptr || !filter->sharedMesh) return;
  center = filter->sharedMesh->bounds().center;
  size = filter->sharedMesh->bounds().size;
}

OrientedBox BoxCollider::WorldBox() const {
  const Transform* t = transform();
  const Quaternion rotation = t->rotation();
  const Vector3 s = Vector3::Scale(size, t->lossyScale());
  OrientedBox box;
  box.center = t->TransformPoint(center);
  box.axes[0] = rotation * Vector3::right();
  box.axes[1] = rotation * Vector3::up();
  box.axes[2] = rotation * Vector3::forward();
  // A negative scale must not give a negative half length: size 2 at scale -3 gives -6, and so a
  // half length of 3.
  box.half[0] = std::fabs(s.x) / 2;
  box.half[1] = std::fabs(s.y) / 2;
  box.half[2] = std::fabs(s.z) / 2;
  return box;
}

void BoxCollider::WorldBounds(Vector3& min, Vector3& max) const {
  const OrientedBox box = WorldBox();
  float extent[3];
  for (int i = 0; i < 3; ++i) {
    extent[i] = 0;
    // Each box axis adds its reach along world axis i. With half lengths of 1, a box turned 45
    // degrees about y reaches about 0.707 + 0.707 = 1.414 along x.
    for (int j = 0; j < 3; ++j) extent[i] += std::fabs(Axis(box.axes[j], i)) * box.half[j];
  }
  min = {box.center.x - extent[0], box.center.y - extent[1], box.center.z - extent[2]};
  max = {box.center.x + extent[0], box.center.y + extent[1], box.center.z + extent[2]};
}

bool BoxCollider::Raycast(Vector3 origin, Vector3 direction, float& distance) const {
  // In the box's own frame (turned, not scaled) the box is axis-aligned; a turn keeps lengths,
  // so the distance found there is the world distance.
  const OrientedBox box = WorldBox();
  const Vector3 rel = origin - box.center;
  // The stretch of the line inside all slabs tested so far: the whole line at first, narrowed by
  // each axis.
  float enter = -std::numeric_limits<float>::infinity(), leave = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    const float o = Vector3::Dot(rel, box.axes[i]), d = Vector3::Dot(direction, box.axes[i]);
    // The ray runs parallel to this pair of faces, so there is no crossing to divide for: it
    // misses if it starts outside the slab, otherwise this axis sets no limit.
    if (std::fabs(d) < 1e-12f) {
      if (o < -box.half[i] || o > box.half[i]) return false;
      continue;
    }
    float t0 = (-box.half[i] - o) / d, t1 = (box.half[i] - o) / d;
    // A ray running against the axis meets the positive face first; the swap keeps t0 as the
    // entry.
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  // With half lengths of 1, a ray from 5 in front of the centre, aimed at it along an axis, has t0
  // = 4 and t1 = 6, so distance is 4. Started at the centre it gives -1.
  distance = enter;
  return true;
}

bool BoxCollider::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance) const {
  const float length = direction.magnitude();
  // Written as a negated test so that a NaN length is refused along with zero.
  if (!(length > 0)) return false;
  const Vector3 unit = direction / length;
  float distance = 0;
  if (!Raycast(origin, unit, distance)) return false;
  // Both are in world units whatever the length of direction, because the cast used unit. hit
  // stays untouched on every miss.
  if (distance < 0 || distance > maxDistance) return false;
  hit.collider = const_cast<BoxCollider*>(this);
  hit.distance = distance;
  hit.point = origin + unit * distance;
  return true;
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::BoxCollider, "BoxCollider", engine::Behaviour,
                     .Field("center", &engine::BoxCollider::center)
                         .Field("size", &engine::BoxCollider::size)
                         .Field("isTrigger", &engine::BoxCollider::isTrigger))
