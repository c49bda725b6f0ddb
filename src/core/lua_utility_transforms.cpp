// The utility class's transforms and ray tests: placement from plain numbers, aiming, and ray
// tests that hand their point back through the shared buffer.
#include <stdexcept>
#include <string>

#include "core/lua_utility.h"
#include "core/math_utils.h"
#include "platform/core/random.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// Local overloads that lead to a transform from either kind of argument, so the setters below can
// chain straight onto the result. They throw before anything is changed.
engine::Transform& Required(engine::Transform* transform, const char* what) {
  if (transform == nullptr) throw std::invalid_argument(std::string(what) + ": the transform is missing");
  return *transform;
}

// Checks the object and then goes on to its transform, which is why the GameObject functions and
// Transform functions have the same bodies.
engine::Transform& Required(engine::GameObject* object, const char* what) {
  if (object == nullptr) throw std::invalid_argument(std::string(what) + ": the object is missing");
  return *object->transform();
}

// Assigns into the existing array, so a reference obtained earlier from TempPosInfo sees the new
// point.
void WriteBuffer(Vector3 point) { Lua::TempPosInfo() = {point.x, point.y, point.z}; }
Vector3 ReadBuffer() {
  const auto& b = Lua::TempPosInfo();
  return {b[0], b[1], b[2]};
}

}  // namespace

// One buffer serves the whole process. The reference stays valid, but the next function that
// writes the buffer replaces its contents, so copy the numbers if they must last.
std::array<float, 3>& Lua::TempPosInfo() {
  static std::array<float, 3> buffer{0, 0, 0};
  return buffer;
}

void Lua::SetGameObjectPosition(engine::GameObject* object, float x, float y, float z) {
  Required(object, "SetGameObjectPosition").set_position({x, y, z});
}
void Lua::SetTransformPosition(engine::Transform* transform, float x, float y, float z) {
  Required(transform, "SetTransformPosition").set_position({x, y, z});
}
void Lua::SetGameObjectLocalPosition(engine::GameObject* object, float x, float y, float z) {
  Required(object, "SetGameObjectLocalPosition").set_localPosition({x, y, z});
}
void Lua::SetTransformLocalPosition(engine::Transform* transform, float x, float y, float z) {
  Required(transform, "SetTransformLocalPosition").set_localPosition({x, y, z});
}
void Lua::SetGameObjectScale(engine::GameObject* object, float x, float y, float z) {
  Required(object, "SetGameObjectScale").set_localScale({x, y, z});
}
void Lua::SetTransformScale(engine::Transform* transform, float x, float y, float z) {
  Required(transform, "SetTransformScale").set_localScale({x, y, z});
}
// x, y and z are the axis to turn about, not angles. The result replaces the rotation rather than
// adding to it.
void Lua::SetTransformRotatioAngleAxis(engine::Transform* transform, float angle, float x, float y, float z) {
  Required(transform, "SetTransformRotatioAngleAxis").set_rotation(Quaternion::AngleAxis(angle, {x, y, z}));
}
void Lua::SetTransformLocalRotatioAngleAxis(engine::Transform* transform, float angle, float x, float y,
                                            float z) {
  Required(transform, "SetTransformLocalRotatioAngleAxis")
      .set_localRotation(Quaternion::AngleAxis(angle, {x, y, z}));
}
void Lua::SetTransformEulerAngles(engine::Transform* transform, float x, float y, float z) {
  Required(transform, "SetTransformEulerAngles").set_eulerAngles({x, y, z});
}
void Lua::SetTransformLocalEulerAngles(engine::Transform* transform, float x, float y, float z) {
  Required(transform, "SetTransformLocalEulerAngles").set_localEulerAngles({x, y, z});
}
// Writes all three local angles, so the other two become zero: (10, 20, 30) with angle 45 ends as
// (45, 0, 0). The Y and Z versions do the same for their axis.
void Lua::SetTransformLocalRotationX(engine::Transform* transform, float angle) {
  Required(transform, "SetTransformLocalRotationX").set_localEulerAngles({angle, 0, 0});
}
void Lua::SetTransformLocalRotationY(engine::Transform* transform, float angle) {
  Required(transform, "SetTransformLocalRotationY").set_localEulerAngles({0, angle, 0});
}
void Lua::SetTransformLocalRotationZ(engine::Transform* transform, float angle) {
  Required(transform, "SetTransformLocalRotationZ").set_localEulerAngles({0, 0, angle});
}
// x, y, z is a point to face, not a direction; MakeGameObjectLook is the one that works from a
// difference of points.
void Lua::SetTransformLookAt(engine::Transform* transform, float x, float y, float z) {
  Required(transform, "SetTransformLookAt").LookAt({x, y, z});
}
void Lua::RotateTransformRoundRight(engine::Transform* transform, float angle) {
  engine::Transform& t = Required(transform, "RotateTransformRoundRight");
  // right() is already a world direction, hence Space::World. The turn adds to the current
  // rotation, so repeated calls accumulate, unlike the setters above.
  t.RotateAround(t.right(), angle, engine::Space::World);
}
void Lua::ShakeTransformY(engine::Transform* transform, float y, float radius) {
  engine::Transform& t = Required(transform, "ShakeTransformY");
  Vector3 p = t.localPosition();
  // The offset is added to the y passed in, not to the current height, so repeated shakes do not
  // drift: y 2 with radius 0.5 stays between 2 and 2.5. Local x and z are kept.
  p.y = y + engine::Random::Range(0.0f, radius);
  t.set_localPosition(p);
}
void Lua::MakeGameObjectLook(engine::GameObject* object, float oldX, float oldY, float oldZ, float newX,
                             float newY, float newZ) {
  engine::Transform& t = Required(object, "MakeGameObjectLook");
  const Vector3 d{newX - oldX, newY - oldY, newZ - oldZ};
  // Too short a move gives no dependable direction, so the old rotation stays. The limit is on the
  // squared length, about 0.0032 units: a step of 0.003 (0.000009) is skipped, one of 0.004
  // (0.000016) turns the object.
  if (d.sqrMagnitude() < 0.00001f) return;
  t.set_rotation(Quaternion::LookRotation(d));
}
void Lua::SetTransformPosByArray(engine::Transform* transform, const std::vector<float>& values) {
  engine::Transform& t = Required(transform, "SetTransformPosByArray");
  // Fewer than three numbers is an error raised before the move; entries past the third are
  // ignored.
  if (values.size() < 3) throw std::invalid_argument("SetTransformPosByArray: three numbers expected");
  t.set_position({values[0], values[1], values[2]});
}
void Lua::SetTransformToTempPos(engine::Transform* transform) {
  Required(transform, "SetTransformToTempPos").set_position(ReadBuffer());
}
void Lua::SetTransformToLocalTempPos(engine::Transform* transform) {
  Required(transform, "SetTransformToLocalTempPos").set_localPosition(ReadBuffer());
}
Vector3 Lua::LocalToWorldPosition(engine::Transform* transform, float x, float y, float z) {
  return Required(transform, "LocalToWorldPosition").TransformPoint({x, y, z});
}
// Packs two vectors into six numbers, position first and forward second; scripts read them as
// entries 1 to 3 and 4 to 6.
std::vector<float> Lua::GetTransformPosForward(engine::Transform* transform) {
  engine::Transform& t = Required(transform, "GetTransformPosForward");
  const Vector3 p = t.position(), f = t.forward();
  return {p.x, p.y, p.z, f.x, f.y, f.z};
}
// Turns from towards to and leaves the unit direction, not a point, in the shared buffer. With
// from at (1, 0, 0) and to at (1, 0, 4) the buffer holds (0, 0, 1).
std::array<float, 3>& Lua::SetTransformForwardFromTo(engine::Transform* from, engine::Transform* to) {
  engine::Transform& a = Required(from, "SetTransformForwardFromTo");
  engine::Transform& b = Required(to, "SetTransformForwardFromTo");
  const Vector3 unit = (b.position() - a.position()).normalized();
  // Two transforms at one point give no direction: the turn is skipped, the buffer reads zero.
  if (unit.sqrMagnitude() > 0) a.set_rotation(Quaternion::LookRotation(unit));
  WriteBuffer(unit);
  return TempPosInfo();
}
// Casts a ray along the transform's forward axis and returns the object hit, leaving the hit point
// in the buffer. A spread other than 0 really turns the transform, and it stays turned after the
// call.
engine::GameObject* Lua::TryHitForward(engine::Transform* transform, float distance, float spread) {
  engine::Transform& t = Required(transform, "TryHitForward");
  if (spread != 0) {
    const float a = MathUtils::Random(-spread, spread);
    const float b = MathUtils::Random(-spread, spread);
    // Must come before the ray, which reads forward(). The random angles replace the local
    // rotation instead of adding to it, so the aim scatters around the parent's forward direction
    // and any earlier local turn is lost.
    t.set_localEulerAngles({a, b, 0});
  }
  engine::RaycastHit hit;
  // A miss returns before the buffer is written, so it still holds an older point; callers have to
  // test the returned object before using the point.
  if (!engine::Physics::Raycast(t.position(), t.forward(), hit, distance)) return nullptr;
  WriteBuffer(hit.point);
  return hit.collider->gameObject();
}

// Goes from screen to world through the camera, then from world into the transform's local space.
// The z of screenPoint is the depth in front of the camera.
Vector3 Lua::ScreenToLocalPosition(engine::Camera* camera, Vector3 screenPoint,
                                   engine::Transform* transform) {
  if (camera == nullptr) throw std::invalid_argument("ScreenToLocalPosition: the camera is missing");
  engine::Transform& t = Required(transform, "ScreenToLocalPosition");
  return t.InverseTransformPoint(camera->ScreenToWorldPoint(screenPoint));
}
std::array<float, 3>& Lua::CameraPositionSwitch(engine::Camera* source, engine::Camera* target, float p1,
                                                float p2, float p3, float p4) {
  if (source == nullptr || target == nullptr)
    throw std::invalid_argument("CameraPositionSwitch: the camera is missing");
  // Finds where source shows the world point (p1, p2, p3), then the world point that target shows
  // at that same screen place. The screen z carries the depth from one camera to the other.
  const Vector3 screen = source->WorldToScreenPoint({p1, p2, p3});
  const Vector3 world = target->ScreenToWorldPoint(screen);
  // Only x and y of the converted point are kept; z is p4 as given by the caller.
  TempPosInfo() = {world.x, world.y, p4};
  return TempPosInfo();
}
engine::GameObject* Lua::TryHitRay(engine::Camera* camera, const std::vector<float>& point, float spread) {
  if (camera == nullptr) throw std::invalid_argument("TryHitRay: the camera is missing");
  if (point.size() < 3) throw std::invalid_argument("TryHitRay: three numbers expected");
  // The spread is applied to this copy, so the caller's numbers stay as they were. Each axis gets
  // its own random offset in world units.
  Vector3 p{point[0], point[1], point[2]};
  if (spread != 0) {
    p.x += MathUtils::Random(-spread, spread);
    p.y += MathUtils::Random(-spread, spread);
    p.z += MathUtils::Random(-spread, spread);
  }
  // The world point is projected to the screen only to obtain the camera's ray through it. The ray
  // does not end there, so the hit may lie nearer or farther than the point.
  const engine::Ray ray = camera->ScreenPointToRay(camera->WorldToScreenPoint(p));
  engine::RaycastHit hit;
  // As in TryHitForward, a miss leaves the older point in the buffer. The search stops at 10000
  // units.
  if (!engine::Physics::Raycast(ray, hit, 10000)) return nullptr;
  WriteBuffer(hit.point);
  return hit.collider->gameObject();
}
