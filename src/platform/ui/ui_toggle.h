#pragma once
// A two-state button. Toggles of one non-zero `group` are exclusive: switching one on switches the
// others of the group off, and a click does not switch off the active one unless
// `optionCanBeNone`. Each change runs `onChange` (with `current` set to the toggle) and shows
// `activeSprite` only while on. UIToggledObjects activates and deactivates objects with the
// toggle on its object.
#include <vector>

#include "platform/scene/mono_behaviour.h"
#include "platform/scene/object.h"
#include "platform/ui/event_delegate.h"

namespace engine {

class UIWidget;

class UIToggle : public MonoBehaviour {
 public:
  // The toggle whose change delegates are running, during the call.
  static inline UIToggle* current = nullptr;

  int group = 0;
  bool startsActive = false;
  bool optionCanBeNone = false;
  Ref<UIWidget> activeSprite;
  std::vector<EventDelegate> onChange;

  bool value() const { return value_; }
  // Changes the state (and the group's); nothing when it already is so.
  void set_value(bool on) { Set(on); }
  void Set(bool on, bool notify = true);
  // The toggle of the group that is on, or null.
  static UIToggle* GetActiveToggle(int group);
  // A click: switches the state, keeping a group's active toggle on unless it may be none.
  void OnClick();

 protected:
  void Awake() override;
  // Takes `startsActive` unless the state was set before.
  void Start() override;
  void OnDestroy() override;

 private:
  bool value_ = false;
  bool valueSet_ = false;
  // Every toggle that woke, held weakly: a world reset drops objects without their destroy notice.
  static std::vector<Ref<UIToggle>>& All();
  static std::vector<UIToggle*> Live();
};

class UIToggledObjects : public MonoBehaviour {
 public:
  std::vector<Ref<GameObject>> activate;
  std::vector<Ref<GameObject>> deactivate;

  // Shows the state of the toggle on the object: `activate` on with it, `deactivate` off.
  void Toggle();

 protected:
  void Awake() override;
};

}  // namespace engine
