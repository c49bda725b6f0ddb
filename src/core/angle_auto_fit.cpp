/*
 * Sets the object's rotation once, in Awake, to the angle the screen size gives.
 */
#include "core/angle_auto_fit.h"

#include <cmath>

#include "platform/core/application.h"
#include "platform/scene/type_registry.h"

float AngleAutoFit::AngleFor(int width, int height) {
  // 57.29578 is 180/pi, radians to degrees; a square screen gives 45.
  return std::atan2(static_cast<float>(width), static_cast<float>(height)) * 57.29578f;
}

void AngleAutoFit::Awake() {
  transform()->set_eulerAngles({0, AngleFor(engine::Screen::width(), engine::Screen::height()), 0});
}

ENGINE_REGISTER_TYPE(AngleAutoFit, "AngleAutoFit", engine::MonoBehaviour, )
