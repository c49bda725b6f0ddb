#pragma once
// A UI button that calls a script function when clicked: the function `luaFunction` of the module
// of `luaBehaviour`, or, when that host is none or destroyed, the global script function of that
// name (a dotted name walks nested tables). An empty name calls nothing. The UI toolkit's click
// notice ("OnClick", sent to the touched object) and scripts both call OnClick. A failing script
// call is logged as a warning; the click goes no further. Main thread only.
#include <string>

#include "core/lua_behaviour_base.h"
#include "platform/scene/mono_behaviour.h"

class ClickButton : public engine::MonoBehaviour {
 public:
  engine::Ref<LuaBehaviourBase> luaBehaviour;  // authored; may be none
  std::string luaFunction;                     // authored

  void OnClick();
};

// The close button of a panel: a click button under its own name, for templates and scripts.
class CloseButton : public ClickButton {};
