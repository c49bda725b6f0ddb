/*
 * Moves an object against the change in gyroscope attitude, frame by frame. Start switches the
 * gyroscope on, and Update compares the new reading with lastAttitude, handling each axis
 * separately.
 */
#include "presentation/gravity_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/input/gyroscope.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"

void GravityController::Start() { engine::Gyroscope::setEnabled(true); }

void GravityController::Update() {
  const engine::Quaternion a = engine::Gyroscope::attitude();
  const float ty = std::clamp(a.y, -1.0f, 1.0f);
  // x is negated here, so the two axes respond with opposite signs to the raw reading.
  const float tx = std::clamp(-a.x, -1.0f, 1.0f);
  engine::Vector3 p = transform()->localPosition();
  if (std::fabs(ty - lastAttitude.x) >= range) {
    meanX = (maxX - minX) / section;
    // With bounds -30 and 30 and section 0.3, meanX is 200, so a tilt change of 0.05 moves x by
    // -10, stopping at the bounds.
    p.x = std::clamp(p.x - (ty - lastAttitude.x) * meanX, minX, maxX);
  }
  if (std::fabs(tx - lastAttitude.y) >= range) {
    meanY = (maxY - minY) / section;
    p.y = std::clamp(p.y - (tx - lastAttitude.y) * meanY, minY, maxY);
  }
  transform()->set_localPosition(p);
  lastAttitude = {ty, tx, 0};
}

ENGINE_REGISTER_TYPE(GravityController, "GravityController", engine::MonoBehaviour,
                     .Field("maxX", &GravityController::maxX)
                         .Field("minX", &GravityController::minX)
                         .Field("maxY", &GravityController::maxY)
                         .Field("minY", &GravityController::minY)
                         .Field("range", &GravityController::range)
                         .Field("section", &GravityController::section))
