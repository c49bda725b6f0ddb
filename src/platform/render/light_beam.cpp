/*
 * Works out the shape of a beam's cone and refreshes its settings from a light on the same object.
 * The refresh first takes the flagged values, then limits them, then counts a rebuild. The radius
 * and apex functions compute from the current fields at each call, so after a direct field change
 * they rely on a refresh to bring the values into range.
 */
#include "platform/render/light_beam.h"

#include <algorithm>
#include <cmath>

#include "platform/render/light.h"
#include "platform/scene/type_registry.h"

namespace engine {

namespace {
float HalfAngleTan(float spotAngle) { return std::tan(spotAngle * 0.5f * Mathf::Deg2Rad); }
}  // namespace

// With a 90 degree angle the half-angle tangent is 1, so start radius 0.1 and length 3 give 3.1.
float LightBeam::coneRadiusEnd() const { return coneRadiusStart + fallOffEnd * HalfAngleTan(spotAngle); }

float LightBeam::coneApexOffsetZ() const { return coneRadiusStart / HalfAngleTan(spotAngle); }

void LightBeam::UpdateAfterManualPropertyChange() {
  const Light* light = GetComponent<Light>();
  if (light != nullptr && light->type == LightType::Spot) {
    if (colorFromLight) color = light->color;
    if (intensityFromLight) intensity = light->intensity;
    if (spotAngleFromLight) spotAngle = light->spotAngle;
    if (fallOffEndFromLight) fallOffEnd = light->range;
  }
  // Keeps the tangent above zero, as coneApexOffsetZ divides by it, and keeps the half angle below
  // 90 degrees, where the tangent has no finite value.
  spotAngle = std::clamp(spotAngle, 0.1f, 179.9f);
  coneRadiusStart = std::max(coneRadiusStart, 0.0f);
  fallOffEnd = std::max(fallOffEnd, 0.01f);
  // Must follow the line above, because fallOffEnd is the upper limit here.
  fallOffStart = std::clamp(fallOffStart, 0.0f, fallOffEnd);
  ++geometryVersion_;
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::LightBeam, "LightBeam.Beam", engine::MonoBehaviour,
                     .Field("color", &engine::LightBeam::color)
                         .Field("intensity", &engine::LightBeam::intensity)
                         .Field("spotAngle", &engine::LightBeam::spotAngle)
                         .Field("coneRadiusStart", &engine::LightBeam::coneRadiusStart)
                         .Field("fallOffStart", &engine::LightBeam::fallOffStart)
                         .Field("fallOffEnd", &engine::LightBeam::fallOffEnd)
                         .Field("colorFromLight", &engine::LightBeam::colorFromLight)
                         .Field("intensityFromLight", &engine::LightBeam::intensityFromLight)
                         .Field("spotAngleFromLight", &engine::LightBeam::spotAngleFromLight)
                         .Field("fallOffEndFromLight", &engine::LightBeam::fallOffEndFromLight))
