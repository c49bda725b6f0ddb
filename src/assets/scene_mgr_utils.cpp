/*
 * Keeps the on/off state of a scene's root objects by instance id, so that a round of
 * OnDeactiveScene and OnActiveScene gives back the mix of active and inactive roots. Scenes are
 * matched by name, and calls for another scene do nothing.
 */
#include "assets/scene_mgr_utils.h"

#include "platform/scene/game_object.h"

namespace SceneMgrUtils {

SceneRootCache::SceneRootCache(engine::Scene scene, SceneStateCallback callback)
    : SceneName(scene.name()), LoadCallback(std::move(callback)) {
  for (auto* root : scene.GetRootGameObjects()) {
    int id = root->GetInstanceID();
    rootObjs[id] = {id, root->activeInHierarchy()};
  }
}

void SceneRootCache::OnDeactiveScene(engine::Scene scene) {
  if (scene.name() != SceneName) return;
  for (auto* root : scene.GetRootGameObjects()) {
    auto found = rootObjs.find(root->GetInstanceID());
    if (found == rootObjs.end()) continue;
    // Must be read before SetActive(false). A second call with no OnActiveScene between would
    // record the found roots as inactive, and they would then stay off.
    found->second.IsActive = root->activeSelf();
    root->SetActive(false);
  }
  if (LoadCallback) LoadCallback(kSceneLeft);
}

void SceneRootCache::OnActiveScene(engine::Scene scene) {
  if (scene.name() != SceneName) return;
  for (auto* root : scene.GetRootGameObjects()) {
    auto found = rootObjs.find(root->GetInstanceID());
    if (found != rootObjs.end()) root->SetActive(found->second.IsActive);
  }
}

void SceneRootCache::OnUnloadScene() {
  if (LoadCallback) LoadCallback(kSceneUnloaded);
}

}  // namespace SceneMgrUtils
