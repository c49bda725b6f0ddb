/*
 * Forwards replay states to PlatformUtilies, which drops them while no callback is set, and
 * registers the method under its name.
 */
#include "network/game_replay_behavior.h"

#include "network/device_services.h"
#include "platform/scene/type_registry.h"

void GameReplayBehavior::ReplayStateCallback(const std::string& state) {
  PlatformUtilies::NotifyReplayState(state);
}

ENGINE_REGISTER_TYPE(GameReplayBehavior, "GameReplayBehavior", engine::MonoBehaviour,
                     .Method("ReplayStateCallback", &GameReplayBehavior::ReplayStateCallback))
