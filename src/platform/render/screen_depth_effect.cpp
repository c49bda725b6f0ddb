/*
 * Draws a full-screen quad whose corners carry camera rays. Start caches the lens values once,
 * CornerRays combines them with the camera's current axes, and OnRenderImage submits the result
 * through the GL calls, with the destination as active target.
 */
#include "platform/render/screen_depth_effect.h"

#include <cmath>
#include <stdexcept>

#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"

namespace engine {

void ScreenDepthEffect::Start() {
  if (setUp_) return;
  // Set before the camera lookup, so an object without a camera is not searched again and
  // CornerRays keeps throwing for it.
  setUp_ = true;
  engine::Camera* camera = GetComponent<engine::Camera>();
  myCamera = camera;
  if (!camera) return;
  cameraTransform = camera->transform();
  camera->depthTextureMode = engine::DepthTextureMode::Depth;
  fov = camera->fieldOfView;
  aspect = camera->aspect();
  // Half the view's height at distance one, with the angle turned from degrees to radians: a field
  // of view of 60 gives tan(30°), about 0.577.
  halfHeight = std::tan(fov * 0.5f * 0.017453292f);
}

engine::Material& ScreenDepthEffect::Material() const {
  if (!mat) throw std::runtime_error(typeName() + " on \"" + name() + "\" has no material");
  return *mat;
}

std::array<engine::Vector3, 4> ScreenDepthEffect::CornerRays() const {
  engine::Transform* t = cameraTransform.get();
  if (!myCamera || !t) throw std::runtime_error(typeName() + " on \"" + name() + "\" has no camera");
  // Height times aspect gives half the width: 0.577 at aspect 2 is about 1.155.
  engine::Vector3 right = t->right() * (halfHeight * aspect);
  engine::Vector3 up = t->up() * halfHeight;
  engine::Vector3 forward = t->forward();
  engine::Vector3 topLeft = forward - right + up;
  // With perpendicular unit axes all four rays are equally long, so one length serves them all.
  // For half sizes 0.577 and 1.155 it is the root of 1 + 0.333 + 1.333, about 1.633.
  float length = topLeft.magnitude();
  engine::Vector3 topRight = (forward + right + up).normalized() * length;
  engine::Vector3 bottomLeft = (forward - up - right).normalized() * length;
  engine::Vector3 bottomRight = (forward + right - up).normalized() * length;
  return {topLeft, topRight, bottomLeft, bottomRight};
}

void ScreenDepthEffect::OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                                      const std::shared_ptr<engine::RenderTexture>& destination) {
  Start();  // enabled in the middle of a frame: set up before the first image step
  // Material and rays are fetched first because both can throw; at this point the active target
  // and the matrix stack are still untouched.
  engine::Material& material = Material();
  auto [topLeft, topRight, bottomLeft, bottomRight] = CornerRays();

  engine::RenderTexture::set_active(destination);
  material.SetTexture("_MainTex", source);
  engine::GL::PushMatrix();
  engine::GL::LoadOrtho();
  engine::GL::SetPass(mat, 0);
  engine::GL::Begin(engine::GL::QUADS);
  // Corners run round the edge from the bottom left, not in the order CornerRays returns them.
  // Each uv doubles as the vertex position, so it must stay paired with the ray of the same
  // corner.
  const struct {
    engine::Vector3 uv, ray;
  } corners[] = {
      {{0, 0, 0}, bottomLeft}, {{1, 0, 0}, bottomRight}, {{1, 1, 0}, topRight}, {{0, 1, 0}, topLeft}};
  for (const auto& corner : corners) {
    engine::GL::MultiTexCoord(0, corner.uv);
    engine::GL::MultiTexCoord(1, corner.ray);
    engine::GL::Vertex3(corner.uv.x, corner.uv.y, 0);
  }
  engine::GL::End();
  engine::GL::PopMatrix();
}

}  // namespace engine

// Only the material is a registered field; Start fills the camera values.
ENGINE_REGISTER_TYPE(engine::ScreenDepthEffect, "ScreenDepthEffect", engine::MonoBehaviour,
                     .Field("mat", &engine::ScreenDepthEffect::mat))
