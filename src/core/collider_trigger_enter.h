#pragma once
// A script host that hears trigger entries: when another collider enters a trigger on its object
// (or its object's collider enters another's trigger), the module's "TriggerEnter" is called with
// the entering collider's object, the table first.
#include "core/lua_behaviour.h"

namespace engine {
class BoxCollider;
}

class ColliderTriggerEnter : public LuaBehaviour {
 public:
  // The physics step's notice, by message name.
  void OnTriggerEnter(engine::BoxCollider* other);
};
