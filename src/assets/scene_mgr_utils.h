#pragma once
// The memory of one additively loaded scene: which of its root objects were active, so that the
// client can switch between additive scenes by turning their roots off and on instead of
// reloading them. Its callback hears the scene-state codes below.
#include <functional>
#include <map>
#include <string>

#include "platform/scene/scene.h"

namespace SceneMgrUtils {

// Scene-state codes of additive scene loads.
inline constexpr int kSceneActive = 0;    // loaded (or already loaded) and now the active scene
inline constexpr int kSceneLeft = 1;      // its root objects were switched off
inline constexpr int kSceneUnloaded = 2;  // the engine unloaded it
inline constexpr int kSceneFailed = -1;   // the load found no such scene

using SceneStateCallback = std::function<void(int code)>;

struct SceneRootObjCache {
  int InstanceID = 0;
  bool IsActive = false;
};

class SceneRootCache {
 public:
  // Records every current root object of the scene and whether it is active.
  SceneRootCache(engine::Scene scene, SceneStateCallback callback);

  // For the cache's own scene: records each recorded root's state, switches it off, then tells the
  // callback kSceneLeft. Roots made after the cache are left alone.
  void OnDeactiveScene(engine::Scene scene);
  // For the cache's own scene: gives each recorded root its last recorded state.
  void OnActiveScene(engine::Scene scene);
  void OnUnloadScene();

  std::string SceneName;
  SceneStateCallback LoadCallback;
  std::map<int, SceneRootObjCache> rootObjs;  // by instance id
};

}  // namespace SceneMgrUtils
