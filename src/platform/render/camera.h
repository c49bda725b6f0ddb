#pragma once
// Cameras as data, with real projection math: nothing is drawn, but the settings read back and
// the conversions between world, viewport and screen points are the device's, so a test can check
// them by hand.
//
// Spaces: camera space is the camera's position and rotation (scale is ignored), +z forward.
// Viewport points run from (0, 0) at the bottom left of the camera's rect to (1, 1) at the top
// right; screen points are pixels of the target (the target image, else the screen). A point's z
// is its distance in front of the camera, measured along its forward axis.
//
//   perspective:   vx = 0.5 + 0.5 * x / (z * tan(fov / 2) * aspect),  vy = 0.5 + 0.5 * y / (z * tan(fov / 2))
//   orthographic:  vx = 0.5 + 0.5 * x / (size * aspect),               vy = 0.5 + 0.5 * y / size
//
// The frame loop raises each enabled camera's notices once per frame, cameras in order of depth:
// "OnPreCull", "OnPreRender", then "OnPostRender" to the enabled behaviours of its object (see
// render_pass.h).
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace engine {

class RenderTexture;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
enum class RenderingPath { UsePlayerSettings = -1, VertexLit = 0, Forward = 1, DeferredShading = 3 };
enum class DepthTextureMode { None = 0, Depth = 1, DepthNormals = 2, MotionVectors = 4 };

class Camera : public Behaviour {
 public:
  ~Camera() override;

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool orthographic = false;
  float orthographicSize = 5;  // half the view's height in world units
  float depth = 0;
  int cullingMask = -1;  // every layer
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0};
  Rect rect{0, 0, 1, 1};  // viewport rectangle
  RenderingPath renderingPath = RenderingPath::UsePlayerSettings;
  DepthTextureMode depthTextureMode = DepthTextureMode::None;
  std::shared_ptr<RenderTexture> targetTexture;

  // Width over height: the pixel rect's unless set.
  float aspect() const;
  void set_aspect(float a) { aspect_ = a; }
  void ResetAspect() { aspect_ = 0; }

  // The camera's rect in pixels of its target.
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;

  Vector3 WorldToViewportPoint(Vector3 p) const;
  Vector3 ViewportToWorldPoint(Vector3 v) const;
  Vector3 WorldToScreenPoint(Vector3 p) const { return ViewportToScreenPoint(WorldToViewportPoint(p)); }
  Vector3 ScreenToWorldPoint(Vector3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }
  Vector3 ViewportToScreenPoint(Vector3 v) const;
  Vector3 ScreenToViewportPoint(Vector3 s) const;
  // From the near plane through the point: away from the camera's position (perspective) or along
  // its forward axis (orthographic).
  Ray ViewportPointToRay(Vector3 v) const;
  Ray ScreenPointToRay(Vector3 s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

  // Every setting of the other camera, its position, rotation and layer (the enabled state stays).
  void CopyFrom(const Camera& other);

  // The first enabled camera, in enabling order, whose object is tagged "MainCamera"; null when
  // none is.
  static Camera* main();
  // Enabled cameras in enabling order.
  static const std::vector<Camera*>& allCameras();
  static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float aspect_ = 0;  // 0: follow the pixel rect
};

}  // namespace engine
