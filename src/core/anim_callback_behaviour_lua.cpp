/*
 * Lets scripts raise the animation events themselves: thin wrappers take the host and the value
 * from the call and run the same C++ methods that the engine's events reach.
 */
#include "core/anim_callback_behaviour_lua.h"

#include "core/anim_callback_behaviour.h"
#include "core/truncate_to_int.h"
#include "platform/lua/engine_object.h"

namespace {

using engine::lua::CallContext;

int OnAnimCallback(CallContext& c) {
  // Index 1 is the host itself, so the value is at 2; it arrives as a floating-point number and
  // has to become a 32-bit integer.
  c.Self<AnimCallbackBehaviour>().OnAnimCallback(TorvikHot::TruncateToInt32(c.Number(2)));
  return 0;
}

int OnAnimCallbackString(CallContext& c) {
  c.Self<AnimCallbackBehaviour>().OnAnimCallbackString(c.String(2));
  return 0;
}

int OnAnimCallbackFloat(CallContext& c) {
  c.Self<AnimCallbackBehaviour>().OnAnimCallbackFloat(static_cast<float>(c.Number(2)));
  return 0;
}

}  // namespace

void RegisterAnimCallbackBehaviour(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<AnimCallbackBehaviour>(registry, "AnimCallbackBehaviour")
      .Base<engine::MonoBehaviour>()
      .Method("OnAnimCallback", &OnAnimCallback)
      .Method("OnAnimCallbackString", &OnAnimCallbackString)
      .Method("OnAnimCallbackFloat", &OnAnimCallbackFloat);
}
