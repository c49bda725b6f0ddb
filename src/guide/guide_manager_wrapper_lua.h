#pragma once
// Script side of the guide facade, "GuideManagerWrapper": the static property Instance, a
// constructor, and with ':' ActiveGuide(tid, json, onNextStep, callback, timeOutLimit),
// StartNoForceGuide(json, callback), LostConnection(), Reset(), RegisterLuaItem(type, file),
// InGuide(), NextStep(obj), DisableOtherColliders({objects}), EnableColliders().
#include "platform/lua/lua_class.h"

namespace Guide {

void RegisterGuideManagerWrapper(engine::lua::ClassRegistry& registry);

}  // namespace Guide
