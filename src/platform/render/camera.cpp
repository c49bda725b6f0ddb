/*
 * Keeps the list of enabled cameras, converts points between world, viewport and screen space, and
 * hands render requests to the render log. The conversions build on one another: pixelRect() gives
 * the area on the target, aspect() derives its ratio from that unless one is set, and the world
 * conversions use that ratio. Viewport coordinates run from 0 to 1 across the camera's picture,
 * with the depth along the view direction carried in z.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/application.h"
#include "platform/render/render_log.h"
#include "platform/render/render_texture.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"

namespace engine {
namespace {

// Holds plain pointers without owning the cameras, in the order they were enabled.
std::vector<Camera*>& enabledCameras() {
  static std::vector<Camera*> list;
  return list;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// Removes the camera even if OnDisable() did not run, so the list cannot keep a dangling pointer.
// Erasing an absent entry does nothing.
Camera::~Camera() { std::erase(enabledCameras(), this); }

void Camera::OnEnable() {
  auto& list = enabledCameras();
  // The search keeps a repeated OnEnable() from listing the camera twice.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::OnDisable() { std::erase(enabledCameras(), this); }

// This is the live list, not a copy: enabling, disabling or destroying a camera while iterating
// over it invalidates the iterators.
const std::vector<Camera*>& Camera::allCameras() { return enabledCameras(); }

// With several tagged cameras the one enabled earliest wins. Disabling and enabling a camera again
// moves it to the end.
Camera* Camera::main() {
  for (Camera* c : enabledCameras())
    if (c->gameObject()->CompareTag("MainCamera") && c->isActiveAndEnabled()) return c;
  return nullptr;
}

Rect Camera::pixelRect() const {
  float tw = static_cast<float>(targetTexture ? targetTexture->width() : Screen::width());
  float th = static_cast<float>(targetTexture ? targetTexture->height() : Screen::height());
  // The part of the rect that lies on the target.
  float x0 = Clamp01(rect.xMin()), y0 = Clamp01(rect.yMin());
  float x1 = Clamp01(rect.xMax()), y1 = Clamp01(rect.yMax());
  // Edges running from -0.25 to 0.25 on a target 800 wide are cut to 0 and 0.25, giving a width of
  // 200. A rect wholly outside ends up with size 0, not negative.
  return {x0 * tw, y0 * th, std::max(0.0f, x1 - x0) * tw, std::max(0.0f, y1 - y0) * th};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

// A positive stored value overrides the computed ratio. The fallback of 1 avoids dividing by a
// zero height.
float Camera::aspect() const {
  if (aspect_ > 0) return aspect_;
  Rect r = pixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

// Undoes the camera's position and rotation, then scales by half the view's size so that the
// centre lands on 0.5.
Vector3 Camera::WorldToViewportPoint(Vector3 p) const {
  const Transform* t = transform();
  Vector3 local = Quaternion::Inverse(t->rotation()) * (p - t->position());
  float a = aspect();
  if (orthographic)
    return {0.5f + 0.5f * local.x / (orthographicSize * a), 0.5f + 0.5f * local.y / orthographicSize,
            local.z};
  // Half the view height at distance 1. At 90 degrees it is 1, so a point 5 up and 10 ahead gets y
  // = 0.5 + 0.5 * 5 / 10 = 0.75.
  float h = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  return {0.5f + 0.5f * local.x / (local.z * h * a), 0.5f + 0.5f * local.y / (local.z * h), local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
  const Transform* t = transform();
  float a = aspect();
  // The inverse of the projection above. In perspective the half height grows with depth: at 90
  // degrees and z = 10 it is 10, so y = 0.75 leads back to 5 up.
  float halfH = orthographic ? orthographicSize : v.z * std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  Vector3 local{(v.x - 0.5f) * 2 * halfH * a, (v.y - 0.5f) * 2 * halfH, v.z};
  return t->position() + t->rotation() * local;
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
  Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
  Rect r = pixelRect();
  // An empty pixel rect yields 0 on that axis instead of dividing by zero.
  return {r.width != 0 ? (s.x - r.x) / r.width : 0, r.height != 0 ? (s.y - r.y) / r.height : 0, s.z};
}

// The ray starts on the near plane. Orthographic rays all run along the camera's forward
// direction, while perspective rays spread out from its position.
Ray Camera::ViewportPointToRay(Vector3 v) const {
  Vector3 origin = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
  if (orthographic) return Ray(origin, transform()->forward());
  return Ray(origin, origin - transform()->position());
}

// Also moves this camera to the other's place and layer. The replacement shader, the command
// buffers and the enabled state are left as they are.
void Camera::CopyFrom(const Camera& o) {
  fieldOfView = o.fieldOfView;
  nearClipPlane = o.nearClipPlane;
  farClipPlane = o.farClipPlane;
  orthographic = o.orthographic;
  orthographicSize = o.orthographicSize;
  depth = o.depth;
  cullingMask = o.cullingMask;
  clearFlags = o.clearFlags;
  backgroundColor = o.backgroundColor;
  rect = o.rect;
  renderingPath = o.renderingPath;
  depthTextureMode = o.depthTextureMode;
  targetTexture = o.targetTexture;
  aspect_ = o.aspect_;
  transform()->set_position(o.transform()->position());
  transform()->set_rotation(o.transform()->rotation());
  gameObject()->set_layer(o.gameObject()->layer());
}

// Adds an event to the render log with the settings as they are now, so changing the mask or
// target afterwards does not alter this request.
void Camera::Render() {
  RenderEvent e;
  e.kind = RenderEventKind::CameraRender;
  e.target = targetTexture;
  e.camera = this;
  e.cullingMask = cullingMask;
  e.replacementShader = replacementShader_;
  e.replacementTag = replacementTag_;
  e.onDemand = true;
  RenderLog::Add(std::move(e));
}

void Camera::SetReplacementShader(std::shared_ptr<Shader> shader, std::string tag) {
  replacementShader_ = std::move(shader);
  replacementTag_ = std::move(tag);
}

void Camera::ResetReplacementShader() {
  replacementShader_.reset();
  replacementTag_.clear();
}

void Camera::AddCommandBuffer(CameraEvent event, std::shared_ptr<CommandBuffer> buffer) {
  if (!buffer) return;
  // A buffer is kept once per event, but the same buffer may be attached to several events.
  for (const auto& [at, b] : commandBuffers_)
    if (at == event && b == buffer) return;
  commandBuffers_.emplace_back(event, std::move(buffer));
}

void Camera::RemoveCommandBuffer(CameraEvent event, const std::shared_ptr<CommandBuffer>& buffer) {
  std::erase_if(commandBuffers_,
                [&](const auto& entry) { return entry.first == event && entry.second == buffer; });
}

// Returns the buffers in the order they were added, as a separate list that shares ownership of
// them.
std::vector<std::shared_ptr<CommandBuffer>> Camera::GetCommandBuffers(CameraEvent event) const {
  std::vector<std::shared_ptr<CommandBuffer>> list;
  for (const auto& [at, b] : commandBuffers_)
    if (at == event) list.push_back(b);
  return list;
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::Camera, "Camera", engine::Behaviour,
                     .Field("fieldOfView", &engine::Camera::fieldOfView)
                         .Field("nearClipPlane", &engine::Camera::nearClipPlane)
                         .Field("farClipPlane", &engine::Camera::farClipPlane)
                         .Field("orthographic", &engine::Camera::orthographic)
                         .Field("orthographicSize", &engine::Camera::orthographicSize)
                         .Field("depth", &engine::Camera::depth)
                         .Field("cullingMask", &engine::Camera::cullingMask)
                         .Field("clearFlags", &engine::Camera::clearFlags)
                         .Field("backgroundColor", &engine::Camera::backgroundColor)
                         .Field("renderingPath", &engine::Camera::renderingPath))
