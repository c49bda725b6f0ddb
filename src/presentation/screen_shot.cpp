/*
 * Captures part of the screen in two steps. ShotPicture stores the texture and callback and starts
 * a coroutine; Capture waits for the frame's end, reads the pixels, uploads them and calls back.
 * Both share the stored members, so two requests in one frame each keep their own rectangle but
 * use the texture and callback of the later one.
 */
#include "presentation/screen_shot.h"

#include <stdexcept>

#include "platform/render/graphics.h"
#include "platform/render/render_texture.h"
#include "platform/scene/type_registry.h"

namespace {

// A shared pointer can outlive the engine object behind it, so the life record is checked as well.
bool Alive(const std::shared_ptr<engine::Texture2D>& texture) {
  return texture && texture->life() && texture->life()->object != nullptr;
}

}  // namespace

void ScreenShot::ShotPicture(std::shared_ptr<engine::Texture2D> texture, int x, int y, int width, int height,
                             TorvikHot::Callback<> callback) {
  // The component owns what it was handed: a texture no capture will use any more would leak.
  if (capTexuture && capTexuture != texture && Alive(capTexuture))
    engine::Object::DestroyImmediate(capTexuture.get());
  capTexuture = std::move(texture);
  capCallback = std::move(callback);
  StartCoroutine(Capture(x, y, width, height));
}

engine::Task ScreenShot::Capture(int x, int y, int width, int height) {
  co_await engine::WaitForEndOfFrame{};
  std::shared_ptr<engine::Texture2D> texture = capTexuture;  // whatever is stored when it runs
  if (!Alive(texture)) co_return;
  engine::RenderTexture::set_active(nullptr);
  engine::Graphics::ReadPixels(
      *texture,
      {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height)},
      0, 0);
  engine::Graphics::Upload(texture);
  if (!capCallback) throw std::runtime_error("ScreenShot on \"" + name() + "\" has no callback");
  // A local copy stays valid even if the callback requests another shot and so replaces
  // capCallback.
  TorvikHot::Callback<> callback = capCallback;
  callback();
}

void ScreenShot::OnDestroy() {
  if (Alive(capTexuture)) engine::Object::DestroyImmediate(capTexuture.get());
  capTexuture.reset();
}

ENGINE_REGISTER_TYPE(ScreenShot, "ScreenShot", engine::MonoBehaviour, )
