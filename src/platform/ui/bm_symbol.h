#pragma once
// A text symbol: a character sequence that the text layer draws as an atlas sprite instead of
// font glyphs. Validate fills the sprite's texture rectangle, size, offsets and advance.
#include <string>

#include "platform/core/math.h"

namespace engine {

class UIAtlas;

class BMSymbol {
 public:
  std::string sequence;
  std::string spriteName;
  float scale = 1.0f;

  // False (and nothing filled) when the atlas lacks the sprite or has no size.
  bool Validate(const UIAtlas& atlas);
  bool validated() const { return validated_; }
  // Texture coordinates (x, y from the bottom, width, height) in [0, 1].
  Vector4 uvRect() const { return uvRect_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int offsetX() const { return offsetX_; }
  int offsetY() const { return offsetY_; }
  int advance() const { return advance_; }
  int length() const { return static_cast<int>(sequence.size()); }

 private:
  bool validated_ = false;
  Vector4 uvRect_{0, 0, 0, 0};
  int width_ = 0, height_ = 0, offsetX_ = 0, offsetY_ = 0, advance_ = 0;
};

}  // namespace engine
