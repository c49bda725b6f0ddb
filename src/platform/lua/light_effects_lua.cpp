#include "platform/lua/light_effects_lua.h"

#include "platform/lua/engine_object.h"
#include "platform/lua/field_property.h"
#include "platform/render/bloom.h"
#include "platform/render/light_beam.h"
#include "platform/render/material.h"

namespace engine::lua {

namespace {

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
int SetBloomMaterial(CallContext& c) {
  Material* material = c.IsNil(2) ? nullptr : c.Object<Material>(2);
  c.Self<Bloom>().material =
      material ? std::static_pointer_cast<Material>(material->shared_from_this()) : nullptr;
  return 0;
}
int LastIterations(CallContext& c) { return c.Push(c.Self<Bloom>().lastIterations()); }

}  // namespace

void RegisterLightBeam(ClassRegistry& r) {
  EngineClass<LightBeam>(r, "LightBeam.Beam")
      .Base<MonoBehaviour>()
      .Property("color", &FieldGet<&LightBeam::color>, &FieldSet<&LightBeam::color>)
      .Property("intensity", &FieldGet<&LightBeam::intensity>, &FieldSet<&LightBeam::intensity>)
      .Property("spotAngle", &FieldGet<&LightBeam::spotAngle>, &FieldSet<&LightBeam::spotAngle>)
      .Property("coneRadiusStart", &FieldGet<&LightBeam::coneRadiusStart>,
                &FieldSet<&LightBeam::coneRadiusStart>)
      .Property("fallOffStart", &FieldGet<&LightBeam::fallOffStart>, &FieldSet<&LightBeam::fallOffStart>)
      .Property("fallOffEnd", &FieldGet<&LightBeam::fallOffEnd>, &FieldSet<&LightBeam::fallOffEnd>)
      .Property("colorFromLight", &FieldGet<&LightBeam::colorFromLight>,
                &FieldSet<&LightBeam::colorFromLight>)
      .Property("intensityFromLight", &FieldGet<&LightBeam::intensityFromLight>,
                &FieldSet<&LightBeam::intensityFromLight>)
      .Property("spotAngleFromLight", &FieldGet<&LightBeam::spotAngleFromLight>,
                &FieldSet<&LightBeam::spotAngleFromLight>)
      .Property("fallOffEndFromLight", &FieldGet<&LightBeam::fallOffEndFromLight>,
                &FieldSet<&LightBeam::fallOffEndFromLight>)
      .Property("coneRadiusEnd", &ConeRadiusEnd)
      .Property("coneApexOffsetZ", &ConeApexOffsetZ)
      .Method("UpdateAfterManualPropertyChange", &UpdateAfterManualPropertyChange);
}

void RegisterBloom(ClassRegistry& r) {
  EngineClass<Bloom>(r, "PostEffects.Bloom")
      .Base<MonoBehaviour>()
      .Property("threshold", &FieldGet<&Bloom::threshold>, &FieldSet<&Bloom::threshold>)
      .Property("softKnee", &FieldGet<&Bloom::softKnee>, &FieldSet<&Bloom::softKnee>)
      .Property("intensity", &FieldGet<&Bloom::intensity>, &FieldSet<&Bloom::intensity>)
      .Property("iterations", &FieldGet<&Bloom::iterations>, &FieldSet<&Bloom::iterations>)
      .Property("material", &BloomMaterial, &SetBloomMaterial)
      .Property("lastIterations", &LastIterations);
}

}  // namespace engine::lua
