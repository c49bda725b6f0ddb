/*
 * Forwards a trigger notice to the script function TriggerEnter, passing the other collider's game
 * object rather than the collider; a null collider is ignored.
 */
#include "core/collider_trigger_enter.h"

#include "platform/lua/engine_object.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/type_registry.h"

void ColliderTriggerEnter::OnTriggerEnter(engine::BoxCollider* other) {
  if (other == nullptr) return;
  CallMethod("TriggerEnter", engine::lua::ObjectValue(other->gameObject()));
}

ENGINE_REGISTER_TYPE(ColliderTriggerEnter, "ColliderTriggerEnter", LuaBehaviour,
                     .Method("OnTriggerEnter", &ColliderTriggerEnter::OnTriggerEnter))
