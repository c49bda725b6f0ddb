/*
 * Unpacks script arguments and hands them to the camera, light and renderer functions of the
 * native class Lua. Each wrapper reads its arguments by position, calls one function and returns
 * 0, the count of results for the script. Positions start at 1 with the first real argument,
 * because the class is called with '.' and passes no self. Missing objects are not tested here;
 * the native functions do that and throw. AddLuaRenderFunctions ties the wrappers to their script
 * names.
 */
#include "core/lua_utility_render_lua.h"

#include "core/lua_utility.h"
#include "core/truncate_to_int.h"
#include "platform/lua/engine_classes.h"
#include "platform/render/camera.h"
#include "platform/render/camera_rig.h"
#include "platform/render/light.h"
#include "platform/scene/game_object.h"

namespace {

using engine::lua::CallContext;

// Script numbers are wider than the engine's floats, so the narrowing is done in this one place.
float Float(CallContext& c, int index) { return static_cast<float>(c.Number(index)); }

int MixCameraBetween(CallContext& c) {
  Lua::MixCameraBetween(c.Object<engine::Camera>(1), c.Object<engine::Camera>(2), c.Object<engine::Camera>(3),
                        Float(c, 4));
  return 0;
}
int SetCameraByCamera(CallContext& c) {
  Lua::SetCameraByCamera(c.Object<engine::Camera>(1), c.Object<engine::Camera>(2));
  return 0;
}
int MixLightBetween(CallContext& c) {
  Lua::MixLightBetween(c.Object<engine::Light>(1), c.Object<engine::Light>(2), c.Object<engine::Light>(3),
                       Float(c, 4));
  return 0;
}
// Asks for the base type, so other kinds of virtual camera are accepted too; the two UpdateState
// wrappers need the VirtualCamera type itself, which has the SetState and lens they use.
int SetCameraByVirtualCam(CallContext& c) {
  Lua::SetCameraByVirtualCam(c.Object<engine::VirtualCameraBase>(1), c.Object<engine::Camera>(2));
  return 0;
}
int UpdateCameraByMixState(CallContext& c) {
  Lua::UpdateCameraByMixState(c.Object<engine::VirtualCameraBase>(1), c.Object<engine::VirtualCameraBase>(2),
                              c.Object<engine::Camera>(3), Float(c, 4));
  return 0;
}
int UpdateStateFromCamera(CallContext& c) {
  Lua::UpdateStateFromCamera(c.Object<engine::VirtualCamera>(1), c.Object<engine::Camera>(2));
  return 0;
}
int UpdateStateFromSelf(CallContext& c) {
  Lua::UpdateStateFromSelf(c.Object<engine::VirtualCamera>(1));
  return 0;
}
// Start and end each arrive as one vector argument, so width is argument 4. SetLineRendererXYZ
// takes its point as three plain numbers instead.
int SetSimpleLineRenderer(CallContext& c) {
  Lua::SetSimpleLineRenderer(c.Object<engine::GameObject>(1), engine::lua::VectorArg(c, 2),
                             engine::lua::VectorArg(c, 3), Float(c, 4));
  return 0;
}
int SetLineRendererWidth(CallContext& c) {
  Lua::SetLineRendererWidth(c.Object<engine::GameObject>(1), Float(c, 2), Float(c, 3));
  return 0;
}
int SetLineRendererXYZ(CallContext& c) {
  Lua::SetLineRendererXYZ(c.Object<engine::GameObject>(1), Float(c, 2), Float(c, 3), Float(c, 4),
                          TorvikHot::TruncateToInt32(c.Number(5)));
  return 0;
}
int SetParticleColor(CallContext& c) {
  Lua::SetParticleColor(c.Object<engine::GameObject>(1), engine::lua::ColorArg(c, 2));
  return 0;
}
int SetPropBlockFloat(CallContext& c) {
  Lua::SetPropBlockFloat(c.Object<engine::Renderer>(1), c.String(2), Float(c, 3));
  return 0;
}
// Red, green and blue are separate numbers 3 to 5, unlike SetParticleColor, which takes a single
// colour argument that includes alpha.
int SetPropBlockColor(CallContext& c) {
  Lua::SetPropBlockColor(c.Object<engine::Renderer>(1), c.String(2), Float(c, 3), Float(c, 4), Float(c, 5));
  return 0;
}
int ActiveMeshDissolve(CallContext& c) {
  Lua::ActiveMeshDissolve(c.Object<engine::GameObject>(1), c.Bool(2), c.Bool(3));
  return 0;
}

}  // namespace

// The strings are what scripts call, so renaming one breaks its callers even though the native
// code still compiles. Inside this file the pointers mean the wrappers above, not the members of
// Lua.
void AddLuaRenderFunctions(engine::lua::ClassBuilder<void>& lua) {
  lua.Method("MixCameraBetween", &MixCameraBetween)
      .Method("SetCameraByCamera", &SetCameraByCamera)
      .Method("MixLightBetween", &MixLightBetween)
      .Method("SetCameraByVirtualCam", &SetCameraByVirtualCam)
      .Method("UpdateCameraByMixState", &UpdateCameraByMixState)
      .Method("UpdateStateFromCamera", &UpdateStateFromCamera)
      .Method("UpdateStateFromSelf", &UpdateStateFromSelf)
      .Method("SetSimpleLineRenderer", &SetSimpleLineRenderer)
      .Method("SetLineRendererWidth", &SetLineRendererWidth)
      .Method("SetLineRendererXYZ", &SetLineRendererXYZ)
      .Method("SetParticleColor", &SetParticleColor)
      .Method("SetPropBlockFloat", &SetPropBlockFloat)
      .Method("SetPropBlockColor", &SetPropBlockColor)
      .Method("ActiveMeshDissolve", &ActiveMeshDissolve);
}
