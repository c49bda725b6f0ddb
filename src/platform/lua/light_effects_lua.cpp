/*
 * Exposes two native components to scripts by describing their members to the class registry.
 * Plain fields go through the generic Get and Set accessors, while derived values and the bloom
 * material have handwritten functions that fetch the native object with Self and so raise a script
 * error when it is missing or destroyed. MonoBehaviour must be registered first, because a class
 * whose base is unknown is logged and left out.
 */
#include "platform/lua/light_effects_lua.h"

#include "platform/lua/engine_object.h"
#include "platform/lua/field_access.h"
#include "platform/render/bloom.h"
#include "platform/render/light_beam.h"
#include "platform/render/material.h"

namespace engine::lua {

namespace {

// Registered with a getter alone: the value is computed by the beam, so there is no setter entry
// for a script's assignment to find.
int ConeRadiusEnd(CallContext& c) { return c.Push(c.Self<LightBeam>().coneRadiusEnd()); }
int ConeApexOffsetZ(CallContext& c) { return c.Push(c.Self<LightBeam>().coneApexOffsetZ()); }
int UpdateAfterManualPropertyChange(CallContext& c) {
  c.Self<LightBeam>().UpdateAfterManualPropertyChange();
  return 0;
}

int BloomMaterial(CallContext& c) {
  PushEngineObject(c.state(), c.Self<Bloom>().material.get());
  return 1;
}
// Argument 2 is the assigned value. Nil clears the material, and so does a destroyed one, since
// Object returns null for it; an object of another class throws before the bloom is touched.
int SetBloomMaterial(CallContext& c) {
  Material* material = c.IsNil(2) ? nullptr : c.Object<Material>(2);
  // Shares the material's existing ownership. A new shared_ptr made from the raw pointer would
  // count separately and delete the material twice.
  c.Self<Bloom>().material =
      material ? std::static_pointer_cast<Material>(material->shared_from_this()) : nullptr;
  return 0;
}
int LastIterations(CallContext& c) { return c.Push(c.Self<Bloom>().lastIterations()); }

}  // namespace

void RegisterLightBeam(ClassRegistry& r) {
  EngineClass<LightBeam>(r, "LightBeam.Beam")
      .Base<MonoBehaviour>()
      .Property("color", &Get<&LightBeam::color>, &Set<&LightBeam::color>)
      .Property("intensity", &Get<&LightBeam::intensity>, &Set<&LightBeam::intensity>)
      .Property("spotAngle", &Get<&LightBeam::spotAngle>, &Set<&LightBeam::spotAngle>)
      .Property("coneRadiusStart", &Get<&LightBeam::coneRadiusStart>, &Set<&LightBeam::coneRadiusStart>)
      .Property("fallOffStart", &Get<&LightBeam::fallOffStart>, &Set<&LightBeam::fallOffStart>)
      .Property("fallOffEnd", &Get<&LightBeam::fallOffEnd>, &Set<&LightBeam::fallOffEnd>)
      .Property("colorFromLight", &Get<&LightBeam::colorFromLight>, &Set<&LightBeam::colorFromLight>)
      .Property("intensityFromLight", &Get<&LightBeam::intensityFromLight>,
                &Set<&LightBeam::intensityFromLight>)
      .Property("spotAngleFromLight", &Get<&LightBeam::spotAngleFromLight>,
                &Set<&LightBeam::spotAngleFromLight>)
      .Property("fallOffEndFromLight", &Get<&LightBeam::fallOffEndFromLight>,
                &Set<&LightBeam::fallOffEndFromLight>)
      .Property("coneRadiusEnd", &ConeRadiusEnd)
      .Property("coneApexOffsetZ", &ConeApexOffsetZ)
      .Method("UpdateAfterManualPropertyChange", &UpdateAfterManualPropertyChange);
}

void RegisterBloom(ClassRegistry& r) {
  EngineClass<Bloom>(r, "PostEffects.Bloom")
      .Base<MonoBehaviour>()
      .Property("threshold", &Get<&Bloom::threshold>, &Set<&Bloom::threshold>)
      .Property("softKnee", &Get<&Bloom::softKnee>, &Set<&Bloom::softKnee>)
      .Property("intensity", &Get<&Bloom::intensity>, &Set<&Bloom::intensity>)
      .Property("iterations", &Get<&Bloom::iterations>, &Set<&Bloom::iterations>)
      .Property("material", &BloomMaterial, &SetBloomMaterial)
      .Property("lastIterations", &LastIterations);
}

}  // namespace engine::lua
