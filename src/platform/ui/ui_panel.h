#pragma once
// A panel groups the widgets below it; its clip region (centre x, y and size w, h in local pixels)
// and clip offset bound what they show.
#include "platform/core/math.h"
#include "platform/ui/ui_rect.h"

namespace engine {

class UIPanel : public UIRect {
 public:
  enum class Clipping { None, TextureMask, SoftClip, ConstrainButDontClip };

  int depth = 0;
  float alpha = 1.0f;
  Clipping clipping = Clipping::None;
  Vector4 baseClipRegion{0, 0, 300, 200};
  Vector2 clipOffset{0, 0};
  Vector2 clipSoftness{4, 4};

  float rectAlpha() const override { return alpha; }

  // The clip region as authored (centre x, y and size), before the clip offset.
  Vector4 clipRange() const { return baseClipRegion; }
  // The clip region moved by the clip offset.
  Vector4 finalClipRegion() const {
    return {baseClipRegion.x + clipOffset.x, baseClipRegion.y + clipOffset.y, baseClipRegion.z,
            baseClipRegion.w};
  }
};

}  // namespace engine
