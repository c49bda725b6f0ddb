/*
 * Passes an animation event's value on to the script module: the method called by name hands its
 * argument to CallMethod under the script-side name.
 */
#include "core/anim_callback_behaviour.h"

#include "platform/scene/type_registry.h"

void AnimCallbackBehaviour::OnAnimCallback(std::int32_t value) { CallMethod("OnAnimCallbackInt", value); }
// Owns its string and has no use for it after the call, so it hands it over with std::move.
void AnimCallbackBehaviour::OnAnimCallbackString(std::string value) {
  CallMethod("OnAnimCallbackStr", std::move(value));
}
void AnimCallbackBehaviour::OnAnimCallbackFloat(float value) { CallMethod("OnAnimCallbackFloat", value); }

// The methods are listed so that animation events (messages by name) reach them.
ENGINE_REGISTER_TYPE(AnimCallbackBehaviour, "AnimCallbackBehaviour", LuaBehaviour,
                     .Method("OnAnimCallback", &AnimCallbackBehaviour::OnAnimCallback)
                         .Method("OnAnimCallbackString", &AnimCallbackBehaviour::OnAnimCallbackString)
                         .Method("OnAnimCallbackFloat", &AnimCallbackBehaviour::OnAnimCallbackFloat))
