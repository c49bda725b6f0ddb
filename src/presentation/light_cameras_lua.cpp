#include "presentation/light_cameras_lua.h"

#include "platform/lua/engine_object.h"
#include "platform/lua/field_property.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "presentation/effect_args_lua.h"
#include "presentation/mirror_flip_camera.h"
#include "presentation/volumetric_light.h"

namespace {

using engine::lua::CallContext;
using engine::lua::FieldGet;
using engine::lua::FieldSet;

template <auto Member>
int GetMaterial(CallContext& c) {
  using Owner = typename engine::lua::detail::FieldOf<decltype(Member)>::Owner;
  engine::lua::PushEngineObject(c.state(), (c.Self<Owner>().*Member).get());
  return 1;
}
template <auto Member>
int SetMaterial(CallContext& c) {
  using Owner = typename engine::lua::detail::FieldOf<decltype(Member)>::Owner;
  c.Self<Owner>().*Member = effect_args::SharedAsset<engine::Material>(c, 2);
  return 0;
}

int MirrorViewportPoint(CallContext& c) {
  return engine::lua::PushVector(
      c, c.Self<MirrorFlipCamera>().MirrorViewportPoint(engine::lua::VectorArg(c, 2)));
}
int WorldToViewportPoint(CallContext& c) {
  return engine::lua::PushVector(
      c, c.Self<MirrorFlipCamera>().WorldToViewportPoint(engine::lua::VectorArg(c, 2)));
}
int WorldToScreenPoint(CallContext& c) {
  return engine::lua::PushVector(c,
                                 c.Self<MirrorFlipCamera>().WorldToScreenPoint(engine::lua::VectorArg(c, 2)));
}
// The ray's origin and direction.
int ScreenPointToRay(CallContext& c) {
  engine::Ray ray = c.Self<MirrorFlipCamera>().ScreenPointToRay(engine::lua::VectorArg(c, 2));
  engine::lua::PushVector(c, ray.origin);
  engine::lua::PushVector(c, ray.direction);
  return 2;
}

int VolumeLight(CallContext& c) {
  engine::lua::PushEngineObject(c.state(), c.Self<VolumetricLight>().light());
  return 1;
}
int IsLit(CallContext& c) { return c.Push(c.Self<VolumetricLight>().IsLit()); }
int LastLightCount(CallContext& c) { return c.Push(c.Self<VolumetricLightRenderer>().lastLightCount()); }

}  // namespace

void RegisterMirrorFlipCamera(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<MirrorFlipCamera>(registry, "MirrorFlipCamera")
      .Base<engine::MonoBehaviour>()
      .Property("flipHorizontal", &FieldGet<&MirrorFlipCamera::flipHorizontal>,
                &FieldSet<&MirrorFlipCamera::flipHorizontal>)
      .Property("flipVertical", &FieldGet<&MirrorFlipCamera::flipVertical>,
                &FieldSet<&MirrorFlipCamera::flipVertical>)
      .Property("material", &GetMaterial<&MirrorFlipCamera::material>,
                &SetMaterial<&MirrorFlipCamera::material>)
      .Method("MirrorViewportPoint", &MirrorViewportPoint)
      .Method("WorldToViewportPoint", &WorldToViewportPoint)
      .Method("WorldToScreenPoint", &WorldToScreenPoint)
      .Method("ScreenPointToRay", &ScreenPointToRay);
}

void RegisterVolumetricLight(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<VolumetricLight>(registry, "VolumetricLight")
      .Base<engine::MonoBehaviour>()
      .Property("SampleCount", &FieldGet<&VolumetricLight::SampleCount>,
                &FieldSet<&VolumetricLight::SampleCount>)
      .Property("ScatteringCoef", &FieldGet<&VolumetricLight::ScatteringCoef>,
                &FieldSet<&VolumetricLight::ScatteringCoef>)
      .Property("ExtinctionCoef", &FieldGet<&VolumetricLight::ExtinctionCoef>,
                &FieldSet<&VolumetricLight::ExtinctionCoef>)
      .Property("SkyboxExtinctionCoef", &FieldGet<&VolumetricLight::SkyboxExtinctionCoef>,
                &FieldSet<&VolumetricLight::SkyboxExtinctionCoef>)
      .Property("MaxRayLength", &FieldGet<&VolumetricLight::MaxRayLength>,
                &FieldSet<&VolumetricLight::MaxRayLength>)
      .Property("Light", &VolumeLight)
      .Property("IsLit", &IsLit);
}

void RegisterVolumetricLightRenderer(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<VolumetricLightRenderer>(registry, "VolumetricLightRenderer")
      .Base<engine::MonoBehaviour>()
      .Property("Resolution", &FieldGet<&VolumetricLightRenderer::resolution>,
                &FieldSet<&VolumetricLightRenderer::resolution>)
      .Property("material", &GetMaterial<&VolumetricLightRenderer::material>,
                &SetMaterial<&VolumetricLightRenderer::material>)
      .Property("lightMaterial", &GetMaterial<&VolumetricLightRenderer::lightMaterial>,
                &SetMaterial<&VolumetricLightRenderer::lightMaterial>)
      .Property("lastLightCount", &LastLightCount);
}
