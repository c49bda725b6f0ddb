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
#include <string>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/command_buffer.h"
#include "platform/scene/component.h"

namespace engine {

class RenderTexture;
class Shader;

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

  // Renders now, outside the frame's pass, into its target (the screen when none): logged as an
  // on-demand camera render with the mask and replacement shader it has at the call.
  void Render();

  // Objects are drawn by the sub-shader of the replacement whose `tag` value matches their own
  // (objects without a match are not drawn by this camera). An empty tag replaces every shader.
  void SetReplacementShader(std::shared_ptr<Shader> shader, std::string tag);
  void ResetReplacementShader();
  const std::shared_ptr<Shader>& replacementShader() const { return replacementShader_; }
  const std::string& replacementTag() const { return replacementTag_; }

  // Command buffers run at a point of this camera's render (the same buffer once per point).
  void AddCommandBuffer(CameraEvent event, std::shared_ptr<CommandBuffer> buffer);
  void RemoveCommandBuffer(CameraEvent event, const std::shared_ptr<CommandBuffer>& buffer);
  std::vector<std::shared_ptr<CommandBuffer>> GetCommandBuffers(CameraEvent event) const;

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
  std::shared_ptr<Shader> replacementShader_;
  std::string replacementTag_;
  std::vector<std::pair<CameraEvent, std::shared_ptr<CommandBuffer>>> commandBuffers_;
};

}  // namespace engine
