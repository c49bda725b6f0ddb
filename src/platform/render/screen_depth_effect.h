#pragma once
// Base of the camera effects whose shaders need the world position of every pixel (fog, scan
// rings, range rings, the tower-defence range ring). It switches its camera's depth texture on
// and, after the camera rendered, draws one full-screen quad through pass 0 of `mat` whose second
// texture coordinate carries the camera ray through each corner of the view, scaled to reach the
// plane one unit in front of the camera: a shader gets a pixel's world position as camera
// position + interpolated ray x linear eye depth.
//
// The field of view and aspect are read once, at set-up (the first time the component is
// enabled); the camera's orientation is read every frame. Subclasses only write named values on
// `mat`. A missing material or camera is an authoring error: the image step and the setters throw
// (the render pass logs it, the script bridge turns it into a script error) and nothing is drawn.
#include <array>
#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/render/image_effect.h"
#include "platform/scene/mono_behaviour.h"

namespace engine {

class Camera;
class Material;
class Transform;

class ScreenDepthEffect : public MonoBehaviour, public ImageEffect {
 public:
  std::shared_ptr<engine::Material> mat;  // authored
  engine::Ref<engine::Camera> myCamera;
  engine::Ref<engine::Transform> cameraTransform;
  float fov = 0;
  float aspect = 0;
  float halfHeight = 0;

  // Takes the camera on this object, switches its depth texture on and reads its field of view
  // and aspect. Runs before the first frame; later calls do nothing.
  void Start() override;

  void OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                     const std::shared_ptr<engine::RenderTexture>& destination) override;

  // The four corner rays (top-left, top-right, bottom-left, bottom-right) for the camera's
  // current orientation.
  std::array<engine::Vector3, 4> CornerRays() const;

 protected:
  // The material, or an error naming this component when none is assigned.
  engine::Material& Material() const;

 private:
  bool setUp_ = false;
};

}  // namespace engine
