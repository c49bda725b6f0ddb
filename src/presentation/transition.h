#pragma once
// A full-screen transition: a script host on a camera that, once its cameras beneath are taken
// (DisableCameras), captures them into one full-size image on its first frame and from then on
// shows that picture through `material`, which the scripts drive with `Amount` ("_Amount").
// EnableCameras gives the cameras back and switches its own camera off. Without a material its
// camera's picture passes through untouched.
#include <memory>
#include <vector>

#include "core/lua_behaviour.h"
#include "platform/render/image_effect.h"

namespace engine {
class Camera;
class Material;
class RenderTexture;
}  // namespace engine

class Transition : public LuaBehaviour, public engine::ImageEffect {
 public:
  static int WaterMask;

  std::shared_ptr<engine::Material> material;
  engine::Ref<engine::Camera> selfCamera;
  bool took = false;
  std::shared_ptr<engine::RenderTexture> rt;
  std::vector<engine::Ref<engine::Camera>> disabledCameras;

  float Amount() const { return amount_; }
  // Stores the value and, with a material, sets "_Amount" on it.
  void set_Amount(float value);

  // Switches the cameras beneath off (once: a second call keeps the first list) and its own on.
  void DisableCameras();
  // Switches the listed cameras that still exist back on and its own off; nothing with an empty
  // list.
  void EnableCameras();

  void OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                     const std::shared_ptr<engine::RenderTexture>& destination) override;

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  float amount_ = 0;
};
