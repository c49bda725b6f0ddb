#pragma once
// Scene loading by name, single or additive, now or on a later frame.
//
//   SceneManager::SetSceneSource([](const std::string& name) -> std::optional<std::string> {...});
//   SceneManager::SetBootSceneName("Boot");           // build index 0
//   auto op = SceneManager::LoadSceneAsync("Login");  // co_await op; or poll op->isDone()
//
// A single load destroys every object of the open scenes (not those kept with DontDestroyOnLoad)
// and closes those scenes (each with the unloaded notice) before the new scene's objects wake;
// the new scene becomes the active one. An additive load opens the scene beside the others and
// leaves the active scene as it is. Scene texts are object graphs (object_graph.h); their asset
// references go through the resolver set here.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/async_operation.h"
#include "platform/scene/object_graph.h"
#include "platform/scene/scene.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

class SceneManager {
 public:
  // Scene name -> scene text, or nullopt when there is no such scene.
  using SceneSource = std::function<std::optional<std::string>(const std::string& name)>;

  static void SetSceneSource(SceneSource source);
  static void SetAssetResolver(AssetResolver* resolver);  // not owned; may be null
  static void SetBootSceneName(std::string name);
  static const std::string& bootSceneName();

  // Loads at once when called outside a frame step; inside one (from Update, a task, a message)
  // the load runs at the start of the next frame and the returned scene is valid but not loaded
  // until then, because the caller may be one of the objects a single load destroys.
  // Invalid Scene (logged) when the scene cannot be found or parsed.
  static Scene LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  static Scene LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  // Loads at the start of the next frame; the operation completes then. Null (logged) when the
  // scene source has no such scene.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  // Closes an open scene on the next frame (its objects destroyed). Null (logged) when it is not
  // open or is the last open scene.
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene scene);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

  static Scene GetActiveScene();
  static bool SetActiveScene(Scene scene);
  static Scene GetSceneByName(const std::string& name);  // invalid when not open
  static int sceneCount();
  static Scene GetSceneAt(int index);

  static std::uint64_t AddSceneLoadedHandler(std::function<void(Scene, LoadSceneMode)> handler);
  static std::uint64_t AddSceneUnloadedHandler(std::function<void(Scene)> handler);
  static void RemoveHandler(std::uint64_t id);

  // Frame loop: finishes the loads and unloads requested before this frame.
  static void CompletePendingLoads();
  // Forgets source, resolver, boot name, handlers and pending work (tests).
  static void Reset();
};

}  // namespace engine
