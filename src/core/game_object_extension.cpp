/*
 * Implements the scene-object helpers and the component that runs a task on an object. The layer
 * functions share one recursive walk. Starting a coroutine adds a fresh runner component, which
 * wraps the task so that the runner is destroyed once the task has finished.
 */
#include "core/game_object_extension.h"

#include <stdexcept>
#include <string>

#include "platform/scene/layer_mask.h"
#include "platform/scene/type_registry.h"

namespace TorvikHot {

namespace {

// The task is taken by value so that it lives in this coroutine's own frame across the suspensions
// of the wait.
engine::Task RunThenRemove(CoroutineBehaviour* runner, engine::Task task) {
  co_await std::move(task);
  engine::Object::Destroy(runner);
}

// A null oldLayer means no filter. With layer 9 and *oldLayer 5, an object on 5 moves to 9 and one
// on 3 stays, but its children are still visited.
void WalkLayers(engine::GameObject* go, int layer, const int* oldLayer) {
  if (oldLayer == nullptr || go->layer() == *oldLayer) go->set_layer(layer);
  for (engine::Transform* child : go->transform()->children())
    WalkLayers(child->gameObject(), layer, oldLayer);
}

}  // namespace

void CoroutineBehaviour::Run(engine::Task task) { StartCoroutine(RunThenRemove(this, std::move(task))); }

void CoroutineBehaviour::Run(const EnumeratorDelegate& routine) {
  if (!routine) throw std::invalid_argument("no routine to run");
  Run(routine.Invoke());
}

std::vector<engine::GameObject*> GameObjectExtension::GetAllChildren(const engine::GameObject* go) {
  std::vector<engine::GameObject*> children;
  for (engine::Transform* child : go->transform()->children()) children.push_back(child->gameObject());
  return children;
}

void GameObjectExtension::RemoveAllChildren(const engine::GameObject* go) {
  // Walks the separate list that GetAllChildren builds, so destroying a child cannot disturb the
  // loop.
  for (engine::GameObject* child : GetAllChildren(go)) engine::Object::Destroy(child);
}

void GameObjectExtension::SetLayer(engine::GameObject* go, std::string_view layerName) {
  const int layer = engine::LayerMask::NameToLayer(layerName);
  // An unknown name would put the object outside every layer (the table answers -1).
  if (layer < 0) throw std::invalid_argument("no layer named \"" + std::string(layerName) + "\"");
  go->set_layer(layer);
}

void GameObjectExtension::SetLayerRecursively(engine::GameObject* go, int layer) {
  WalkLayers(go, layer, nullptr);
}

void GameObjectExtension::SetLayerRecursively(engine::GameObject* go, int layer, int oldLayer) {
  // Passing the parameter's address is fine, as the walk ends before this function returns.
  WalkLayers(go, layer, &oldLayer);
}

CoroutineBehaviour* GameObjectExtension::StartCoroutineExt(engine::GameObject* go, engine::Task task) {
  auto* runner = go->AddComponent<CoroutineBehaviour>();
  // When no component could be added, the task is dropped without running and the caller gets
  // null.
  if (runner != nullptr) runner->Run(std::move(task));
  return runner;
}

CoroutineBehaviour* GameObjectExtension::StartCoroutineExt(engine::GameObject* go,
                                                           const EnumeratorDelegate& routine) {
  if (!routine) throw std::invalid_argument("no routine to run");  // before a runner is added
  auto* runner = go->AddComponent<CoroutineBehaviour>();
  if (runner != nullptr) runner->Run(routine);
  return runner;
}

}  // namespace TorvikHot

// Registers the runner type by name with its base class.
ENGINE_REGISTER_TYPE(TorvikHot::CoroutineBehaviour, "TorvikHot.CoroutineBehaviour", engine::MonoBehaviour, )
