#include "platform/ui/ui_sprite.h"

#include "platform/scene/type_registry.h"

ENGINE_REGISTER_TYPE(engine::UISprite, "UISprite", engine::UIWidget,
                     .Field("atlas", &engine::UISprite::atlas)
                         .Field("spriteName", &engine::UISprite::spriteName)
                         .Field("type", &engine::UISprite::type)
                         .Field("fillAmount", &engine::UISprite::fillAmount))
