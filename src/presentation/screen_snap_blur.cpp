/*
 * Replaces a camera's picture with a blurred, quarter-size copy of the screen. OnPreRender reads
 * the screen into capTexuture, shrinks that into rt1 and blurs it by bouncing between rt1 and rt2;
 * OnRenderImage then draws rt1. The three images are made together on the first capture and held
 * until OnDestroy.
 */
#include "presentation/screen_snap_blur.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/application.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"
#include "platform/scene/type_registry.h"

void ScreenSnapBlur::OnPreRender() {
  if (!blurMaterial) throw std::runtime_error("ScreenSnapBlur on \"" + name() + "\" has no blur material");
  // The images and the stored size are set only here, so later captures reuse them whatever the
  // screen size becomes.
  if (!capTexuture) {
    screenWidth = engine::Screen::width();
    screenHeight = engine::Screen::height();
    capTexuture = std::make_shared<engine::Texture2D>(
        "", screenWidth, screenHeight, "rgb24",
        std::vector<std::uint8_t>(static_cast<std::size_t>(std::max(0, screenWidth * screenHeight * 3))));
    // Shifting by 2 divides each side by four and rounds down: 1920 x 1080 gives 480 x 270.
    rt1 = engine::RenderTexture::GetTemporary(screenWidth >> 2, screenHeight >> 2, 0,
                                              engine::RenderTextureFormat::ARGBHalf);
    rt2 = engine::RenderTexture::GetTemporary(screenWidth >> 2, screenHeight >> 2, 0,
                                              engine::RenderTextureFormat::ARGBHalf);
  }
  // A screen smaller than at the first capture is read only where it exists.
  int w = std::min(screenWidth, engine::Screen::width()),
      h = std::min(screenHeight, engine::Screen::height());
  // With no render texture active, the read takes its pixels from the screen.
  engine::RenderTexture::set_active(nullptr);
  engine::Graphics::ReadPixels(*capTexuture, {0, 0, static_cast<float>(w), static_cast<float>(h)}, 0, 0);
  engine::Graphics::Upload(capTexuture);
  engine::Graphics::Blit(capTexuture, rt1);
  // Each round blurs vertically into rt2 and horizontally back into rt1, so the result ends in
  // rt1, the image OnRenderImage shows. With iteration at 0 the copy is only shrunk.
  for (int i = 0; i < iteration; ++i) {
    blurMaterial->SetVector("_offsets", {0, BlurRadius, 0, 0});
    engine::Graphics::Blit(rt1, rt2, blurMaterial, -1);
    blurMaterial->SetVector("_offsets", {BlurRadius, 0, 0, 0});
    engine::Graphics::Blit(rt2, rt1, blurMaterial, -1);
  }
}

void ScreenSnapBlur::OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                                   const std::shared_ptr<engine::RenderTexture>& destination) {
  // Before the first cycle there is no copy yet: the picture passes through.
  engine::Graphics::Blit(rt1 ? std::static_pointer_cast<engine::Texture>(rt1) : source, destination);
}

void ScreenSnapBlur::OnDestroy() {
  engine::RenderTexture::ReleaseTemporary(rt1);
  engine::RenderTexture::ReleaseTemporary(rt2);
  rt1.reset();
  rt2.reset();
  if (capTexuture) engine::Object::DestroyImmediate(capTexuture.get());
  capTexuture.reset();
  // The base class is torn down last, after this class has given up its own images.
  LuaBehaviour::OnDestroy();
}

ENGINE_REGISTER_TYPE(ScreenSnapBlur, "ScreenSnapBlur", LuaBehaviour,
                     .Field("BlurRadius", &ScreenSnapBlur::BlurRadius)
                         .Field("iteration", &ScreenSnapBlur::iteration)
                         .Field("blurMaterial", &ScreenSnapBlur::blurMaterial)
                         .Field("captured", &ScreenSnapBlur::captured)
                         .Method("OnPreRender", &ScreenSnapBlur::OnPreRender))
