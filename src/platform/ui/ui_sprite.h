#pragma once
// A widget that shows one sprite of an atlas.
#include <string>

#include "platform/scene/object.h"
#include "platform/ui/ui_atlas.h"
#include "platform/ui/ui_widget.h"

namespace engine {

class UISprite : public UIWidget {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled, Advanced };
  enum class FillDirection { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  Ref<UIAtlas> atlas;
  std::string spriteName;
  Type type = Type::Simple;
  float fillAmount = 1.0f;
  FillDirection fillDirection = FillDirection::Radial360;
  bool invert = false;

  // Sizes the widget to its atlas sprite's pixels; nothing without one.
  void MakePixelPerfect();

  const UISpriteData* GetAtlasSprite() const { return atlas ? atlas->GetSprite(spriteName) : nullptr; }
};

}  // namespace engine
