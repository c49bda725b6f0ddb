#pragma once
// Script side of the camera-rig package: "CameraRig.CameraBrain" (Apply), the base
// "CameraRig.VirtualCameraBase" (priority, the state's fieldOfView, position and rotation as Euler
// angles), "CameraRig.ExternalCamera" and "CameraRig.VirtualCamera" (the lens: fieldOfView,
// nearClipPlane, farClipPlane, orthographicSize; ClearState).
#include "platform/lua/lua_class.h"

namespace engine::lua {

void RegisterCameraBrain(ClassRegistry& r);
void RegisterVirtualCameraBase(ClassRegistry& r);
void RegisterExternalCamera(ClassRegistry& r);
void RegisterVirtualCamera(ClassRegistry& r);

}  // namespace engine::lua
