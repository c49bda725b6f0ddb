#include "guide/guide_behaviour.h"

#include "platform/core/log.h"
#include "platform/scene/type_registry.h"

namespace Guide {

engine::Coroutine GuideBehaviour::StartGuarded(engine::Task task, Done done) {
  return StartCoroutine(engine::Guarded(std::move(task), std::move(done)));
}

// Straight to the engine log: the guide's root going away is worth a line even with the client
// log switched off.
void GuideBehaviour::OnDestroy() { engine::Debug::Log("Mguide behaviour destroy."); }

}  // namespace Guide

ENGINE_REGISTER_TYPE(Guide::GuideBehaviour, "Guide.GuideBehaviour", engine::MonoBehaviour, )
