/*
 * Loads asset bundles synchronously, dependencies first, and takes assets out of them, caching
 * both by name. Initiate installs a catalogue and, when its records cannot resolve the start-up
 * names, copies those bundles out of the package through the replaceable services. GetAsset turns
 * a file name into a catalogue entry, StartLoad brings that entry's bundle into bundles_, and the
 * asset read from it goes into bundleAssets_. A bundle file that cannot be opened is reported to
 * the catalogue with BundleFailed. Clear(true) also advances generation_, which the frame-task
 * loads compare to notice that the caches were emptied under them.
 */
#include "assets/bundle_manager.h"

#include <algorithm>
#include <filesystem>

#include "assets/download_task.h"
#include "assets/safe_file_name.h"
#include "core/localization_manager.h"
#include "core/logger.h"
#include "platform/assets/package.h"
#include "platform/assets/resources.h"
#include "platform/core/application.h"
#include "platform/core/file_access.h"
#include "platform/core/format.h"
#include "platform/core/time.h"
#include "platform/net/web_request.h"
#include "platform/scene/scene_manager.h"

using TorvikHot::AssetsRes::FullManifest;
using TorvikHot::AssetsRes::IsSafeAssetPath;
using TorvikHot::AssetsRes::IsSafeFileName;
using TorvikHot::AssetsRes::ToLowerAscii;

namespace {

// Both slashes are needed because the path is built by plain concatenation: "login" becomes the
// persistent data path + "/lz4_spinenew/login". The name is not checked there, so BundleFile and
// DefaultRunInpack test it with IsSafeFileName before they ask for a path.
constexpr const char* kLocalFolder = "/lz4_spinenew/";
constexpr const char* kInpackManifestEntry = "assets/manifest_in";

double Now() { return engine::Time::realtimeSinceStartup(); }

std::string DefaultLocalFile(const std::string& bundle) {
  return engine::Application::persistentDataPath() + kLocalFolder + bundle;
}

// Null means that no package catalogue can be had, whether the package does not open, the entry is
// absent or its text does not parse. Parse exceptions stop here, so Initiate only has to test the
// pointer.
std::shared_ptr<FullManifest> DefaultInpackManifest() {
  auto package = engine::Package::Open(engine::Application::dataPath());
  if (!package) return nullptr;
  auto text = package->Read(kInpackManifestEntry);
  if (!text) {
    Logger::LogError("No package catalogue " + std::string(kInpackManifestEntry) + " in " + package->path());
    return nullptr;
  }
  try {
    return FullManifest::ReadFromString(*text);
  } catch (const std::exception& e) {
    Logger::LogError("Cannot read the package catalogue: " + std::string(e.what()));
    return nullptr;
  }
}

// The package file copied into the local folder by the bundle task's checked package copy.
engine::Task DefaultRunInpack(std::string bundle, TorvikHot::Callback<std::string> onSuccess) {
  // Must run before the name is moved into the copy task below. An unsafe name never reaches
  // bundleToLocalFile; the copy is given an empty target instead.
  std::string target =
      IsSafeFileName(bundle) ? BundleManager::Instance().services().bundleToLocalFile(bundle) : "";
  engine::Task copy =
      DownLoadTask::RunInpackTo(std::move(bundle), std::move(target), std::move(onSuccess), std::nullopt);
  co_await copy;
}

// Depth-first closure of one name; false (logged) at a missing record or a cycle.
bool AddRelated(ABFetcher& catalogue, const std::string& name, bool given, std::vector<std::string>& out,
                std::vector<std::string>& chain) {
  // The chain holds only the bundles between the given name and this one, so meeting a name again
  // here is a real cycle and not just a shared dependency. Without this test the recursion would
  // not end.
  for (const auto& above : chain) {
    if (TorvikHot::AssetsRes::EqualsIgnoreCase(above, name)) {
      Logger::LogError("Dependency cycle at bundle " + name);
      return false;
    }
  }
  ABPtr ab = catalogue.GetAbByBundle(name);
  if (!ab) {
    Logger::LogError((given ? "Failed to get related bundle: " : "Failed to get dependency bundle: ") + name);
    return false;
  }
  // The name goes in before its dependencies, and one reached by several ways is listed once. If
  // login needs global_p, the start-up names give login, global_p, text, and the later global_p
  // adds nothing.
  if (std::find(out.begin(), out.end(), ab->bundle) == out.end()) out.push_back(ab->bundle);
  chain.push_back(ab->bundle);
  for (const auto& dependency : ab->dependencies)
    if (!AddRelated(catalogue, dependency, false, out, chain)) return false;
  // Leaving the chain lets siblings share a dependency: if a needs b and c, and both need d, then
  // d must be gone from the chain when c is walked, or it would pass for a cycle. The failing
  // returns skip this because the whole walk is given up.
  chain.pop_back();
  return true;
}

// The localization tables sit below the asset pipeline; the loader hands itself in as their bundle
// source when the program starts.
[[maybe_unused]] const bool localizationSourceInstalled = [] {
  // Instance() is called only when a table is asked for, so installing this source during static
  // initialization does not construct the loader. An asset that is not a TextAsset comes back as
  // null from the cast in GetAsset.
  LocalizationManager::SetServices({.bundleText = [](const std::string& fileName) {
    return BundleManager::Instance().GetAsset<engine::TextAsset>(fileName, engine::AssetKind::Text);
  }});
  return true;
}();

}  // namespace

BundleManager& BundleManager::Instance() {
  static BundleManager instance;
  return instance;
}

BundleManager::BundleManager() : services_(DefaultServices()) { Subscribe(); }

// Both handlers capture this, which holds because the only instance is the function-local static
// of Instance(). The handler id is kept so that ResetForTests can remove the old subscription
// before it makes a new one.
void BundleManager::Subscribe() {
  unloadedHandler_ =
      engine::SceneManager::AddSceneUnloadedHandler([this](engine::Scene scene) { OnSceneUnloaded(scene); });
  engine::AssetBundle::SetReferenceLoader(
      [this](engine::AssetBundle& from, const std::string& ref) { return LoadFromDependencies(from, ref); });
}

BundleManager::Services BundleManager::DefaultServices() {
  Services s;
  s.bundleToLocalFile = DefaultLocalFile;
  s.inpackManifest = DefaultInpackManifest;
  s.runInpack = DefaultRunInpack;
  // Does nothing by default, so a bundle read from the package goes on being read from there until
  // a real service is set.
  s.moveToLocal = [](const std::string&) {};
  return s;
}

// Fills each empty member, so the rest of the class can call the services without testing them. An
// empty member goes back to the default even when an earlier call had set something else.
void BundleManager::SetServices(Services services) {
  Services defaults = DefaultServices();
  if (!services.bundleToLocalFile) services.bundleToLocalFile = defaults.bundleToLocalFile;
  if (!services.inpackManifest) services.inpackManifest = defaults.inpackManifest;
  if (!services.runInpack) services.runInpack = defaults.runInpack;
  if (!services.moveToLocal) services.moveToLocal = defaults.moveToLocal;
  services_ = std::move(services);
}

void BundleManager::ResetForTests() {
  // Goes first because it also advances generation_: a load still in flight then drops its bundle
  // instead of caching it after the reset.
  Clear(true);
  engine::SceneManager::RemoveHandler(unloadedHandler_);
  abFetcher_.reset();
  shadersCache_.shaders.clear();
  pendingLoads_.clear();
  sceneFastshot_.clear();
  lPendingDestroy_.clear();
  initBundles_.clear();
  services_ = DefaultServices();
  Subscribe();
}

// ---- start-up set ----

engine::Task BundleManager::Initiate(engine::MonoBehaviour* host, std::shared_ptr<ABFetcher> catalogue) {
  (void)host;  // the copies below run as nested tasks of the caller's task on that host
  Logger::Log(engine::Format("BundleManager Initiate. Time = {0}s", Now()));
  Logger::Log("BundleManager Initiate");
  // Runs before the catalogue is replaced, so that no bundle or asset cached under the old records
  // is served under the new ones, and loads still running are dropped by their generation.
  Clear(true);
  abFetcher_ = std::move(catalogue);
  initBundles_.clear();
  if (!abFetcher_) {
    Logger::LogError("BundleManager Initiate without a catalogue");
    co_return;
  }
  // Success means only that every name and dependency has a record. Whether the files exist is
  // found out later, when BundleFile looks for them.
  if (auto related = GetRelatedBundles(*abFetcher_, GetDefaultBundles())) {
    initBundles_ = std::move(*related);
  } else {
    Logger::Log(engine::Format("Start Load Inpack Bundles. Time = {0}s", Now()));
    Logger::LogWarning("Failed to load default bundles from in-storage.Switch to inpack.");
    std::shared_ptr<FullManifest> inpack = services_.inpackManifest();
    std::optional<std::vector<std::string>> fromPackage;
    if (inpack) fromPackage = GetRelatedBundles(*inpack, GetDefaultBundles());
    if (!fromPackage) {
      Logger::LogError("The start-up bundles are in neither the local nor the package catalogue");
      co_return;
    }
    initBundles_ = std::move(*fromPackage);
    // The whole set is reported failed before the first copy, so records the catalogue may still
    // have for part of it are not relied on. A bundle comes back through AddAB once its own copy
    // has succeeded.
    for (const auto& name : initBundles_) abFetcher_->BundleFailed(name);
    // The callbacks below add to the catalogue this run began with, even if abFetcher_ has been
    // replaced by the time a copy ends.
    std::shared_ptr<ABFetcher> current = abFetcher_;
    for (const auto& name : initBundles_) {
      Logger::Log(engine::Format("Start Load Bundle name = {0}. Time = {1}s", name, Now()));
      ABPtr ab = inpack->Get(name);
      if (!ab) {
        Logger::LogError("Failed to get inpack bundle: " + name);
        continue;
      }
      // Named locals: temporaries inside a co_await expression do not live reliably across it (g++ 12).
      auto onCopied = TorvikHot::Callback<std::string>::FromFunction([ab, current](std::string) {
        // Set before AddAB so that BundleFile opens the fresh copy in the local folder and not the
        // file in the package.
        ab->isInLocalPath = true;
        current->AddAB(ab);
      });
      engine::Task copy = services_.runInpack(ab->bundle, std::move(onCopied));
      co_await copy;
      Logger::Log(engine::Format("Load Bundle name = {0} Finished. Time = {1}s", name, Now()));
    }
    Logger::Log(engine::Format("Inpack Bundles Load Finished. Time = {0}s", Now()));
  }
  for (const auto& name : initBundles_) Logger::LogGreen("init bundle " + name);
}

std::optional<std::vector<std::string>> BundleManager::GetRelatedBundles(
    ABFetcher& catalogue, const std::vector<std::string>& names) {
  // One output list serves all the names, so dependencies they share appear once. The result is
  // all or nothing: a single unresolved name discards what was collected, and Initiate then turns
  // to the package for the complete set.
  std::vector<std::string> out;
  std::vector<std::string> chain;
  for (const auto& name : names)
    if (!AddRelated(catalogue, name, true, out, chain)) return std::nullopt;
  return out;
}

// ---- caches ----

void BundleManager::Clear(bool unloadBundles) {
  if (unloadBundles) {
    // Unload(false) releases the bundle but keeps the objects loaded from it, so scenes and
    // callers still holding them are not broken.
    for (auto& [name, bundle] : bundles_) bundle->Unload(false);
    bundles_.clear();
    // StartLoadAsync remembers this number when it starts a file load. If it was 3 then and is 4
    // when the file arrives, the bundle is unloaded instead of cached.
    ++generation_;
  }
  bundleAssets_.clear();
}

ABPtr BundleManager::GetAB(std::string_view bundle) const {
  return abFetcher_ ? abFetcher_->GetAbByBundle(bundle) : nullptr;
}

bool BundleManager::IsBundleLoaded(std::string_view bundle) const {
  return bundles_.count(std::string(bundle)) != 0;
}

std::shared_ptr<engine::AssetBundle> BundleManager::GetBundle(std::string_view bundle) {
  ABPtr ab = GetAB(bundle);
  if (!ab) {
    Logger::LogWarning("No bundle: " + std::string(bundle));
    return nullptr;
  }
  return GetBundle(ab);
}

std::shared_ptr<engine::AssetBundle> BundleManager::GetBundle(const ABPtr& ab) {
  if (!ab) return nullptr;
  // The result is not needed, since the lookup below gives null after a failed load.
  StartLoad(ab);
  auto found = bundles_.find(ab->bundle);
  return found == bundles_.end() ? nullptr : found->second;
}

bool BundleManager::StartLoad(const ABPtr& ab) {
  std::vector<std::string> chain;
  return StartLoad(ab, chain);
}

// Loads depth first, so a bundle is opened only after its dependencies are in bundles_. A
// dependency that is missing or fails stops this bundle too, unlike StartLoadAsync, which carries
// on after a failed dependency load. Dependencies loaded before the failure stay cached.
bool BundleManager::StartLoad(const ABPtr& ab, std::vector<std::string>& chain) {
  if (!ab) return false;
  // Comes before the cycle test and ends the recursion for shared dependencies: the second bundle
  // that needs d finds it already cached.
  if (bundles_.count(ab->bundle)) return true;
  for (const auto& above : chain) {
    if (TorvikHot::AssetsRes::EqualsIgnoreCase(above, ab->bundle)) {
      Logger::LogError("Dependency cycle at bundle " + ab->bundle + ": not loaded");
      return false;
    }
  }
  chain.push_back(ab->bundle);
  for (const auto& name : ab->dependencies) {
    ABPtr dependency = abFetcher_ ? abFetcher_->GetAbByBundle(name) : nullptr;
    if (!dependency) {
      Logger::LogError("Dependency bundle not exist: " + name);
      chain.pop_back();
      return false;
    }
    if (!StartLoad(dependency, chain)) {
      chain.pop_back();
      return false;
    }
  }
  // Each way out after the push must pop, because the callers further up share this one vector.
  chain.pop_back();

  std::string file = BundleFile(*ab);
  if (file.empty()) return false;
  std::shared_ptr<engine::AssetBundle> bundle;
  // Stays false unless the loader reports damage, and LoadFailed deletes a local file only when it
  // is true. A file that failed for another reason is kept.
  bool damaged = false;
  try {
    bundle = engine::AssetBundle::LoadFromFile(file, &damaged);
  } catch (const std::exception& e) {
    Logger::LogError("Failed to load the bundle file synchronously: " + file + "\nMessage=" + e.what());
  }
  // Reached both when the loader returned null and when it threw, so one path handles the two
  // kinds of failure.
  if (!bundle) {
    Logger::LogError("Failed to load the bundle file synchronously: " + file);
    LoadFailed(*ab, file, damaged);
    return false;
  }
  CacheBundle(*ab, std::move(bundle));
  // Only a bundle read out of the package is queued for copying, and only after it has loaded.
  if (!ab->isInLocalPath) services_.moveToLocal(ab->bundle);
  return true;
}

std::string BundleManager::BundleFile(const AB& ab) {
  if (!IsSafeFileName(ab.bundle)) {
    Logger::LogError("Refused to open the bundle with the unsafe name \"" + ab.bundle + "\"");
    if (abFetcher_) abFetcher_->BundleFailed(ab.bundle);
    return {};
  }
  // A path inside the package is not a file of its own, so the existence test below is only for
  // the local folder. A bundle absent from the package shows up when the load fails.
  if (!ab.isInLocalPath) return engine::Application::dataPath() + "!assets/" + ab.bundle;
  std::string file = services_.bundleToLocalFile(ab.bundle);
  // With an error code the test does not throw: a path that cannot be examined counts as missing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    Logger::LogError("Bundle does not exist: " + file);
    if (abFetcher_) abFetcher_->BundleFailed(ab.bundle);
    return {};
  }
  return file;
}

void BundleManager::LoadFailed(const AB& ab, const std::string& file, bool damaged) {
  // A damaged file of the bundle folder would fail the same way at every start: it goes, so that
  // the bundle is copied or fetched again. The package is never touched.
  if (damaged && ab.isInLocalPath && !file.empty()) {
    std::error_code ec;
    // remove returns false with no error when the file is already gone, and then nothing is
    // logged.
    if (std::filesystem::remove(file, ec)) Logger::LogError("Removed the damaged bundle file " + file);
    else if (ec) Logger::LogError("Cannot remove the damaged bundle file " + file + ": " + ec.message());
  }
  if (abFetcher_) abFetcher_->BundleFailed(ab.bundle);
}

void BundleManager::CacheBundle(const AB& ab, std::shared_ptr<engine::AssetBundle> bundle) {
  bundles_[ab.bundle] = std::move(bundle);
}

void BundleManager::UnloadBundle(std::string_view bundle) {
  if (ABPtr ab = GetAB(bundle)) UnloadBundle(ab);
}

// Only this bundle leaves the cache. Dependencies loaded for it stay in bundles_, and assets
// already taken from it stay in bundleAssets_ and can still be served.
void BundleManager::UnloadBundle(const ABPtr& ab) {
  if (!ab) return;
  auto found = bundles_.find(ab->bundle);
  if (found == bundles_.end()) return;
  found->second->Unload(false);
  bundles_.erase(found);
}

std::shared_ptr<engine::Asset> BundleManager::GetAsset(std::string_view name, engine::AssetKind kind) {
  auto entry = abFetcher_ ? abFetcher_->GetABIndexer(name) : nullptr;
  if (entry) return GetAsset(*entry, kind);
  std::string builtin(name);
  // Cuts only the last extension: "a.b.txt" becomes "a.b". A name whose only dot comes first, such
  // as ".txt", is left whole, as cutting it would leave an empty name.
  if (std::size_t dot = builtin.rfind('.'); dot != std::string::npos && dot != 0) builtin.resize(dot);
  auto asset = engine::Resources::Load(builtin, kind);
  if (!asset) Logger::LogWarning("Cannot load asset: " + std::string(name));
  return asset;
}

std::shared_ptr<engine::Asset> BundleManager::GetAsset(const AB::ABIndexer& entry, engine::AssetKind kind) {
  // The kind is not compared: the first load of a name decides the type that later calls get.
  if (auto cached = TryGetAsset(entry.name)) return cached;
  StartLoad(entry.ab);
  auto bundle = bundles_.find(entry.ab->bundle);
  if (bundle == bundles_.end()) {
    Logger::LogError("Cannot find bundle: " + entry.ab->bundle);
    return nullptr;
  }
  std::string path = entry.Asset();
  if (!IsSafeAssetPath(path)) {
    Logger::LogError("Refused the unsafe asset name \"" + path + "\" of bundle " + entry.ab->bundle);
    return nullptr;
  }
  auto asset = bundle->second->LoadAsset(path, kind);
  if (!asset) {
    Logger::LogError("Failed to load asset " + path + " from " + entry.ab->bundle);
    return nullptr;
  }
  bundleAssets_[entry.name] = asset;
  return asset;
}

std::shared_ptr<engine::Asset> BundleManager::TryGetAsset(std::string_view key) const {
  // An entry whose asset is no longer alive stays in the map until a later load overwrites it or
  // Clear empties the cache.
  auto found = bundleAssets_.find(std::string(key));
  // An asset released meanwhile (its data freed) counts as not cached.
  if (found == bundleAssets_.end() || !found->second->alive()) return nullptr;
  return found->second;
}

std::shared_ptr<engine::AssetBundle> BundleManager::GetShaderBundle() {
  // The name is not in GetDefaultBundles, so unless something else has loaded it already, the
  // first call loads it synchronously.
  return GetBundle(std::string_view("shaders"));
}
