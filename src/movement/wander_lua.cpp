#include "movement/wander_lua.h"

#include "movement/lua_arrays.h"
#include "movement/wander_agent.h"
#include "platform/lua/engine_object.h"

namespace {

using engine::lua::CallContext;
using movement::Float;
using movement::Int;

// Areas are shared data: a script holding one keeps it alive.
std::shared_ptr<WanderArea> AreaArg(CallContext& c, int index) {
  WanderArea* area = c.Object<WanderArea>(index);
  return area ? area->shared_from_this() : nullptr;
}

int Init(CallContext& c) {
  WanderAgent& self = c.Self<WanderAgent>();
  self.Init(AreaArg(c, 2), c.Object<engine::GameObject>(3), Int(c, 4), Float(c, 5), Float(c, 6), Float(c, 7));
  return 0;
}

int TargetReached(CallContext& c) { return c.Push(c.Self<WanderAgent>().TargetReached()); }
int GID(CallContext& c) { return c.Push(c.Self<WanderArea>().GID()); }
int MaxBorn(CallContext& c) { return c.Push(c.Self<WanderArea>().MaxBorn()); }
int Count(CallContext& c) { return c.Push(c.Self<WanderAreaCollection>().Count()); }
int Get(CallContext& c) { return c.PushOwned(c.Self<WanderAreaCollection>().Get(Int(c, 2))); }
// Areas authored as a data asset reach the scripts through the asset pipeline: the asset a script
// loaded, as its collection (nil when it holds none; the reason is logged).
int FromAsset(CallContext& c) {
  return c.PushOwned(WanderAreaCollection::FromAsset(c.Object<engine::Object>(1)));
}

}  // namespace

void RegisterWanderAgent(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<WanderAgent>(registry, "WanderAgent")
      .Base<engine::MonoBehaviour>()
      .Method("Init", &Init)
      .Property("TargetReached", &TargetReached);
}

void RegisterWanderArea(engine::lua::ClassRegistry& registry) {
  registry.Class<WanderArea>("WanderArea").Property("GID", &GID).Property("MaxBorn", &MaxBorn);
}

void RegisterWanderAreaCollection(engine::lua::ClassRegistry& registry) {
  registry.Class<WanderAreaCollection>("WanderAreaCollection")
      .Method("FromAsset", &FromAsset)
      .Property("Count", &Count)
      .Method("Get", &Get);
}
