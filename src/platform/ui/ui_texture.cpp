/*
 * Sizes a widget to the part of its texture that uvRect selects.
 */
#include "platform/ui/ui_texture.h"

#include <cmath>

#include "platform/scene/type_registry.h"

namespace engine {

void UITexture::MakePixelPerfect() {
  if (!mainTexture) return;
  // For a texture 256 pixels wide, a uvRect.z of 0.5 asks for 128; SetDimensions may still adjust
  // it.
  SetDimensions(static_cast<int>(std::lround(mainTexture->width() * uvRect.z)),
                static_cast<int>(std::lround(mainTexture->height() * uvRect.w)));
}

}  // namespace engine

ENGINE_REGISTER_TYPE(
    engine::UITexture, "UITexture", engine::UIWidget,
    .Field("mainTexture", &engine::UITexture::mainTexture).Field("uvRect", &engine::UITexture::uvRect))
