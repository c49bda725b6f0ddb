/*
 * Exposes the camera-rig objects to Lua through small functions that fetch the C++ object with
 * Self, read or write one value and push the result. The script's arguments start at index 2,
 * after the object itself. VirtualCameraBase has to be registered before the two camera classes
 * that name it as their base, the same rule the engine list follows.
 */
#include "platform/lua/camera_rig_lua.h"

#include "platform/lua/engine_classes.h"
#include "platform/lua/engine_object.h"
#include "platform/render/camera_rig.h"

namespace engine::lua {

namespace {

int BrainApply(CallContext& c) { return c.Push(c.Self<CameraBrain>().Apply()); }

int Priority(CallContext& c) { return c.Push(c.Self<VirtualCameraBase>().priority); }
int SetPriority(CallContext& c) {
  c.Self<VirtualCameraBase>().priority = static_cast<int>(c.Integer(2));
  return 0;
}
// Reads the lens inside state(), while VirtualCamera's own "fieldOfView" goes to its lens member.
// The state properties have no setters, so scripts can only look at them.
int StateFieldOfView(CallContext& c) {
  return c.Push(static_cast<double>(c.Self<VirtualCameraBase>().state().lens.fieldOfView));
}
int StatePosition(CallContext& c) { return PushVector(c, c.Self<VirtualCameraBase>().state().rawPosition); }
int StateEulerAngles(CallContext& c) {
  return PushVector(c, c.Self<VirtualCameraBase>().state().rawOrientation.eulerAngles());
}

// The lens field is a template argument, so each field gets a plain function of its own whose
// address can be registered directly, with no lookup by name at run time.
template <float LensSettings::*Member>
int GetLens(CallContext& c) {
  return c.Push(static_cast<double>(c.Self<VirtualCamera>().lens.*Member));
}
template <float LensSettings::*Member>
int SetLens(CallContext& c) {
  c.Self<VirtualCamera>().lens.*Member = static_cast<float>(c.Number(2));
  return 0;
}
int ClearState(CallContext& c) {
  c.Self<VirtualCamera>().ClearState();
  return 0;
}

}  // namespace

void RegisterCameraBrain(ClassRegistry& r) {
  EngineClass<CameraBrain>(r, "CameraRig.CameraBrain").Base<MonoBehaviour>().Method("Apply", &BrainApply);
}

void RegisterVirtualCameraBase(ClassRegistry& r) {
  EngineClass<VirtualCameraBase>(r, "CameraRig.VirtualCameraBase")
      .Base<MonoBehaviour>()
      .Property("priority", &Priority, &SetPriority)
      .Property("stateFieldOfView", &StateFieldOfView)
      .Property("statePosition", &StatePosition)
      .Property("stateEulerAngles", &StateEulerAngles);
}

// Adds no members: scripts use the priority and state properties inherited from the base.
void RegisterExternalCamera(ClassRegistry& r) {
  EngineClass<ExternalCamera>(r, "CameraRig.ExternalCamera").Base<VirtualCameraBase>();
}

void RegisterVirtualCamera(ClassRegistry& r) {
  EngineClass<VirtualCamera>(r, "CameraRig.VirtualCamera")
      .Base<VirtualCameraBase>()
      .Property("fieldOfView", &GetLens<&LensSettings::fieldOfView>, &SetLens<&LensSettings::fieldOfView>)
      .Property("nearClipPlane", &GetLens<&LensSettings::nearClipPlane>,
                &SetLens<&LensSettings::nearClipPlane>)
      .Property("farClipPlane", &GetLens<&LensSettings::farClipPlane>, &SetLens<&LensSettings::farClipPlane>)
      .Property("orthographicSize", &GetLens<&LensSettings::orthographicSize>,
                &SetLens<&LensSettings::orthographicSize>)
      .Method("ClearState", &ClearState);
}

}  // namespace engine::lua
