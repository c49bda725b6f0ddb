/*
 * Resolves bundle names to places, keeps the local catalogue and fills the registries. InitPaths
 * fixes the folder and package address once and loads the local catalogue; the getters that need
 * these call it first. AddAB checks a record, replaces an older one of the same name, indexes its
 * assets and retries the images that waited for a texture. Failure runs the other way: CheckABHash
 * hands a bad file to BundleFailed, which unloads the bundle and has ForgetInManifest change the
 * catalogue and its file. Paths and catalogues are static and outlive a component; the registries
 * belong to it.
 */
#include "assets/res_manager.h"

#include <algorithm>
#include <filesystem>

#include "assets/bundle_manager.h"
#include "assets/bundle_mover.h"
#include "assets/catalogue_writer.h"
#include "assets/safe_file_name.h"
#include "core/base_define.h"
#include "core/logger.h"
#include "core/lua_manager.h"
#include "network/tracker.h"
#include "platform/codec/digest.h"
#include "platform/core/application.h"
#include "platform/core/file_access.h"
#include "platform/core/log.h"
#include "platform/scene/type_registry.h"

using TorvikHot::AssetsRes::IsSafeFileName;

namespace {

// The roots of the local-only set: LoadManifest leaves these and everything they depend on out of
// a catalogue derived from the package.
constexpr std::string_view kLocalOnlyBundles[] = {"city", "towerdefence", "bigmap"};

std::string LocalFolderForPlatform() {
  using engine::Application;
  using engine::RuntimePlatform;
  switch (Application::platform()) {
    case RuntimePlatform::Android:
      return Application::persistentDataPath() + "/" + ResManager::BundleFolderName + "/";
    default: {
      // The package data folder; here the package is one archive file, so the folder that holds it.
      std::filesystem::path data(Application::dataPath());
      std::error_code ec;
      if (std::filesystem::is_regular_file(data, ec)) data = data.parent_path();
      return data.string() + "/" + ResManager::BundleFolderName + "/";
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- paths and catalogues

std::string ResManager::JoinSafe(const std::string& base, std::string_view bundleName) {
  // A refused name gives an empty text, never the bare folder, so callers can test for empty
  // before touching a file.
  if (!IsSafeFileName(bundleName)) {
    Logger::LogError("Refused unsafe bundle name: " + std::string(bundleName));
    return {};
  }
  return base + std::string(bundleName);
}

void ResManager::InitPaths() {
  // The folder doubles as the "set up" mark. It is set before the catalogue is read, so calls back
  // into the getters during set-up return here and do not recurse.
  if (localResPath_) return;
  localResPath_ = LocalFolderForPlatform();
  std::string error;
  if (!engine::CreatePrivateFolders(*localResPath_, error))
    Logger::LogError("Cannot create the bundle folder " + *localResPath_ + ": " + error);
  // Set before LoadManifest, which may throw: the package address is then still there for later
  // calls, which do not repeat the set-up.
  inpackBundlePath_ = "jar:file://" + engine::Application::dataPath() + "!/assets/";
  LoadManifest();
  // Bundles copied out of the package during an earlier run become local ones now.
  BundleMover::Init();
}

void ResManager::LoadManifest() {
  const std::string path = *localResPath_ + ManifestName;
  // Emptied first, so a read or check that throws leaves no catalogue rather than an old one.
  manifest_.reset();
  if (auto local = FullManifest::Read(path)) {
    local->Validate(*localResPath_);
    manifest_ = std::move(local);
    return;
  }
  Logger::Log("No manifest found: " + path);
  // A copy, because the removal below must not reach the package catalogue. Without one the local
  // catalogue starts empty.
  auto derived = inpackManifest_ ? inpackManifest_->Copy() : std::make_shared<FullManifest>();
  localOnlyBundleDependencies_.clear();
  localOnlySet_.clear();
  for (auto bundle : kLocalOnlyBundles) ReadDependency(*derived, std::string(bundle));
  // One pass over the catalogue however many bundles the set holds.
  std::unordered_set<const AB*> drop;
  // Records are matched by address, so the set must come from derived itself. Names without a
  // record there are skipped.
  for (const auto& bundle : localOnlyBundleDependencies_)
    if (ABPtr record = derived->Get(bundle)) drop.insert(record.get());
  derived->RemoveWhere([&](const ABPtr& ab) { return drop.count(ab.get()) != 0; });
  manifest_ = std::move(derived);
}

namespace {

// Passes lookups and additions to the local catalogue it was made with, which it keeps alive, and
// sends failures to forget_.
class StartupCatalogueImpl : public ABFetcher {
 public:
  explicit StartupCatalogueImpl(std::shared_ptr<TorvikHot::AssetsRes::FullManifest> local)
      : local_(std::move(local)) {}
  ABPtr GetAbByBundle(std::string_view bundle) override { return local_->GetAbByBundle(bundle); }
  std::shared_ptr<const AB::ABIndexer> GetABIndexer(std::string_view asset) override {
    return local_->GetABIndexer(asset);
  }
  void AddAB(ABPtr ab) override { local_->AddAB(std::move(ab)); }
  void BundleFailed(std::string_view bundle) override { forget_(std::string(bundle)); }

  std::function<void(const std::string&)> forget_;

 private:
  std::shared_ptr<TorvikHot::AssetsRes::FullManifest> local_;
};

}  // namespace

// Gives null when there is no local catalogue, as after a "manifest_" that could not be read.
std::shared_ptr<ABFetcher> ResManager::StartupCatalogue() {
  ManifestPtr local = GetManifest();
  if (!local) return nullptr;
  auto catalogue = std::make_shared<StartupCatalogueImpl>(local);
  // A first start has no "manifest_" and makes none here: its absence is what marks a first start.
  catalogue->forget_ = [](const std::string& bundle) {
    Logger::LogWarning("Delete bundle in manifest: " + bundle);
    ForgetInManifest(bundle, true);
  };
  return catalogue;
}

// The record leaves the catalogue in memory in either case; onlyWhenSaved decides just whether a
// missing file may be created.
void ResManager::ForgetInManifest(const std::string& bundle, bool onlyWhenSaved) {
  auto local = GetManifest();
  if (!local) return;
  local->Remove(bundle);
  std::error_code ec;
  if (onlyWhenSaved && !std::filesystem::is_regular_file(ManifestPath(), ec)) return;
  // At once, after whatever the opening update's writer still has, so that the writes keep their order.
  TorvikHot::AssetsRes::CatalogueWriter::WaitIdle();
  local->WriteTo(ManifestPath());
}

void ResManager::ReadDependency(const FullManifest& catalogue, const std::string& bundle) {
  // Depth-first in each record's order; a name already in the set ends the walk (cycles too).
  std::vector<std::string> stack{bundle};
  while (!stack.empty()) {
    std::string name = std::move(stack.back());
    stack.pop_back();
    // Entered before its dependencies are looked at, which is what stops a cycle such as a needing
    // b and b needing a.
    if (!localOnlySet_.insert(name).second) continue;
    localOnlyBundleDependencies_.push_back(name);
    // A name without a record stays in the set but leads no further.
    ABPtr record = catalogue.Get(name);
    if (!record) continue;
    // Pushed in reverse because the stack gives back the last one first: for a with dependencies
    // b, c the order found is a, b, what b needs, then c.
    for (auto it = record->dependencies.rbegin(); it != record->dependencies.rend(); ++it)
      stack.push_back(*it);
  }
}

std::string ResManager::BundleToLocalFile(std::string_view bundleName) {
  InitPaths();
  return JoinSafe(*localResPath_, bundleName);
}

std::string ResManager::BundleToInpackUrl(std::string_view bundleName) {
  InitPaths();
  return JoinSafe(*inpackBundlePath_, bundleName);
}

std::string ResManager::BundleToRemoteUrl(std::string_view bundleName) {
  // Tested here first, so an unsafe name is refused without asking for the server address.
  if (!IsSafeFileName(bundleName)) return JoinSafe({}, bundleName);
  return JoinSafe(BaseDefine::SERVER_CDN_URL(), bundleName);
}

std::string ResManager::ManifestPath() {
  InitPaths();
  return *localResPath_ + ManifestName;
}

ResManager::ManifestPtr ResManager::GetManifest() {
  InitPaths();
  return manifest_;
}

ResManager::ManifestPtr ResManager::GetInpackManifest() {
  InitPaths();
  return inpackManifest_;
}

std::optional<std::string> ResManager::GetInpackHash(std::string_view bundleName) {
  // Does not run the path set-up; before a package catalogue is set there is no hash to give.
  if (!inpackManifest_) return std::nullopt;
  ABPtr record = inpackManifest_->Get(bundleName);
  if (!record) return std::nullopt;
  return record->hash;
}

// The match is exact in case, unlike the registries, and the set is filled only when LoadManifest
// derives a catalogue.
bool ResManager::IsBundleLocalOnly(std::string_view bundleName) {
  return localOnlySet_.count(std::string(bundleName)) != 0;
}

MyManifest::Item ResManager::GenSimpleManifestItem() { return MyManifest::Item(SimpleManifestName, 0, 7); }

void ResManager::ResetStatic() {
  // Without this value the next InitPaths runs in full again.
  localResPath_.reset();
  inpackBundlePath_.reset();
  manifest_.reset();
  inpackManifest_.reset();
}

void ResManager::ResetForTests() {
  ResetStatic();
  SetOpeningUpdater(nullptr);
  localOnlyBundleDependencies_.clear();
  localOnlySet_.clear();
}

// ---------------------------------------------------------------- component

ResManager::~ResManager() {
  // Clears the pointer only when it still names this object, so the late end of an old component
  // leaves a newer one in place.
  if (instance_ == this) instance_ = nullptr;
}

void ResManager::OnDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

// ---------------------------------------------------------------- registries

ABPtr ResManager::GetAbByBundle(std::string_view bundle) {
  if (bundle.empty()) return nullptr;
  auto found = bundlesMap_.find(std::string(bundle));
  return found == bundlesMap_.end() ? nullptr : found->second;
}

std::shared_ptr<const AB::ABIndexer> ResManager::GetABIndexer(std::string_view name) {
  if (name.empty()) return nullptr;
  auto found = assetsMap_.find(std::string(name));
  return found == assetsMap_.end() ? nullptr : found->second;
}

void ResManager::RemoveAB(const std::string& bundle) {
  auto found = bundlesMap_.find(bundle);
  if (found == bundlesMap_.end()) return;
  // Holds the record through the loop, since the map may have had the last reference.
  ABPtr old = found->second;
  bundlesMap_.erase(found);
  for (const auto& asset : old->assets) {
    auto key = assetsMap_.find(AB::ABIndexer(asset, old).name);
    // Another bundle may have taken over this asset name since; its entry must stay.
    if (key != assetsMap_.end() && key->second->ab == old) assetsMap_.erase(key);
  }
}

// Refuses a null record or one with an unsafe bundle name whole, while an unsafe asset name costs
// only that asset.
void ResManager::AddAB(ABPtr ab) {
  if (!ab) return;
  if (std::string unsafe = ab->FindUnsafeBundleName(); !unsafe.empty()) {
    Logger::LogError("Refused bundle record: " + unsafe);
    return;
  }
  if (bundlesMap_.count(ab->bundle)) {
    Logger::LogWarning("The bundle is already exist. Overwrite it: " + ab->bundle);
    // Removes the old record's assets too, so names the new record no longer lists do not linger.
    RemoveAB(ab->bundle);
  }
  bundlesMap_[ab->bundle] = ab;
  // A script bundle goes to the script manager and is not indexed by asset, so no waiting image
  // can gain from it either.
  if (FullManifest::IsLuaBundle(ab->bundle)) {
    LuaManager::Instance().LoadLuaBundle(ab->bundle);
    return;
  }
  for (const auto& asset : ab->assets) {
    auto indexer = std::make_shared<const AB::ABIndexer>(asset, ab);
    if (!IsSafeFileName(indexer->name) || !TorvikHot::AssetsRes::IsSafeAssetPath(indexer->Asset())) {
      Logger::LogError("Refused unsafe asset name \"" + std::string(asset) + "\" of bundle " + ab->bundle);
      continue;
    }
    auto found = assetsMap_.find(indexer->name);
    if (found != assetsMap_.end()) {
      Logger::LogError("Asset name conflicts: " + indexer->name +
                       ". The bundles: " + found->second->ab->bundle + " and " + ab->bundle);
      // The bundle registered last wins the name; the key keeps the spelling it was first stored
      // with.
      found->second = std::move(indexer);
    } else {
      // Copied out first, so the key does not depend on the indexer that is moved in the same
      // call.
      std::string key = indexer->name;
      assetsMap_.emplace(std::move(key), std::move(indexer));
    }
  }
  RefreshMissingTexInfos();
}

void ResManager::BundleFailed(std::string_view bundle) {
  // Copied, so the name stays valid even if the view points into a record dropped below.
  const std::string name(bundle);
  Logger::LogWarning("Delete bundle in manifest: " + name);
  BundleManager::Instance().UnloadBundle(name);
  bundlesMap_.erase(name);
  // With false the file is written even when none existed before.
  ForgetInManifest(name, false);
}

void ResManager::CheckABHash(std::string_view bundle) {
  const std::string name(bundle);
  auto local = GetManifest();
  ABPtr record = local ? local->Get(name) : nullptr;
  // Stays empty without a record, so a file the catalogue does not know is left alone.
  const std::string file = record ? BundleToLocalFile(name) : std::string();
  std::error_code ec;
  if (!record || file.empty() || !std::filesystem::is_regular_file(file, ec)) {
    Logger::Log("CheckABHash No need to check bundle = " + name);
    return;
  }
  // A record without a hash cannot pass: its file is treated like one whose digest differs.
  if (record->hash && engine::Md5HexOfFile(file) == *record->hash) {
    Logger::Log("CheckABHash check passed bundle = " + name);
    return;
  }
  Logger::Log("CheckABHash check failed bundle = " + name);
  std::string address;
  // The address is only for the report. When it cannot be made, the report goes out with an empty
  // one and the clean-up still runs.
  try {
    address = BundleToRemoteUrl(name);
  } catch (const std::runtime_error& e) {
    Logger::LogWarning(std::string("CheckABHash without content server: ") + e.what());
  }
  Tracker::PostAppsFlyerData("BundleDownloadError_Delete", address);
  BundleFailed(name);
  // Deleted last, after the bundle is unloaded and forgotten; a failed delete is ignored.
  std::filesystem::remove(file, ec);
}

ImageResPtr ResManager::GetImage(std::string_view resName) const {
  if (resName.empty()) return nullptr;
  auto found = imagesMap_.find(std::string(resName));
  return found == imagesMap_.end() ? nullptr : found->second;
}

void ResManager::ClearRegistries() {
  atlases_.clear();
  if (atlasHolder_) engine::Object::Destroy(atlasHolder_.get());
  atlasHolder_ = nullptr;
  bundlesMap_.clear();
  assetsMap_.clear();
  imagesMap_.clear();
  // Without a list RefreshMissingTexInfos does nothing, so bundles added before InitiateImageRes
  // cause no image work.
  missingTexInfos_.reset();
}

void ResManager::InitiateImageRes(const std::vector<TexInfo>& images) {
  imagesMap_.clear();
  // Must exist before the loop, because ProcssTexInfo appends to it without a test.
  missingTexInfos_.emplace();
  for (const auto& info : images) ProcssTexInfo(info);
}

void ResManager::AddImage(const std::string& key, ImageResPtr image) {
  // For a name already held the new image replaces the old one, and both are logged.
  auto found = imagesMap_.find(key);
  if (found != imagesMap_.end()) {
    Logger::LogError("Failed to add: " + key + " atlas: " + image->resName());
    Logger::LogError("The same atlas: " + found->second->resName());
    found->second = std::move(image);
    return;
  }
  imagesMap_.emplace(key, std::move(image));
}

void ResManager::ProcssTexInfo(const TexInfo& info) {
  // An image from a bundle waits until its texture is a registered asset; one marked isResInside
  // never waits.
  if (!info.isResInside && !assetsMap_.count(info.resName)) {
    missingTexInfos_->push_back(info);
    return;
  }
  AddImage(info.resName, std::make_shared<ImageRes>(info.resName, info.width, info.height, info.isTransparent,
                                                    info.isResInside));
  if (!info.isAtlas) return;
  ProcessAtlas(info);
}

void ResManager::RefreshMissingTexInfos() {
  if (!missingTexInfos_ || missingTexInfos_->empty()) return;
  // Moved out because ProcssTexInfo appends to the same list. With two images waiting and the
  // texture of one now registered, that one gets its image and the other goes back on the new
  // list.
  std::vector<TexInfo> old = std::move(*missingTexInfos_);
  missingTexInfos_.emplace();
  for (const auto& info : old) ProcssTexInfo(info);
}

ENGINE_REGISTER_TYPE(ResManager, "ResManager", engine::MonoBehaviour, )
