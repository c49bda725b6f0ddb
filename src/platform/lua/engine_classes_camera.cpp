// Cameras and lights for scripts: a camera's settings and its conversions between world,
// viewport and screen points, the main camera, a light's colour and intensity.
#include "platform/lua/engine_classes.h"
#include "platform/lua/engine_object.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/render_texture.h"

namespace engine::lua {

namespace {

// Narrows a Lua number, a double, to the float the native fields hold. Shared by the camera and
// light setters.
float Float(CallContext& c, int index) { return static_cast<float>(c.Number(index)); }

template <float Camera::*Member>
int GetCameraFloat(CallContext& c) {
  // The member pointer is a template argument, so one body serves each public float field of
  // Camera. The aspect ratio is reached through accessor functions and therefore has its own pair
  // below.
  return c.Push(static_cast<double>(c.Self<Camera>().*Member));
}
template <float Camera::*Member>
int SetCameraFloat(CallContext& c) {
  // Argument 1 is the camera, so the value is argument 2; the other instance setters in these
  // files count the same way.
  c.Self<Camera>().*Member = Float(c, 2);
  return 0;
}

int CameraOrthographic(CallContext& c) { return c.Push(c.Self<Camera>().orthographic); }
int CameraSetOrthographic(CallContext& c) {
  c.Self<Camera>().orthographic = c.Bool(2);
  return 0;
}
int CameraCullingMask(CallContext& c) { return c.Push(c.Self<Camera>().cullingMask); }
int CameraSetCullingMask(CallContext& c) {
  c.Self<Camera>().cullingMask = static_cast<int>(c.Integer(2));
  return 0;
}
int CameraClearFlags(CallContext& c) { return c.Push(static_cast<int>(c.Self<Camera>().clearFlags)); }
int CameraSetClearFlags(CallContext& c) {
  auto value = c.Integer(2);
  // Tested before the cast, so that only 1 to 4 become a CameraClearFlags. Both 0 and 5 throw, and
  // the camera keeps its former mode.
  if (value < 1 || value > 4)
    throw std::runtime_error("clearFlags: " + std::to_string(value) + " is not a clear mode");
  c.Self<Camera>().clearFlags = static_cast<engine::CameraClearFlags>(value);
  return 0;
}
int CameraAspect(CallContext& c) { return c.Push(static_cast<double>(c.Self<Camera>().aspect())); }
int CameraSetAspect(CallContext& c) {
  c.Self<Camera>().set_aspect(Float(c, 2));
  return 0;
}
int CameraPixelWidth(CallContext& c) { return c.Push(c.Self<Camera>().pixelWidth()); }
int CameraPixelHeight(CallContext& c) { return c.Push(c.Self<Camera>().pixelHeight()); }
int CameraTarget(CallContext& c) {
  // The camera holds its target through a shared pointer; only the raw pointer is passed to the
  // Lua side here.
  PushEngineObject(c.state(), c.Self<Camera>().targetTexture.get());
  return 1;
}
int CameraSetTarget(CallContext& c) {
  RenderTexture* target = c.Object<RenderTexture>(2);
  // The camera must share ownership of the texture, and the script argument is only a raw pointer.
  // shared_from_this joins the existing owners, where a new shared_ptr made from the raw pointer
  // would delete the texture a second time. The texture must therefore already be owned by a
  // shared_ptr. A null argument clears the target.
  c.Self<Camera>().targetTexture =
      target ? std::static_pointer_cast<RenderTexture>(target->shared_from_this()) : nullptr;
  return 0;
}
int CameraMain(CallContext& c) {
  PushEngineObject(c.state(), Camera::main());
  return 1;
}
int CameraCopyFrom(CallContext& c) {
  Camera* other = c.Object<Camera>(2);
  // The next line dereferences the pointer, so a null camera has to be refused first. The source
  // is argument 2 and the camera being written to is argument 1.
  if (other == nullptr) throw std::runtime_error("CopyFrom: the camera is missing");
  c.Self<Camera>().CopyFrom(*other);
  return 0;
}

template <engine::Vector3 (Camera::*Convert)(engine::Vector3) const>
int CameraConvert(CallContext& c) {
  // One body for the six point conversions, which share a signature: a vector in, a vector out,
  // the camera unchanged. The ray functions below return another type and so cannot use this
  // template.
  return PushVector(c, (c.Self<Camera>().*Convert)(VectorArg(c, 2)));
}

int CameraScreenRay(CallContext& c) { return PushRay(c, c.Self<Camera>().ScreenPointToRay(VectorArg(c, 2))); }
int CameraViewportRay(CallContext& c) {
  return PushRay(c, c.Self<Camera>().ViewportPointToRay(VectorArg(c, 2)));
}

int LightColor(CallContext& c) { return PushColor(c, c.Self<Light>().color); }
int LightSetColor(CallContext& c) {
  // ColorArg reads from argument 2 here, but from argument 1 in the render settings, where no
  // object comes first.
  c.Self<Light>().color = ColorArg(c, 2);
  return 0;
}
int LightIntensity(CallContext& c) { return c.Push(static_cast<double>(c.Self<Light>().intensity)); }
int LightSetIntensity(CallContext& c) {
  c.Self<Light>().intensity = Float(c, 2);
  return 0;
}
int LightRange(CallContext& c) { return c.Push(static_cast<double>(c.Self<Light>().range)); }
int LightSetRange(CallContext& c) {
  c.Self<Light>().range = Float(c, 2);
  return 0;
}

}  // namespace

// main is a static property, read from the class without a camera; the other members need one. The
// pixel sizes have no setter, while aspect can be both read and set.
void RegisterEngineCamera(ClassRegistry& r) {
  EngineClass<Camera>(r, "engine.Camera")
      .Base<Behaviour>()
      .StaticProperty("main", &CameraMain)
      .Property("fieldOfView", &GetCameraFloat<&Camera::fieldOfView>, &SetCameraFloat<&Camera::fieldOfView>)
      .Property("nearClipPlane", &GetCameraFloat<&Camera::nearClipPlane>,
                &SetCameraFloat<&Camera::nearClipPlane>)
      .Property("farClipPlane", &GetCameraFloat<&Camera::farClipPlane>,
                &SetCameraFloat<&Camera::farClipPlane>)
      .Property("depth", &GetCameraFloat<&Camera::depth>, &SetCameraFloat<&Camera::depth>)
      .Property("orthographicSize", &GetCameraFloat<&Camera::orthographicSize>,
                &SetCameraFloat<&Camera::orthographicSize>)
      .Property("orthographic", &CameraOrthographic, &CameraSetOrthographic)
      .Property("cullingMask", &CameraCullingMask, &CameraSetCullingMask)
      .Property("clearFlags", &CameraClearFlags, &CameraSetClearFlags)
      .Property("aspect", &CameraAspect, &CameraSetAspect)
      .Property("pixelWidth", &CameraPixelWidth)
      .Property("pixelHeight", &CameraPixelHeight)
      .Property("targetTexture", &CameraTarget, &CameraSetTarget)
      .Method("CopyFrom", &CameraCopyFrom)
      .Method("WorldToScreenPoint", &CameraConvert<&Camera::WorldToScreenPoint>)
      .Method("ScreenToWorldPoint", &CameraConvert<&Camera::ScreenToWorldPoint>)
      .Method("WorldToViewportPoint", &CameraConvert<&Camera::WorldToViewportPoint>)
      .Method("ViewportToWorldPoint", &CameraConvert<&Camera::ViewportToWorldPoint>)
      .Method("ScreenToViewportPoint", &CameraConvert<&Camera::ScreenToViewportPoint>)
      .Method("ViewportToScreenPoint", &CameraConvert<&Camera::ViewportToScreenPoint>)
      .Method("ScreenPointToRay", &CameraScreenRay)
      .Method("ViewportPointToRay", &CameraViewportRay);
}

// All three properties can be written, and the setters store what they are given: a negative
// intensity or range is not refused here.
void RegisterEngineLight(ClassRegistry& r) {
  EngineClass<Light>(r, "engine.Light")
      .Base<Behaviour>()
      .Property("color", &LightColor, &LightSetColor)
      .Property("intensity", &LightIntensity, &LightSetIntensity)
      .Property("range", &LightRange, &LightSetRange);
}

}  // namespace engine::lua
