/*
 * Binds three camera components to script classes. Each small function reads its component through
 * Self, takes further arguments from the call context, pushes its results and returns how many it
 * pushed. Plain fields use the shared Get and Set templates, while materials and computed values
 * have their own functions here. The Register functions at the end tie these to the names scripts
 * use, so changing such a string changes the script interface.
 */
#include "presentation/light_cameras_lua.h"

#include "platform/lua/engine_object.h"
#include "platform/lua/field_access.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "presentation/effect_args_lua.h"
#include "presentation/mirror_flip_camera.h"
#include "presentation/volumetric_light.h"

namespace {

using engine::lua::CallContext;
using engine::lua::Get;
using engine::lua::Set;

// Member is a pointer to a material field, and the owning class is deduced from it, so one
// template serves all three material properties below.
template <auto Member>
int GetMaterial(CallContext& c) {
  using Owner = typename engine::lua::detail::MemberOf<decltype(Member)>::Class;
  // Only the raw pointer is passed on; the component's field keeps its own share of the material.
  engine::lua::PushEngineObject(c.state(), (c.Self<Owner>().*Member).get());
  return 1;
}
// The setter counterpart: it pushes nothing, hence the result count of 0.
template <auto Member>
int SetMaterial(CallContext& c) {
  using Owner = typename engine::lua::detail::MemberOf<decltype(Member)>::Class;
  // Takes the material from argument 2; the assignment also releases the field's hold on the
  // previous one.
  c.Self<Owner>().*Member = effect_args::SharedAsset<engine::Material>(c, 2);
  return 0;
}

// PushVector returns its own result count, which this function and the two after it pass straight
// on.
int MirrorViewportPoint(CallContext& c) {
  return engine::lua::PushVector(
      c, c.Self<MirrorFlipCamera>().MirrorViewportPoint(engine::lua::VectorArg(c, 2)));
}
// Gives the mirrored position, since it calls the component's method and not the camera's.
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
  // Scripts receive the ray as two results, origin first. The fixed count of 2 relies on each
  // PushVector leaving exactly one value on the stack.
  engine::Ray ray = c.Self<MirrorFlipCamera>().ScreenPointToRay(engine::lua::VectorArg(c, 2));
  engine::lua::PushVector(c, ray.origin);
  engine::lua::PushVector(c, ray.direction);
  return 2;
}

int VolumeLight(CallContext& c) {
  // The light is pushed as an engine object, like the materials above, and not as a copy of its
  // settings.
  engine::lua::PushEngineObject(c.state(), c.Self<VolumetricLight>().light());
  return 1;
}
int IsLit(CallContext& c) { return c.Push(c.Self<VolumetricLight>().IsLit()); }
int LastLightCount(CallContext& c) { return c.Push(c.Self<VolumetricLightRenderer>().lastLightCount()); }

}  // namespace

// The two flags are plain values and use Get and Set directly; the material needs the shared-asset
// pair above.
void RegisterMirrorFlipCamera(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<MirrorFlipCamera>(registry, "MirrorFlipCamera")
      .Base<engine::MonoBehaviour>()
      .Property("flipHorizontal", &Get<&MirrorFlipCamera::flipHorizontal>,
                &Set<&MirrorFlipCamera::flipHorizontal>)
      .Property("flipVertical", &Get<&MirrorFlipCamera::flipVertical>, &Set<&MirrorFlipCamera::flipVertical>)
      .Property("material", &GetMaterial<&MirrorFlipCamera::material>,
                &SetMaterial<&MirrorFlipCamera::material>)
      .Method("MirrorViewportPoint", &MirrorViewportPoint)
      .Method("WorldToViewportPoint", &WorldToViewportPoint)
      .Method("WorldToScreenPoint", &WorldToScreenPoint)
      .Method("ScreenPointToRay", &ScreenPointToRay);
}

// The five tuning fields can be read and written. Light and IsLit get a getter only, because both
// come from methods of the component and have no field to assign.
void RegisterVolumetricLight(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<VolumetricLight>(registry, "VolumetricLight")
      .Base<engine::MonoBehaviour>()
      .Property("SampleCount", &Get<&VolumetricLight::SampleCount>, &Set<&VolumetricLight::SampleCount>)
      .Property("ScatteringCoef", &Get<&VolumetricLight::ScatteringCoef>,
                &Set<&VolumetricLight::ScatteringCoef>)
      .Property("ExtinctionCoef", &Get<&VolumetricLight::ExtinctionCoef>,
                &Set<&VolumetricLight::ExtinctionCoef>)
      .Property("SkyboxExtinctionCoef", &Get<&VolumetricLight::SkyboxExtinctionCoef>,
                &Set<&VolumetricLight::SkyboxExtinctionCoef>)
      .Property("MaxRayLength", &Get<&VolumetricLight::MaxRayLength>, &Set<&VolumetricLight::MaxRayLength>)
      .Property("Light", &VolumeLight)
      .Property("IsLit", &IsLit);
}

// The script name "Resolution" is capitalised while the field is `resolution`, so the two must not
// be assumed equal. lastLightCount is read-only, being the renderer's own tally.
void RegisterVolumetricLightRenderer(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<VolumetricLightRenderer>(registry, "VolumetricLightRenderer")
      .Base<engine::MonoBehaviour>()
      .Property("Resolution", &Get<&VolumetricLightRenderer::resolution>,
                &Set<&VolumetricLightRenderer::resolution>)
      .Property("material", &GetMaterial<&VolumetricLightRenderer::material>,
                &SetMaterial<&VolumetricLightRenderer::material>)
      .Property("lightMaterial", &GetMaterial<&VolumetricLightRenderer::lightMaterial>,
                &SetMaterial<&VolumetricLightRenderer::lightMaterial>)
      .Property("lastLightCount", &LastLightCount);
}
