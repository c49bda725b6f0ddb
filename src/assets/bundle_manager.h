#pragma once
// The one bundle loader: loads bundles from the local bundle folder or from inside the package,
// dependencies first, loads assets out of them by file name and keeps both in caches (names
// compared without letter case, nothing reference-counted). It knows bundles only through the
// current catalogue given to Initiate. Main thread only.
//
//   co_await BundleManager::Instance().Initiate(host, localManifest);   // start-up set in place
//   auto text = BundleManager::Instance().GetAsset<engine::TextAsset>("string_en.txt",
//   engine::AssetKind::Text); BundleManager::Instance().PreLoadAsset(host, "Main.prefab",
//   engine::AssetKind::Prefab, onLoaded); BundleManager::Instance().LoadScene(host, "Login",
//   TorvikHot::Callback<bool>::Bind(this, &Boot::OnLogin));
//
// What an asset of a loaded bundle refers to (a material's textures) and its bundle lacks is looked
// up in the bundles the catalogue lists as its dependencies (depth first), loading them when they
// are not yet loaded (bundle_manager_references.cpp).
//
// Names from a catalogue become file paths only when they are one safe file-name component; any
// other name is refused with an error line and never opened. A dependency cycle ends the load with
// an error line.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assets/ab.h"
#include "assets/ab_fetcher.h"
#include "assets/catalogue_text.h"
#include "assets/full_manifest.h"
#include "assets/scene_mgr_utils.h"
#include "assets/shaders_cache.h"
#include "core/callbacks.h"
#include "platform/assets/asset.h"
#include "platform/assets/asset_bundle.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/tasks/task.h"

class BundleManager {
 public:
  using Callback = TorvikHot::Callback<>;
  // Single scene loads report whether the scene is now open.
  using SceneCallback = TorvikHot::Callback<bool>;
  using SceneStateCallback = SceneMgrUtils::SceneStateCallback;

  // What the loader needs from the rest of the asset pipeline; each has a working default.
  struct Services {
    // File of a bundle in the local bundle folder (default: persistent data + "/lz4_spinenew/" + name).
    std::function<std::string(const std::string& bundle)> bundleToLocalFile;
    // The package catalogue (default: "assets/manifest_in" read from the package).
    std::function<std::shared_ptr<TorvikHot::AssetsRes::FullManifest>()> inpackManifest;
    // Frame task copying one bundle out of the package into the local folder; calls onSuccess with
    // the bundle name only after a successful copy (default: a web request of the package file).
    std::function<engine::Task(std::string bundle, TorvikHot::Callback<std::string> onSuccess)> runInpack;
    // Queues the background copy of a bundle that was read from the package (default: none).
    std::function<void(const std::string& bundle)> moveToLocal;
  };

  static BundleManager& Instance();
  static Services DefaultServices();
  // Replaces the services; an empty member keeps its default.
  void SetServices(Services services);
  const Services& services() const { return services_; }

  // --- catalogue, start-up set, caches ---

  // Frame task: unloads everything, makes the catalogue current and makes sure the start-up set
  // ("login", "global_p", "text" with their dependencies) is in it, copying it out of the package
  // when the catalogue cannot resolve it. A component that is the catalogue (the asset front door)
  // hands itself in without ownership, std::shared_ptr<ABFetcher>(std::shared_ptr<void>(), this),
  // and must be replaced by a new Initiate before it is destroyed.
  engine::Task Initiate(engine::MonoBehaviour* host, std::shared_ptr<ABFetcher> catalogue);
  // true: unloads every bundle (loaded objects stay usable) and empties both caches; false: empties
  // only the asset cache.
  void Clear(bool unloadBundles);
  const std::shared_ptr<ABFetcher>& catalogue() const { return abFetcher_; }

  ABPtr GetAB(std::string_view bundle) const;
  // Loaded with its dependencies when needed; null (logged) when it cannot be.
  std::shared_ptr<engine::AssetBundle> GetBundle(std::string_view bundle);
  std::shared_ptr<engine::AssetBundle> GetBundle(const ABPtr& ab);
  // Synchronous load, dependencies first; true once the bundle is in the bundle cache.
  bool StartLoad(const ABPtr& ab);
  bool IsBundleLoaded(std::string_view bundle) const;
  // Unloads a loaded bundle, keeping the objects loaded from it.
  void UnloadBundle(std::string_view bundle);
  void UnloadBundle(const ABPtr& ab);

  // An asset by file name with extension: from the asset cache (whatever type it was first loaded
  // as), else from its bundle (then cached), else, for a name the catalogue does not index, from
  // the built-in resources by the name without its last extension (not cached).
  std::shared_ptr<engine::Asset> GetAsset(std::string_view name, engine::AssetKind kind);
  std::shared_ptr<engine::Asset> GetAsset(const AB::ABIndexer& entry, engine::AssetKind kind);
  template <class T>
  std::shared_ptr<T> GetAsset(std::string_view name, engine::AssetKind kind) {
    return std::dynamic_pointer_cast<T>(GetAsset(name, kind));
  }
  // The cached asset of that key; loads nothing.
  std::shared_ptr<engine::Asset> TryGetAsset(std::string_view key) const;

  std::shared_ptr<engine::AssetBundle> GetShaderBundle();
  TorvikHot::AssetsRes::ShadersCache& GetShaderCache() { return shadersCache_; }

  static std::vector<std::string> GetDefaultBundles() { return {"login", "global_p", "text"}; }
  // The start-up set of the last Initiate, in the order its names were found.
  const std::vector<std::string>& GetDefaultAllBundles() const { return initBundles_; }
  // The names with the closure of their dependencies (each name followed by its dependencies,
  // depth first); none (logged) when a name or dependency has no record or the graph has a cycle.
  static std::optional<std::vector<std::string>> GetRelatedBundles(ABFetcher& catalogue,
                                                                   const std::vector<std::string>& names);

  // --- asynchronous loads and scenes ---

  // Runs LoadAssetAsync as a frame task of the owner.
  engine::Coroutine PreLoadAsset(engine::MonoBehaviour* owner, std::string name, engine::AssetKind kind,
                                 Callback callback);
  // Loads the asset's bundle (dependencies first) and the asset as frame tasks, caches the asset and
  // calls back; the caller takes it with GetAsset or TryGetAsset. No callback when it fails.
  engine::Task LoadAssetAsync(std::string name, engine::AssetKind kind, Callback callback);
  // A failed dependency does not stop the others nor the bundle itself. Never queues the
  // background copy.
  engine::Task StartLoadAsync(ABPtr ab);

  // Replaces the open scenes by the scene, loaded from its bundle (catalogue entry "<name>.unity",
  // bundle unloaded afterwards) or by its plain name. The callback always runs, with false when the
  // scene could not be loaded.
  engine::Coroutine LoadScene(engine::MonoBehaviour* owner, std::string sceneName, SceneCallback callback);
  engine::Task LoadSceneInBundle(engine::MonoBehaviour* owner, std::string sceneName, SceneCallback callback);
  engine::Task LoadLevelAsync(std::string sceneName, SceneCallback callback);

  // Switches to an additive scene, loading it when it is not open. The callback hears
  // SceneMgrUtils::kSceneActive now (or kSceneFailed), and later kSceneLeft / kSceneUnloaded.
  engine::Coroutine LoadSceneAdd(engine::MonoBehaviour* owner, std::string sceneName,
                                 SceneStateCallback callback);
  engine::Task LoadSceneInBundleAdd(engine::MonoBehaviour* owner, std::string sceneName,
                                    SceneStateCallback callback);
  engine::Task LoadLevelAsyncAdd(std::string sceneName, SceneStateCallback callback);

  // The engine's scene-unloaded notice.
  void OnSceneUnloaded(engine::Scene scene);
  const SceneMgrUtils::SceneRootCache* FindSceneRootCache(const std::string& sceneName) const;

  static constexpr std::string_view kSceneExtension = ".unity";

  // Forgets caches, catalogue, scene memories and services, and subscribes to the scene-unloaded
  // notice again (after the scene manager was reset).
  void ResetForTests();

 private:
  BundleManager();
  void Subscribe();
  // The reference loader of loaded bundles: `ref` from the catalogued dependencies of `from`.
  std::shared_ptr<engine::Asset> LoadFromDependencies(engine::AssetBundle& from, const std::string& ref);
  // `chain`: bundles being loaded further up, to stop at a cycle.
  bool StartLoad(const ABPtr& ab, std::vector<std::string>& chain);
  struct LoadChain {
    std::vector<std::string> names;                               // bundles being loaded further up
    std::shared_ptr<bool> cycle = std::make_shared<bool>(false);  // set for the whole chain at a cycle
  };
  engine::Task StartLoadAsync(ABPtr ab, LoadChain chain);
  // The file to open, or empty (logged, reported failed) when the record cannot be opened.
  std::string BundleFile(const AB& ab);
  void CacheBundle(const AB& ab, std::shared_ptr<engine::AssetBundle> bundle);
  // The catalogue forgets the bundle; a damaged file of the bundle folder is removed.
  void LoadFailed(const AB& ab, const std::string& file, bool damaged);

  template <class V>
  using NameMap = std::unordered_map<std::string, V, TorvikHot::AssetsRes::IgnoreCaseHash,
                                     TorvikHot::AssetsRes::IgnoreCaseEqual>;
  struct PendingLoad {
    std::shared_ptr<engine::AssetBundleCreateRequest> request;
    std::uint64_t generation = 0;
  };

  Services services_;
  std::shared_ptr<ABFetcher> abFetcher_;
  TorvikHot::AssetsRes::ShadersCache shadersCache_;
  NameMap<std::shared_ptr<engine::AssetBundle>> bundles_;
  NameMap<std::shared_ptr<engine::Asset>> bundleAssets_;
  NameMap<PendingLoad> pendingLoads_;  // asynchronous bundle loads in flight
  std::unordered_map<std::string, std::unique_ptr<SceneMgrUtils::SceneRootCache>> sceneFastshot_;
  std::vector<engine::Ref<engine::GameObject>> lPendingDestroy_;
  std::vector<std::string> initBundles_;
  std::uint64_t generation_ = 0;  // advanced by Clear(true): loads started before it are dropped
  std::uint64_t unloadedHandler_ = 0;
};
