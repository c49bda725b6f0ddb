#pragma once
// A script host on a camera that shows a blurred copy of the screen in place of its camera's
// picture: before every render of its camera (and when a script calls OnPreRender) it reads the
// screen back, copies it to a quarter-size image and blurs it `iteration` times through
// `blurMaterial` ("_offsets"). The sizes of its first capture stay for its life; after the screen
// shrinks the read is clipped to the screen. Its images are given back when it is destroyed.
#include <memory>

#include "core/lua_behaviour.h"
#include "platform/assets/asset.h"
#include "platform/render/image_effect.h"

namespace engine {
class Material;
class RenderTexture;
}  // namespace engine

class ScreenSnapBlur : public LuaBehaviour, public engine::ImageEffect {
 public:
  std::shared_ptr<engine::Texture2D> capTexuture;
  std::shared_ptr<engine::RenderTexture> rt1, rt2;
  int screenWidth = 0, screenHeight = 0;
  float BlurRadius = 1;
  int iteration = 2;
  std::shared_ptr<engine::Material> blurMaterial;  // authored
  bool captured = false;                           // kept for the script

  // One capture-and-blur cycle. Throws when no material is set (an authoring error).
  void OnPreRender();
  // The camera's picture is replaced by the blurred copy.
  void OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                     const std::shared_ptr<engine::RenderTexture>& destination) override;

 protected:
  void OnDestroy() override;
};
