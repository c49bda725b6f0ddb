/*
 * Destroys its own game object as soon as it awakes.
 */
#include "core/login_cg_player.h"

#include "platform/scene/type_registry.h"

void LoginCGPlayer::Awake() { engine::Object::Destroy(gameObject()); }

ENGINE_REGISTER_TYPE(LoginCGPlayer, "LoginCGPlayer", engine::MonoBehaviour, )
