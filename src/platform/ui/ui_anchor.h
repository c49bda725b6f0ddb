#pragma once
// Placement against a container: UIAnchor keeps its object at one side (or corner) of a container
// widget, or of the screen without one, plus a pixel offset; UIStretch sizes the widget on its
// object to the container's size times `relativeSize`, plus `borderPadding`. Both run in the frame
// step and, unless `runOnlyOnce` is off, switch themselves off after their first placement.
#include "platform/core/math.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/scene/object.h"

namespace engine {

class UIWidget;

class UIAnchor : public MonoBehaviour {
 public:
  enum class Side { BottomLeft, Left, TopLeft, Top, TopRight, Right, BottomRight, Bottom, Center };

  Ref<UIWidget> container;  // null: the screen, centred on the parent
  Side side = Side::Center;
  Vector2 relativeOffset{0, 0};  // in container sizes
  Vector2 pixelOffset{0, 0};
  bool runOnlyOnce = true;

  // Places the object now.
  void Apply();

 protected:
  void Update() override;
};

class UIStretch : public MonoBehaviour {
 public:
  enum class Style {
    None,
    Horizontal,
    Vertical,
    Both,
    BasedOnHeight,
    FillKeepingRatio,
    FitInternalKeepingRatio
  };

  Ref<UIWidget> container;  // null: the screen
  Style style = Style::None;
  Vector2 relativeSize{1, 1};
  Vector2 initialSize{1, 1};  // the content's own size, for the ratio-keeping styles
  Vector2 borderPadding{0, 0};
  bool runOnlyOnce = true;

  void Apply();

 protected:
  void Update() override;
};

}  // namespace engine
