#pragma once
// A script host that hears animation events: an event calling OnAnimCallback(int),
// OnAnimCallbackString(string) or OnAnimCallbackFloat(float) on its object reaches the module's
// "OnAnimCallbackInt", "OnAnimCallbackStr" or "OnAnimCallbackFloat" with the table first.
#include <cstdint>
#include <string>

#include "core/lua_behaviour.h"

class AnimCallbackBehaviour : public LuaBehaviour {
 public:
  void OnAnimCallback(std::int32_t value);
  void OnAnimCallbackString(std::string value);
  void OnAnimCallbackFloat(float value);
};
