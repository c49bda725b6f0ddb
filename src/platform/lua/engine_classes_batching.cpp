// Static batching for scripts: Combine(root) marks the mesh renderers under a root as batched.
#include "platform/lua/engine_classes.h"
#include "platform/render/static_batching.h"
#include "platform/scene/game_object.h"

namespace engine::lua {

namespace {

// Combine(gameObject): how many renderers were newly batched.
int Combine(CallContext& c) { return c.Push(StaticBatchingUtility::Combine(c.Object<GameObject>(1))); }

}  // namespace

void RegisterEngineStaticBatchingUtility(ClassRegistry& r) {
  r.StaticClass("engine.StaticBatchingUtility").Method("Combine", &Combine);
}

}  // namespace engine::lua
