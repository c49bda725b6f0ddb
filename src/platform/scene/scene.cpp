/*
 * Answers questions about a scene handle by looking up its record in SceneRuntime on every call.
 * Validity, name and build index work on a record in any state, while the loaded flag and the
 * roots need a loaded one.
 */
#include "platform/scene/scene.h"

#include "platform/scene/scene_runtime.h"

namespace engine {

bool Scene::IsValid() const {
  auto* s = SceneRuntime::SceneRecord(handle);
  return s && !s->closed;
}
bool Scene::isLoaded() const { return SceneRuntime::FindScene(handle) != nullptr; }

std::string Scene::name() const {
  auto* s = SceneRuntime::SceneRecord(handle);
  return s ? s->name : std::string();
}

int Scene::buildIndex() const {
  auto* s = SceneRuntime::SceneRecord(handle);
  return s ? s->buildIndex : -1;
}

int Scene::rootCount() const {
  auto* s = SceneRuntime::FindScene(handle);
  return s ? static_cast<int>(s->roots.size()) : 0;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  auto* s = SceneRuntime::FindScene(handle);
  // Returns a copy, so destroying a root does not disturb a caller's loop over the list.
  return s ? s->roots : std::vector<GameObject*>{};
}

}  // namespace engine
