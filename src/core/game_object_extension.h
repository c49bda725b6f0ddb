#pragma once
// Small operations on scene objects, offered to scripts as if they were the object's own methods,
// and the runner component that plays a frame task on an object that has no script host.
//
//   auto kids = GameObjectExtension::GetAllChildren(go);          // direct children only
//   GameObjectExtension::SetLayerRecursively(go, 9, 5);           // only objects now on layer 5
//   GameObjectExtension::StartCoroutineExt(go, Fade(go));         // a CoroutineBehaviour runs it
//
// Each StartCoroutineExt adds its own runner: two tasks on one object are two components, each
// removed when its own task ends. Destroying or deactivating the object stops the task with the
// runner (a deactivated object keeps the runner without its task).
#include <string_view>
#include <vector>

#include "core/callbacks.h"
#include "platform/scene/game_object.h"
#include "platform/scene/mono_behaviour.h"

namespace TorvikHot {

class CoroutineBehaviour : public engine::MonoBehaviour {
 public:
  // Runs the task as a nested task, then destroys this component (not its object).
  void Run(engine::Task task);
  // Calls the delegate now for the task, then as above.
  void Run(const EnumeratorDelegate& routine);
};

class GameObjectExtension {
 public:
  static std::vector<engine::GameObject*> GetAllChildren(const engine::GameObject* go);
  // Destroyed at the end of the frame, as every destruction.
  static void RemoveAllChildren(const engine::GameObject* go);
  // Destroys every object of the subtree (the object itself included) that carries a T.
  template <class T>
  static void RemoveChildrenWithComponent(engine::GameObject* go, bool includeInactive);
  // Throws std::invalid_argument for a layer name the layer table does not have.
  static void SetLayer(engine::GameObject* go, std::string_view layerName);
  // The object and every descendant, each before its children.
  static void SetLayerRecursively(engine::GameObject* go, int layer);
  // The same walk, changing only objects on `oldLayer`; the walk goes on below the others.
  static void SetLayerRecursively(engine::GameObject* go, int layer, int oldLayer);
  static CoroutineBehaviour* StartCoroutineExt(engine::GameObject* go, engine::Task task);
  static CoroutineBehaviour* StartCoroutineExt(engine::GameObject* go, const EnumeratorDelegate& routine);
  template <class T>
  static T* EnsureComponent(engine::GameObject* go) {
    if (T* found = go->GetComponent<T>()) return found;
    return go->AddComponent<T>();
  }
};

template <class T>
void GameObjectExtension::RemoveChildrenWithComponent(engine::GameObject* go, bool includeInactive) {
  if (go == nullptr) return;
  for (T* component : go->GetComponentsInChildren<T>(includeInactive))
    engine::Object::Destroy(component->gameObject());
}

}  // namespace TorvikHot
