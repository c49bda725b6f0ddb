#pragma once
// A value from 0 to 1 shown by a foreground widget. A sprite foreground is filled to the value; any
// other widget is resized along the fill direction to the value times the full size (the
// foreground's size when the bar wakes). `numberOfSteps` above 1 snaps the value to that many even
// steps. A change of the value runs `onChange` (with `current` set to the bar).
// UISlider adds a thumb moved along the bar; UIScrollBar shows a visible part (`barSize`) of a
// longer content, the value being where that part starts (the foreground is placed in the
// background's own space: make it a child of the background).
#include <vector>

#include "platform/scene/mono_behaviour.h"
#include "platform/scene/object.h"
#include "platform/ui/event_delegate.h"

namespace engine {

class UIWidget;

class UIProgressBar : public MonoBehaviour {
 public:
  enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  static inline UIProgressBar* current = nullptr;

  Ref<UIWidget> foregroundWidget;
  Ref<UIWidget> backgroundWidget;
  FillDirection fillDirection = FillDirection::LeftToRight;
  int numberOfSteps = 0;
  std::vector<EventDelegate> onChange;

  float value() const { return value_; }
  // Clamped to [0, 1] and snapped to the steps; notifies when it changed.
  void set_value(float v);
  // Shows the value on the foreground (and the thumb) now.
  virtual void ForceUpdate();

 protected:
  void Awake() override;
  bool isHorizontal() const {
    return fillDirection == FillDirection::LeftToRight || fillDirection == FillDirection::RightToLeft;
  }
  bool isInverted() const {
    return fillDirection == FillDirection::RightToLeft || fillDirection == FillDirection::TopToBottom;
  }
  int fullWidth_ = 0, fullHeight_ = 0;

 private:
  float value_ = 1;
};

class UISlider : public UIProgressBar {
 public:
  Ref<Transform> thumb;

  void ForceUpdate() override;
};

class UIScrollBar : public UIProgressBar {
 public:
  float barSize() const { return barSize_; }
  void set_barSize(float size);
  void ForceUpdate() override;

 private:
  float barSize_ = 1;
};

}  // namespace engine
