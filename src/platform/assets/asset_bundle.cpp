/*
 * Loads bundles, decodes their assets on demand and keeps a process-wide registry of loaded
 * bundles. Both ways of loading a file end in Register, which refuses a second loaded bundle of
 * the same identity and builds the path index. LoadAsset decodes an entry, and the references met
 * on the way come back through LoadReferenced of this or another bundle. The registry and the
 * asset cache hold weak pointers, so neither keeps anything alive. The mutex guards the registry
 * map alone; the state inside a bundle has no lock and relies on the main thread.
 */
#include "platform/assets/asset_bundle.h"

#include <map>
#include <mutex>
#include <thread>

#include "platform/assets/asset_memory.h"
#include "platform/core/log.h"
#include "platform/core/main_thread.h"

namespace engine {
namespace {

// Loaded bundles by identity (the name in the bundle's header, lower case). Weak: a bundle nobody
// holds any more counts as unloaded.
struct Registry {
  std::mutex mutex;
  std::map<std::string, std::weak_ptr<AssetBundle>> byName;
};
Registry& registry() {
  static Registry r;
  return r;
}

// A bundle named "Units" gives "units"; one without a name, read from "a/b", gives "path:a/b" with
// its letter case kept. Register, Unload and the destructor must all derive the key here to reach
// the same registry entry.
std::string IdentityOf(const BundleData& data, const std::string& path) {
  return data.table.name.empty() ? "path:" + path : ToLowerAscii(data.table.name);
}

AssetBundle::ReferenceLoader& referenceLoader() {
  static AssetBundle::ReferenceLoader loader;
  return loader;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ToLowerAscii(a) == ToLowerAscii(b);
}

void LogReadFailure(const std::string& path, const std::string& error) {
  Debug::LogError("Failed to read data for the AssetBundle '" + path + "': " + error);
}

}  // namespace

std::shared_ptr<AssetBundle> AssetBundle::Register(const std::string& path,
                                                   std::shared_ptr<const BundleData> data) {
  std::string identity = IdentityOf(*data, path);
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  auto it = reg.byName.find(identity);
  if (it != reg.byName.end()) {
    // An entry blocks the load only while its bundle is both held by someone and not unloaded;
    // otherwise it is overwritten below.
    if (auto existing = it->second.lock(); existing && existing->loaded_) {
      Debug::LogError("The AssetBundle '" + path +
                      "' can't be loaded because another AssetBundle with the same files is already loaded.");
      return nullptr;
    }
  }
  std::shared_ptr<AssetBundle> bundle(new AssetBundle(path, std::move(data)));
  const auto& entries = bundle->data_->table.entries;
  // emplace keeps the first entry if a path occurs twice. Keys are taken as stored, while Find
  // lowers the path it is given, so stored paths have to be lower case to be found.
  for (std::size_t i = 0; i < entries.size(); ++i) bundle->index_.emplace(entries[i].path, i);
  reg.byName[identity] = bundle;
  return bundle;
}

AssetBundle::~AssetBundle() {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  auto it = reg.byName.find(IdentityOf(*data_, path_));
  // The weak pointer to this bundle has expired by now. One that has not belongs to a later bundle
  // of the same identity, whose entry must stay.
  if (it != reg.byName.end() && it->second.expired()) reg.byName.erase(it);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, bool* damaged) {
  auto read = ReadBundleData(path);
  if (damaged) *damaged = read.damaged;
  if (!read.data) {
    LogReadFailure(path, read.error);
    return nullptr;
  }
  return Register(path, std::move(read.data));
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
  auto request = std::make_shared<AssetBundleCreateRequest>();
  // The worker only reads the file; registering, logging and filling in the request are posted to
  // the main thread. Both lambdas hold the request, so the caller may drop it early.
  std::thread([request, path] {
    auto read = ReadBundleData(path);
    MainThread::Post([request, path, read = std::move(read)]() mutable {
      if (read.data) {
        request->bundle_ = Register(path, std::move(read.data));
      } else {
        request->damaged_ = read.damaged;
        LogReadFailure(path, read.error);
      }
      // Runs after success and failure alike, once the fields are set. A bundle refused by
      // Register completes with a null bundle and damaged() false.
      request->Complete();
    });
  }).detach();
  return request;
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
  std::vector<std::shared_ptr<AssetBundle>> out;
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  for (auto& [name, weak] : reg.byName)
    if (auto b = weak.lock(); b && b->loaded_) out.push_back(std::move(b));
  return out;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
  // The list owns its bundles, and the registry lock is released before the loop starts, which
  // matters because Unload takes that same non-recursive mutex.
  for (auto& bundle : GetAllLoadedAssetBundles()) bundle->Unload(unloadAllObjects);
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  if (!loaded_) return names;
  names.reserve(data_->table.entries.size());
  for (const auto& e : data_->table.entries) names.push_back(e.path);
  return names;
}

const BundleEntry* AssetBundle::Find(std::string_view path) const {
  auto it = index_.find(ToLowerAscii(path));
  return it == index_.end() ? nullptr : &data_->table.entries[it->second];
}

std::shared_ptr<Asset> AssetBundle::LoadAsset(std::string_view path, AssetKind kind) {
  if (!loaded_) {
    Debug::LogError("Cannot load asset " + std::string(path) + " from the unloaded AssetBundle '" + path_ +
                    "'");
    return nullptr;
  }
  const BundleEntry* entry = Find(path);
  if (!entry || !AssetKindMatches(kind, entry->kind)) return nullptr;
  // An asset that was destroyed but is still held somewhere fails the alive() test and is decoded
  // afresh. The kind was checked above, so a cached asset is not returned for a request of the
  // wrong kind.
  if (auto found = loadedAssets_.find(entry->path); found != loadedAssets_.end())
    if (auto existing = found->second.lock(); existing && existing->alive()) return existing;
  try {
    // References: this bundle's entries first, then the reference loader, then the other loaded
    // bundles.
    AssetRefResolver refs = [this](const std::string& ref) -> std::shared_ptr<Asset> {
      if (auto asset = LoadReferenced(ref)) return asset;
      if (const ReferenceLoader& loader = referenceLoader())
        if (auto asset = loader(*this, ref)) return asset;
      for (const auto& bundle : GetAllLoadedAssetBundles())
        if (bundle.get() != this)
          if (auto asset = bundle->LoadReferenced(ref)) return asset;
      return nullptr;
    };
    auto asset = DecodeAsset(
        entry->kind, entry->objectName,
        data_->bytes.substr(static_cast<std::size_t>(entry->offset), static_cast<std::size_t>(entry->size)),
        refs);
    // The cache is filled only after decoding, so an asset that refers back to itself is not found
    // here and recurses until the nesting limit throws.
    loadedAssets_[entry->path] = asset;
    AssetMemory::Keep(asset);
    return asset;
  } catch (const std::exception& e) {
    // A failing referenced asset is caught in its own LoadAsset call, so the reader of the outer
    // asset sees a null reference, not an exception.
    Debug::LogError("Cannot read asset " + entry->path + " of the AssetBundle '" + path_ + "': " + e.what());
    return nullptr;
  }
}

std::shared_ptr<Asset> AssetBundle::LoadReferenced(std::string_view ref) {
  if (!loaded_ || ref.empty()) return nullptr;
  if (Contains(ref)) return LoadAsset(ref);
  // A reference with a slash counts as a full path and gets no search by file name: "walk_0.mesh"
  // finds "assets/units/walk_0.mesh", but "units/walk_0.mesh" does not.
  if (ref.find('/') != std::string_view::npos) return nullptr;
  for (const auto& entry : data_->table.entries) {
    std::string_view path = entry.path;
    std::size_t slash = path.rfind('/');
    if (EqualsIgnoreCase(slash == std::string_view::npos ? path : path.substr(slash + 1), ref))
      return LoadAsset(entry.path);
  }
  return nullptr;
}

void AssetBundle::SetReferenceLoader(ReferenceLoader loader) { referenceLoader() = std::move(loader); }

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view path, AssetKind kind) {
  auto request = std::make_shared<AssetBundleRequest>();
  // self keeps the bundle alive until the task runs, and the path is copied because the caller's
  // view may be gone by then. If the bundle is unloaded in between, the request completes with
  // null.
  MainThread::Post([request, self = shared_from_this(), path = std::string(path), kind] {
    request->asset_ = self->LoadAsset(path, kind);
    request->Complete();
  });
  return request;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (!loaded_) return;
  // Cleared before any asset is destroyed, so a load or a second Unload from here on is turned
  // away.
  loaded_ = false;
  if (unloadAllLoadedObjects)
    for (auto& [path, weak] : loadedAssets_)
      if (auto asset = weak.lock()) asset->Destroy();
  loadedAssets_.clear();
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  auto it = reg.byName.find(IdentityOf(*data_, path_));
  // Once loaded_ is false the name may be registered again, so the entry is erased only if it
  // still points to this bundle.
  if (it != reg.byName.end() && it->second.lock().get() == this) reg.byName.erase(it);
}

}  // namespace engine
