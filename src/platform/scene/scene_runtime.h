#pragma once
// Engine-internal owner of every game object and scene and dispatcher of the lifecycle. Game code
// uses GameObject, MonoBehaviour, SceneManager and FrameLoop instead; tests reset it through
// testsupport::FrameDriver.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/mono_behaviour.h"

namespace engine {

class SceneRuntime {
 public:
  struct SceneData {
    int handle = 0;
    std::string name;
    int buildIndex = -1;
    bool loaded = true;   // false while a requested load has not run yet
    bool closed = false;  // unloaded; the record stays so handles still tell their name
    std::vector<GameObject*> roots;
  };

  // --- frame steps (FrameLoop) ---
  static void RunStarts();
  static void RunUpdates();
  static void RunLateUpdates();
  static void RunDeferredDestruction();
  static void BroadcastPause(bool paused);
  static void BroadcastFocus(bool focused);
  static void BroadcastQuit();

  // --- scenes (SceneManager) ---
  static SceneData* FindScene(int handle);          // open scenes only
  static const SceneData* SceneRecord(int handle);  // closed ones too
  static SceneData* FindSceneByName(const std::string& name);
  static std::vector<SceneData*> OpenScenes();  // loaded scenes in opening order, persistent one excluded
  static SceneData& CreateScene(std::string name, int buildIndex);
  // Destroys every root of the scene at once and closes it.
  static void CloseScene(int handle);
  static int activeScene();
  static void setActiveScene(int handle);
  static int persistentScene();  // "DontDestroyOnLoad", made on first use
  static void MoveToScene(GameObject* root, int handle);

  // --- objects ---
  static std::vector<GameObject*> AllObjects();
  static std::size_t ObjectCount();
  // Drops every object, task and scene without lifecycle notices and opens an empty active scene.
  static void Reset();

 private:
  friend class GameObject;
  friend class Component;
  friend class Behaviour;
  friend class Transform;
  friend class MonoBehaviour;

  static GameObject* Adopt(std::unique_ptr<GameObject> go);
  static void Register(Component* c);
  static void Unregister(Component* c);
  static void Activate(GameObject* root);    // root newly active in the hierarchy
  static void Deactivate(GameObject* root);  // root newly inactive in the hierarchy
  static void EnableBehaviour(Behaviour* b);
  static void DisableBehaviour(Behaviour* b);
  static void AwakeAndEnable(Component* c);
  static void QueueDestroy(Object* o);
  static void DestroyObjectNow(GameObject* go);
  static void DestroyComponentNow(Component* c);
  static void AddRoot(GameObject* go, int index = -1);
  static void RemoveRoot(GameObject* go);
  static void Free(GameObject* go);
  template <class F>
  static void ForEachActiveBehaviour(F&& f);
  static void RunFrameStep(FrameStep step);
};

}  // namespace engine
