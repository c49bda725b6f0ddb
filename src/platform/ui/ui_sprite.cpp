/*
 * Sizes a sprite widget to its atlas entry and registers the sprite's fields on top of UIWidget.
 */
#include "platform/ui/ui_sprite.h"

#include "platform/scene/type_registry.h"

namespace engine {

void UISprite::MakePixelPerfect() {
  // The entry is looked up by spriteName on each call; without an atlas it is null and the size
  // stays.
  if (const UISpriteData* d = GetAtlasSprite()) SetDimensions(d->width, d->height);
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::UISprite, "UISprite", engine::UIWidget,
                     .Field("atlas", &engine::UISprite::atlas)
                         .Field("spriteName", &engine::UISprite::spriteName)
                         .Field("type", &engine::UISprite::type)
                         .Field("fillAmount", &engine::UISprite::fillAmount)
                         .Field("fillDirection", &engine::UISprite::fillDirection)
                         .Field("invert", &engine::UISprite::invert))
