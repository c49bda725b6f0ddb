#pragma once
// A scrolled window over content larger than a clipping panel. The scroll view sits on the panel's
// object; moving the content moves that object and shifts the panel's clip offset the other way,
// so the visible window stays where it is while the children pass under it. The content's bounds
// are those of the widgets below the panel, in the panel's own space.
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/scene/object.h"
#include "platform/ui/event_delegate.h"

namespace engine {

class UIPanel;
class UIProgressBar;

class UIScrollView : public MonoBehaviour {
 public:
  enum class Movement { Horizontal, Vertical, Unrestricted, Custom };
  enum class DragEffect { None, Momentum, MomentumAndSpring };
  enum class ShowCondition { Always, OnlyIfNeeded, WhenDragging };

  Movement movement = Movement::Horizontal;
  DragEffect dragEffect = DragEffect::MomentumAndSpring;
  ShowCondition showScrollBars = ShowCondition::OnlyIfNeeded;
  Vector2 customMovement{1, 0};
  bool restrictWithinPanel = true;
  Ref<UIProgressBar> horizontalScrollBar;
  Ref<UIProgressBar> verticalScrollBar;
  std::vector<EventDelegate> onDragStarted;
  std::vector<EventDelegate> onDragFinished;

  UIPanel* panel() const;
  // The content's rectangle (x0, y0, x1, y1) in the panel's space; zero without widgets.
  Vector4 bounds() const;
  bool canMoveHorizontally() const;
  bool canMoveVertically() const;

  // Moves the content by `relative` (panel space), along the allowed axes only.
  void MoveRelative(Vector3 relative);
  // Puts the visible window at a place in the content: 0 shows the left / top edge, 1 the right /
  // bottom edge. Nothing on an axis where the content fits.
  void SetDragAmount(float x, float y);
  // The top-left of the content at the window's top-left.
  void ResetPosition();
  // Moves the content back inside the window (at once, or by a spring). True when it had to move.
  bool RestrictWithinBounds(bool instant);
  // Shows the window's place on the scroll bars.
  void UpdateScrollbars();
  // A drag of the content by a screen delta: starts a drag on the first call, moves the content.
  void Drag(Vector2 delta);
  // The end of a drag: keeps the content inside the window and runs `onDragFinished`.
  void Press(bool pressed);

 private:
  bool dragging_ = false;
};

}  // namespace engine
