/*
 * Turns an atlas sprite's pixel rectangle and padding into the normalized texture rectangle and
 * pixel metrics that a text symbol is drawn with.
 */
#include "platform/ui/bm_symbol.h"

#include "platform/ui/ui_atlas.h"

namespace engine {

bool BMSymbol::Validate(const UIAtlas& atlas) {
  const UISpriteData* sprite = atlas.GetSprite(spriteName);
  const int tw = atlas.width(), th = atlas.height();
  if (!sprite || tw <= 0 || th <= 0) return false;
  const float w = static_cast<float>(tw), h = static_cast<float>(th);
  // Sprite y counts down from the atlas top while v counts up: in an atlas 100 high, y 10 and
  // height 20 give v = 1 - 30/100 = 0.7.
  uvRect_ =
      Vector4(sprite->x / w, 1.0f - (sprite->y + sprite->height) / h, sprite->width / w, sprite->height / h);
  width_ = sprite->width;
  height_ = sprite->height;
  offsetX_ = sprite->paddingLeft;
  offsetY_ = sprite->paddingTop;
  advance_ = sprite->width + sprite->paddingLeft + sprite->paddingRight;
  validated_ = true;
  return true;
}

}  // namespace engine
