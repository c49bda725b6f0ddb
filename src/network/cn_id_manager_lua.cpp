/*
 * Lets scripts reach the static play-time gate: each wrapper calls CNIDManager and returns its
 * number of results, 0 for the two that push nothing.
 */
#include "network/cn_id_manager_lua.h"

#include "network/cn_id_manager.h"

namespace {

using engine::lua::CallContext;

int Init(CallContext&) {
  CNIDManager::Init();
  return 0;
}
int CanPurchase(CallContext& c) { return c.Push(CNIDManager::CanPurchase()); }
int UpdateCNIDAge(CallContext& c) {
  CNIDManager::UpdateCNIDAge(static_cast<int>(c.Integer(1)));
  return 0;
}
int ClearCounterIfAdult(CallContext& c) { return c.Push(CNIDManager::ClearCounterIfAdult()); }
int CounterNotDestroyed(CallContext& c) { return c.Push(CNIDManager::CounterNotDestroyed()); }

}  // namespace

void RegisterCNIDManager(engine::lua::ClassRegistry& registry) {
  // CounterNotDestroyed is a static property, so scripts read it without calling it; the other
  // four entries are methods.
  registry.Class<CNIDManager>("CNIDManager")
      .Method("Init", &Init)
      .Method("CanPurchase", &CanPurchase)
      .Method("UpdateCNIDAge", &UpdateCNIDAge)
      .Method("ClearCounterIfAdult", &ClearCounterIfAdult)
      .StaticProperty("CounterNotDestroyed", &CounterNotDestroyed);
}
