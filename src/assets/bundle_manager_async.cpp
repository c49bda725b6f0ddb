// BundleManager: the loads that run as frame tasks, and scene loads.
#include "assets/bundle_manager.h"
#include "assets/safe_file_name.h"
#include "core/logger.h"
#include "platform/assets/resources.h"
#include "platform/core/format.h"
#include "platform/core/time.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_manager.h"

using engine::NextFrame;

// Nested tasks are awaited as named locals: temporaries inside a co_await expression do not live
// reliably across the suspension with g++ 12.

namespace {

double Now() { return engine::Time::realtimeSinceStartup(); }

// The old scene's assets that nothing references any more are released after a load.
engine::Task FreeUnusedAssets() { co_await engine::Resources::UnloadUnusedAssets(); }

}  // namespace

// ---- assets ----

engine::Coroutine BundleManager::PreLoadAsset(engine::MonoBehaviour* owner, std::string name,
                                              engine::AssetKind kind, Callback callback) {
  // Without an owner there is nothing to run the task on: the caller gets an empty coroutine and
  // the callback does not run.
  if (!owner) return {};
  return owner->StartCoroutine(LoadAssetAsync(std::move(name), kind, std::move(callback)));
}

engine::Task BundleManager::LoadAssetAsync(std::string name, engine::AssetKind kind, Callback callback) {
  auto entry = abFetcher_ ? abFetcher_->GetABIndexer(name) : nullptr;
  if (!entry) {
    Logger::LogError("No catalogued asset to load: " + name);
    co_return;
  }
  // On a cache hit the callback runs before the frame wait, so it may be called while the caller
  // is still starting the task.
  if (TryGetAsset(entry->name)) {
    if (callback) callback();
    co_await NextFrame{};
    co_return;
  }
  engine::Task bundleLoad = StartLoadAsync(entry->ab);
  co_await bundleLoad;
  // StartLoadAsync returns no result, so the cache tells whether it worked. The lookup has to
  // follow the await, since the map may change while the task is suspended.
  auto bundle = bundles_.find(entry->ab->bundle);
  if (bundle == bundles_.end()) {
    Logger::LogError("Cannot find bundle: " + entry->ab->bundle);
    co_return;
  }
  std::string path = entry->Asset();
  if (!TorvikHot::AssetsRes::IsSafeAssetPath(path)) {
    Logger::LogError("Refused the unsafe asset name \"" + path + "\" of bundle " + entry->ab->bundle);
    co_return;
  }
  auto request = bundle->second->LoadAssetAsync(path, kind);
  // The iterator is not used after this point: Clear or UnloadBundle may erase the entry while the
  // asset loads.
  co_await request;
  if (!request->asset()) {
    Logger::LogError("Failed to load asset " + path + " from " + entry->ab->bundle);
    co_return;
  }
  // If the same asset was cached during the wait, that one is kept, so later callers go on getting
  // the object already handed out.
  if (!TryGetAsset(entry->name)) bundleAssets_[entry->name] = request->asset();
  if (callback) callback();
  co_await NextFrame{};
}

// Starts a new chain: no names above and a cycle flag of its own, so a cycle found by one request
// does not stop another.
engine::Task BundleManager::StartLoadAsync(ABPtr ab) { return StartLoadAsync(std::move(ab), {}); }

// Loads the dependencies one after another, then the bundle, and reports only through bundles_.
// The chain is passed by value, so each nested task has its own list of names, while the copies
// share one cycle flag through the pointer. A cycle found deep down is thus seen by every task
// above it: if a needs b and b needs a, the inner a sets the flag, and then b and the outer a both
// return without loading.
engine::Task BundleManager::StartLoadAsync(ABPtr ab, LoadChain chain) {
  if (!ab) co_return;
  if (bundles_.count(ab->bundle)) {
    co_await NextFrame{};
    co_return;
  }
  for (const auto& above : chain.names) {
    if (TorvikHot::AssetsRes::EqualsIgnoreCase(above, ab->bundle)) {
      Logger::LogError("Dependency cycle at bundle " + ab->bundle + ": not loaded");
      *chain.cycle = true;
      co_return;
    }
  }
  // No matching pop is needed, as this list is the task's own copy and siblings do not see it.
  chain.names.push_back(ab->bundle);
  for (const auto& name : ab->dependencies) {
    ABPtr dependency = abFetcher_ ? abFetcher_->GetAbByBundle(name) : nullptr;
    // A dependency without a record ends this load, whereas one that has a record but fails to
    // load does not.
    if (!dependency) {
      Logger::LogError("Dependency bundle not exist: " + name);
      co_return;
    }
    engine::Task dependencyLoad = StartLoadAsync(dependency, chain);
    co_await dependencyLoad;
  }
  // A failed dependency does not stop the load, but no bundle of a cycle is loaded.
  if (*chain.cycle) co_return;
  if (bundles_.count(ab->bundle)) co_return;  // loaded synchronously while the dependencies loaded

  // One file load per bundle: a second task waits on the first one's request.
  std::shared_ptr<engine::AssetBundleCreateRequest> request;
  // Taken with no suspension between here and the start of the file load, so it names the cache
  // period the request belongs to.
  std::uint64_t generation = generation_;
  std::string file;  // empty while waiting on another task's load
  // A pending request from before a Clear(true) is not joined, because its result will be dropped.
  // A new load is started and takes over the entry.
  if (auto pending = pendingLoads_.find(ab->bundle);
      pending != pendingLoads_.end() && pending->second.generation == generation) {
    request = pending->second.request;
  } else {
    file = BundleFile(*ab);
    if (file.empty()) co_return;
    request = engine::AssetBundle::LoadFromFileAsync(file);
    pendingLoads_[ab->bundle] = {request, generation};
  }
  co_await request;
  // The request is compared because the entry may by now belong to a newer load started after
  // Clear(true). Erasing that one would let a third task open the same file again.
  if (auto pending = pendingLoads_.find(ab->bundle);
      pending != pendingLoads_.end() && pending->second.request == request)
    pendingLoads_.erase(pending);

  // Another task waiting on the same request may have resumed first and cached the bundle, or a
  // synchronous load may have done so during the wait. The cached one is kept.
  if (bundles_.count(ab->bundle)) co_return;
  if (generation != generation_) {
    // Everything was unloaded while the file loaded: the bundle belongs to a catalogue gone since.
    if (request->assetBundle()) request->assetBundle()->Unload(false);
    co_return;
  }
  if (!request->assetBundle()) {
    Logger::LogError("Failed to load the bundle file asynchronously: " + ab->bundle);
    // For a task that only waited, file is empty, so LoadFailed just tells the catalogue; removing
    // a damaged file is left to the task that started the load.
    LoadFailed(*ab, file, request->damaged());
    co_return;
  }
  CacheBundle(*ab, request->assetBundle());
  co_await NextFrame{};
}

// ---- single scene loads ----

engine::Coroutine BundleManager::LoadScene(engine::MonoBehaviour* owner, std::string sceneName,
                                           SceneCallback callback) {
  // The callback is still told false here, so a caller waiting for the scene hears of the failure
  // even though no task was started.
  if (!owner) {
    if (callback) callback(false);
    return {};
  }
  return owner->StartCoroutine(LoadSceneInBundle(owner, std::move(sceneName), std::move(callback)));
}

engine::Task BundleManager::LoadSceneInBundle(engine::MonoBehaviour* owner, std::string sceneName,
                                              SceneCallback callback) {
  (void)owner;  // the scene load runs as a nested task of this one, on the same host
  std::string fullName = sceneName + std::string(kSceneExtension);
  auto entry = abFetcher_ ? abFetcher_->GetABIndexer(fullName) : nullptr;
  Logger::Log(engine::Format("LoadSceneInBundle called, fullSceneName = {0}, null == indexer ? {1}", fullName,
                             entry ? "no" : "yes"));
  // A scene without a catalogue entry, looked up as "Login.unity" for "Login", is tried by its
  // plain name instead, with no bundle to load or unload.
  if (!entry) {
    engine::Task load = LoadLevelAsync(sceneName, std::move(callback));
    co_await load;
    co_return;
  }
  ABPtr ab = entry->ab;
  // This load is synchronous, dependencies included, so the frame waits for it; only the scene
  // load that follows is spread over frames.
  if (!GetBundle(ab)) {
    Logger::LogError("Failed to load scene: " + sceneName);
    if (callback) callback(false);
    co_await NextFrame{};
    co_return;
  }
  engine::Task load = LoadLevelAsync(entry->ShortName(), std::move(callback));
  co_await load;
  // Runs whether or not the scene opened, and after the callback. The bundle's dependencies stay
  // loaded.
  UnloadBundle(ab);
}

engine::Task BundleManager::LoadLevelAsync(std::string sceneName, SceneCallback callback) {
  Logger::Log(engine::Format("LoadLevelAsync start load scene : {0}, time = {1}", sceneName, Now()));
  auto operation = engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Single);
  bool loaded = false;
  if (operation) {
    co_await operation;
    // The end of the operation is not taken as proof: the scene must also be found by name. A null
    // operation leaves loaded false.
    loaded = engine::SceneManager::GetSceneByName(sceneName).IsValid();
  }
  if (!loaded) {
    Logger::LogError("Failed to load scene: " + sceneName);
    if (callback) callback(false);
    co_await NextFrame{};
    co_return;
  }
  // Called before unused assets are freed, so the caller does not wait for that clean-up.
  if (callback) callback(true);
  Logger::Log(engine::Format("LoadLevelAsync load scene : {0} finished, time = {1}", sceneName, Now()));
  engine::Task freeing = FreeUnusedAssets();
  co_await freeing;
}

// ---- additive scenes ----

engine::Coroutine BundleManager::LoadSceneAdd(engine::MonoBehaviour* owner, std::string sceneName,
                                              SceneStateCallback callback) {
  engine::Scene scene = engine::SceneManager::GetSceneByName(sceneName);
  engine::Scene active = engine::SceneManager::GetActiveScene();
  // A scene has an entry here once LoadLevelAsyncAdd has opened it, so this tells whether the
  // active scene was itself added that way.
  auto activeCache = sceneFastshot_.find(active.name());
  if (scene.IsValid() && scene.isLoaded()) {
    // The order matters: the old scene is put to rest while it is still active, then the active
    // scene changes, then the new one is woken.
    if (activeCache != sceneFastshot_.end()) activeCache->second->OnDeactiveScene(active);
    engine::SceneManager::SetActiveScene(scene);
    if (auto cache = sceneFastshot_.find(sceneName); cache != sceneFastshot_.end())
      cache->second->OnActiveScene(scene);
    if (callback) callback(SceneMgrUtils::kSceneActive);
    return {};
  }
  // An active scene without a cache is to be replaced, not returned to. Its roots are noted now
  // but destroyed only once the new scene is open, so a failed load leaves the old scene intact.
  if (activeCache == sceneFastshot_.end())
    for (auto* root : active.GetRootGameObjects()) lPendingDestroy_.emplace_back(root);
  if (!owner) {
    // The noted roots must be forgotten on every failure, or the next additive load that succeeds
    // could destroy objects of a scene that was meant to stay.
    lPendingDestroy_.clear();
    if (callback) callback(SceneMgrUtils::kSceneFailed);
    return {};
  }
  return owner->StartCoroutine(LoadSceneInBundleAdd(owner, std::move(sceneName), std::move(callback)));
}

engine::Task BundleManager::LoadSceneInBundleAdd(engine::MonoBehaviour* owner, std::string sceneName,
                                                 SceneStateCallback callback) {
  (void)owner;
  std::string fullName = sceneName + std::string(kSceneExtension);
  auto entry = abFetcher_ ? abFetcher_->GetABIndexer(fullName) : nullptr;
  Logger::Log(engine::Format("LoadSceneInBundle called, fullSceneName = {0}, null == indexer ? {1}", fullName,
                             entry ? "no" : "yes"));
  if (!entry) {
    engine::Task load = LoadLevelAsyncAdd(sceneName, std::move(callback));
    co_await load;
    co_return;
  }
  ABPtr ab = entry->ab;
  if (!GetBundle(ab)) {
    Logger::LogError("Failed to load scene: " + sceneName);
    lPendingDestroy_.clear();
    if (callback) callback(SceneMgrUtils::kSceneFailed);
    co_await NextFrame{};
    co_return;
  }
  engine::Task load = LoadLevelAsyncAdd(entry->ShortName(), std::move(callback));
  co_await load;
  UnloadBundle(ab);
}

engine::Task BundleManager::LoadLevelAsyncAdd(std::string sceneName, SceneStateCallback callback) {
  auto operation = engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Additive);
  if (operation) co_await operation;
  engine::Scene scene = engine::SceneManager::GetSceneByName(sceneName);
  // Read again after the wait, because the active scene may have changed while this one was
  // loading.
  engine::Scene active = engine::SceneManager::GetActiveScene();
  if (!operation || !scene.IsValid() || !scene.isLoaded()) {
    Logger::LogError("Failed to load scene: " + sceneName);
    lPendingDestroy_.clear();
    if (callback) callback(SceneMgrUtils::kSceneFailed);
    co_await NextFrame{};
    co_return;
  }
  // A scene with a cache is only deactivated, so LoadSceneAdd can switch back to it later. One
  // without a cache loses the roots noted before the load.
  if (auto activeCache = sceneFastshot_.find(active.name()); activeCache != sceneFastshot_.end()) {
    activeCache->second->OnDeactiveScene(active);
  } else {
    // A root that was destroyed while the scene loaded gives null and is skipped.
    for (auto& root : lPendingDestroy_)
      if (auto* object = root.get()) engine::Object::Destroy(object);
    lPendingDestroy_.clear();
  }
  // The callback is passed on here without being moved, because it is called once more below. An
  // entry that already exists for the name is kept.
  if (!sceneFastshot_.count(sceneName))
    sceneFastshot_[sceneName] = std::make_unique<SceneMgrUtils::SceneRootCache>(scene, callback);
  engine::SceneManager::SetActiveScene(scene);
  if (callback) callback(SceneMgrUtils::kSceneActive);
  engine::Task freeing = FreeUnusedAssets();
  co_await freeing;
}

// Called for every unloaded scene; those without a cache are ignored. The entry is taken out of
// the map before OnUnloadScene runs, so anything called from there finds the scene already
// forgotten and may change the map.
void BundleManager::OnSceneUnloaded(engine::Scene scene) {
  auto cache = sceneFastshot_.find(scene.name());
  if (cache == sceneFastshot_.end()) return;
  auto owned = std::move(cache->second);
  sceneFastshot_.erase(cache);
  owned->OnUnloadScene();
}

// The pointer is borrowed: it is valid until the scene is unloaded or the loader is reset.
const SceneMgrUtils::SceneRootCache* BundleManager::FindSceneRootCache(const std::string& sceneName) const {
  auto found = sceneFastshot_.find(sceneName);
  return found == sceneFastshot_.end() ? nullptr : found->second.get();
}
