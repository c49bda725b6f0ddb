/*
 * Makes ColliderTriggerEnter known to scripts, naming engine::MonoBehaviour as its base rather
 * than its C++ parent LuaBehaviour.
 */
#include "core/collider_trigger_enter_lua.h"

#include "core/collider_trigger_enter.h"
#include "platform/lua/engine_object.h"

void RegisterColliderTriggerEnter(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<ColliderTriggerEnter>(registry, "ColliderTriggerEnter")
      .Base<engine::MonoBehaviour>();
}
