/*
 * Loads and closes scenes by name on top of SceneRuntime, which holds the scene records and their
 * objects. A load either runs at once through Apply, or Queue makes an unloaded record and a work
 * item that CompletePendingLoads later passes to Apply; unloads wait in the same list. Apply
 * fetches and parses the text, closes the other scenes for a single load, builds the objects and
 * then calls the loaded handlers. Source, resolver, boot name, handlers and waiting work sit in
 * one shared State.
 */
#include "platform/scene/scene_manager.h"

#include <vector>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/scene/scene_runtime.h"

namespace engine {
namespace {

struct PendingWork {
  bool unload = false;
  std::string name;
  LoadSceneMode mode = LoadSceneMode::Single;
  int handle = 0;  // the scene record to fill or to close
  // Null when LoadScene queued the work, since its caller gets just the scene handle.
  std::shared_ptr<AsyncOperation> op;
};

struct LoadedHandler {
  std::uint64_t id;
  std::function<void(Scene, LoadSceneMode)> run;
};
struct UnloadedHandler {
  std::uint64_t id;
  std::function<void(Scene)> run;
};

struct State {
  SceneManager::SceneSource source;
  AssetResolver* resolver = nullptr;
  std::string bootName;
  std::vector<PendingWork> pending;
  std::vector<LoadedHandler> loaded;
  std::vector<UnloadedHandler> unloaded;
  // Both handler lists draw from this counter, so an id names one handler and RemoveHandler can
  // try both lists.
  std::uint64_t nextId = 1;
};

State& state() {
  static auto* s = new State();  // lives to process exit
  return *s;
}

void NotifyUnloaded(Scene scene) {
  // Walks a copy, because a handler may add or remove handlers while it runs. One removed during
  // the walk is still called this time.
  auto handlers = state().unloaded;
  for (auto& h : handlers) h.run(scene);
}

void Close(int handle) {
  // Closed before the notice goes out, so handlers see an invalid scene whose name can still be
  // read from its record.
  SceneRuntime::CloseScene(handle);
  NotifyUnloaded(Scene{handle});
}

std::optional<std::string> SceneText(const std::string& name) {
  auto& s = state();
  // Calling an empty std::function would throw.
  if (!s.source) return std::nullopt;
  return s.source(name);
}

void LogMissing(const std::string& name) {
  Debug::LogError("Scene '" + name +
                  "' couldn't be loaded because it has not been added to the build settings or the "
                  "AssetBundle has not been loaded.");
}

// Without the empty check, a nameless scene would count as the boot scene while no boot name is
// set.
int BuildIndexOf(const std::string& name) { return name == state().bootName && !name.empty() ? 0 : -1; }

// Fills a scene record (made now or at request time) with the scene's objects.
Scene Apply(const std::string& name, LoadSceneMode mode, int handle) {
  // A queued load asks the source again here, so it uses the text available at load time and not
  // the one seen at the request.
  auto text = SceneText(name);
  if (!text) LogMissing(name);
  auto graph = text ? ObjectGraph::Parse(*text, name) : nullptr;
  // Text and graph are checked before any scene is closed, so a failed load leaves the open scenes
  // as they were. A record made at request time is closed, which turns its handle invalid.
  if (!graph) {
    if (handle) SceneRuntime::CloseScene(handle);
    return {};
  }
  if (mode == LoadSceneMode::Single)
    for (auto* open : SceneRuntime::OpenScenes())
      if (open->handle != handle) Close(open->handle);
  if (!handle) handle = SceneRuntime::CreateScene(name, BuildIndexOf(name)).handle;
  // The closes above run OnDestroy code and unloaded handlers, so the record is looked up afresh
  // and the load stops if it is gone or closed.
  auto* record = SceneRuntime::SceneRecord(handle);
  if (!record || record->closed) return {};
  // Must come before the steps below: setActiveScene ignores a scene that is not loaded.
  const_cast<SceneRuntime::SceneData*>(record)->loaded = true;
  Scene scene{handle};
  // Made active before its objects exist, because Adopt puts new objects in the active scene and
  // Awake code may create some.
  if (mode == LoadSceneMode::Single) SceneRuntime::setActiveScene(handle);
  InstantiateRoots(*graph, scene, state().resolver);
  auto handlers = state().loaded;
  for (auto& h : handlers) h.run(scene, mode);
  return scene;
}

// A load that runs at the start of the next frame; its scene handle exists (not loaded) until then.
Scene Queue(const std::string& name, LoadSceneMode mode, std::shared_ptr<AsyncOperation> op) {
  auto& record = SceneRuntime::CreateScene(name, BuildIndexOf(name));
  // Hides the scene from FindScene and OpenScenes until Apply sets the flag. IsValid is true
  // meanwhile, as it tests only for a closed record.
  record.loaded = false;
  state().pending.push_back({false, name, mode, record.handle, std::move(op)});
  return Scene{record.handle};
}

const std::string* NameOfIndex(int buildIndex) {
  // Index 0 is the only one that maps to a name, and only once a boot name is set. Index 1, for
  // example, is logged and gives null, which callers turn into an invalid scene or a null
  // operation.
  if (buildIndex != 0 || state().bootName.empty()) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
    return nullptr;
  }
  return &state().bootName;
}

}  // namespace

void SceneManager::SetSceneSource(SceneSource source) { state().source = std::move(source); }
void SceneManager::SetAssetResolver(AssetResolver* resolver) { state().resolver = resolver; }
void SceneManager::SetBootSceneName(std::string name) { state().bootName = std::move(name); }
const std::string& SceneManager::bootSceneName() { return state().bootName; }

Scene SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  // Handle 0 tells Apply that no record exists yet; real handles start at 1.
  if (!Time::inFrame()) return Apply(name, mode, 0);
  // Inside a frame the caller may belong to a scene this load destroys: wait for the next frame.
  if (!SceneText(name)) {
    // A missing scene is reported to the caller at once. Text that does not parse shows up only in
    // Apply on the next frame, when the returned handle turns invalid.
    LogMissing(name);
    return {};
  }
  return Queue(name, mode, nullptr);
}

Scene SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  const std::string* name = NameOfIndex(buildIndex);
  return name ? LoadScene(*name, mode) : Scene{};
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  if (!SceneText(name)) {
    LogMissing(name);
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  // Queued even outside a frame, unlike LoadScene, so the caller has the operation in hand before
  // it completes.
  Queue(name, mode, op);
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  const std::string* name = NameOfIndex(buildIndex);
  return name ? LoadSceneAsync(*name, mode) : nullptr;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene scene) {
  // The persistent scene holds the objects that must outlive scene changes, so it cannot be
  // unloaded.
  if (!scene.IsValid() || scene.handle == SceneRuntime::persistentScene()) {
    Debug::LogError("Scene to unload is invalid");
    return nullptr;
  }
  if (SceneRuntime::OpenScenes().size() <= 1) {
    Debug::LogError("Unloading the last loaded scene " + scene.name() + " is not supported.");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  state().pending.push_back({true, scene.name(), LoadSceneMode::Single, scene.handle, op});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
  // An unknown name gives handle 0, which the other overload logs and refuses.
  return UnloadSceneAsync(GetSceneByName(name));
}

Scene SceneManager::GetActiveScene() { return Scene{SceneRuntime::activeScene()}; }

bool SceneManager::SetActiveScene(Scene scene) {
  if (!scene.IsValid() || scene.handle == SceneRuntime::persistentScene()) return false;
  SceneRuntime::setActiveScene(scene.handle);
  return true;
}

Scene SceneManager::GetSceneByName(const std::string& name) {
  auto* s = SceneRuntime::FindSceneByName(name);
  return s ? Scene{s->handle} : Scene{};
}

int SceneManager::sceneCount() { return static_cast<int>(SceneRuntime::OpenScenes().size()); }

Scene SceneManager::GetSceneAt(int index) {
  // Positions follow the order in which the scene records were created, with the persistent scene
  // left out.
  auto open = SceneRuntime::OpenScenes();
  if (index < 0 || index >= static_cast<int>(open.size())) return {};
  return Scene{open[static_cast<std::size_t>(index)]->handle};
}

std::uint64_t SceneManager::AddSceneLoadedHandler(std::function<void(Scene, LoadSceneMode)> handler) {
  auto id = state().nextId++;
  state().loaded.push_back({id, std::move(handler)});
  return id;
}

std::uint64_t SceneManager::AddSceneUnloadedHandler(std::function<void(Scene)> handler) {
  auto id = state().nextId++;
  state().unloaded.push_back({id, std::move(handler)});
  return id;
}

void SceneManager::RemoveHandler(std::uint64_t id) {
  std::erase_if(state().loaded, [id](const auto& h) { return h.id == id; });
  std::erase_if(state().unloaded, [id](const auto& h) { return h.id == id; });
}

void SceneManager::CompletePendingLoads() {
  // Taken out of the state first, so work requested by handlers or waking components waits for the
  // next call.
  auto work = std::move(state().pending);
  state().pending.clear();
  for (auto& w : work) {
    if (w.unload) {
      // The scene may be closed already, by a second unload request or a single load earlier in
      // the batch; skipping it avoids a repeated unloaded notice.
      if (Scene{w.handle}.IsValid()) Close(w.handle);
    } else {
      Apply(w.name, w.mode, w.handle);
    }
    // Completes even if the load failed or the unload was skipped, so code waiting on it goes on.
    // Completion means handled, not succeeded.
    if (w.op) w.op->Complete();
  }
}

// Leaves the scenes and objects alone; those belong to SceneRuntime, which has its own Reset.
void SceneManager::Reset() { state() = State{}; }

}  // namespace engine
