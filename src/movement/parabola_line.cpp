/*
 * Solves for the launch velocity that carries a body from the object's position to the end point
 * under gravity, then samples that flight into the line renderer; setting an end point solves it
 * anew, and GetPosition evaluates the curve last solved.
 */
#include "movement/parabola_line.h"

#include <algorithm>
#include <stdexcept>

#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"

ENGINE_REGISTER_TYPE(ParabolaLine, "ParabolaLine", engine::MonoBehaviour,
                     .Field("forwardTransform", &ParabolaLine::forwardTransform)
                         .Field("Speed", &ParabolaLine::Speed)
                         .Field("Gravity", &ParabolaLine::Gravity)
                         .Field("PointCount", &ParabolaLine::PointCount)
                         .Field("material", &ParabolaLine::material)
                         .Field("margin", &ParabolaLine::margin))

void ParabolaLine::Awake() { lineRenderer = GetComponent<engine::LineRenderer>(); }

void ParabolaLine::SetEndPoint(float x, float y, float z) {
  endPoint = {x, y, z};
  RefreshSelf();
}

void ParabolaLine::RefreshSelf() {
  if (!material) throw std::runtime_error("ParabolaLine " + name() + " has no material");
  const engine::Vector3 position = transform()->position();
  const engine::Vector3 delta = endPoint - position;
  const engine::Vector3 horizontal{delta.x, 0, delta.z};
  // The clamp overrides Speed for near and far targets: at the default 500, 400 units take 0.8,
  // but 100 units take 0.5 instead of 0.2. The lower bound keeps the divisions below from a zero
  // duration.
  duration = std::clamp(horizontal.magnitude() / Speed, 0.5f, 1.0f);
  // For a level target with Gravity -900 and duration 0.8 the vertical speed is 360; its rise of
  // 288 is cancelled by the gravity term at the end.
  speedVector = {delta.x / duration, (delta.y + duration * (Gravity * duration) * -0.5f) / duration,
                 delta.z / duration};
  speedX = speedVector.x;
  speedY = speedVector.y;
  speedZ = speedVector.z;
  startPoint = position;
  material->SetVector("_StartPoint", {startPoint.x, startPoint.y, startPoint.z, 0});
  // Without a renderer the solved curve still serves GetPosition.
  if (!lineRenderer) return;
  lineRenderer->set_positionCount(PointCount + 1);
  for (int i = 0; i <= PointCount; ++i)
    lineRenderer->SetPosition(i,
                              GetPosition(duration / static_cast<float>(PointCount) * static_cast<float>(i)));
}

engine::Vector3 ParabolaLine::GetPosition(float time) const {
  return startPoint + speedVector * time + engine::Vector3{0, Gravity, 0} * time * time * 0.5f;
}
