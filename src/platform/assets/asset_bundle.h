#pragma once
// A loaded bundle: its asset table and payloads, loading assets by full path and kind. Loads of the
// bundle and of its assets run synchronously or finish on a later frame (main-thread drain).
// A bundle whose name is already loaded is refused (null and an error in the log) until the first
// one is unloaded (a bundle that nobody holds any more counts as unloaded). Main thread only, except
// for the file read of an asynchronous load.
//
// What an asset refers to (a material's textures, a data record's assets) is looked up, while the
// asset is read, in its own bundle, then through the reference loader (the bundle manager installs
// one that searches the bundle's catalogued dependencies, loading them when needed), then in the
// other loaded bundles.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/assets/bundle_file.h"
#include "platform/core/async_operation.h"

namespace engine {

class AssetBundle;

class AssetBundleCreateRequest : public AsyncOperation {
 public:
  // The bundle once done; null when the load failed.
  const std::shared_ptr<AssetBundle>& assetBundle() const { return bundle_; }
  // Whether it failed because the file's bytes are not a sound bundle (empty, cut short, a bad
  // header or table), rather than because it could not be read or is loaded already.
  bool damaged() const { return damaged_; }

 private:
  friend class AssetBundle;
  std::shared_ptr<AssetBundle> bundle_;
  bool damaged_ = false;
};

class AssetBundleRequest : public AsyncOperation {
 public:
  // The asset once done; null when there is none of that path and kind.
  const std::shared_ptr<Asset>& asset() const { return asset_; }

 private:
  friend class AssetBundle;
  std::shared_ptr<Asset> asset_;
};

class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
 public:
  // `path` is a local file or "<package path>!assets/<name>".
  // `damaged`, when given, tells a failure from damaged bytes as the request's damaged() does.
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path, bool* damaged = nullptr);
  // The file is read and checked on a worker thread; the request completes on a later main-thread
  // drain, never inside this call.
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);

  static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
  static void UnloadAllAssetBundles(bool unloadAllObjects);

  ~AssetBundle();
  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;

  const std::string& name() const { return data_->table.name; }
  const std::string& path() const { return path_; }
  const std::vector<std::string>& dependencies() const { return data_->table.dependencies; }
  bool isLoaded() const { return loaded_; }

  // Lower-case full paths in authoring order.
  std::vector<std::string> GetAllAssetNames() const;
  const std::vector<BundleEntry>& entries() const { return data_->table.entries; }
  // Paths compare without regard to case.
  const BundleEntry* Find(std::string_view path) const;
  bool Contains(std::string_view path) const { return Find(path) != nullptr; }

  // Null when the path is absent or stored as another kind (AssetKind::Object takes any kind).
  // Loading one asset twice gives the same object while it is alive.
  std::shared_ptr<Asset> LoadAsset(std::string_view path, AssetKind kind = AssetKind::Object);
  template <class T>
  std::shared_ptr<T> LoadAsset(std::string_view path, AssetKind kind) {
    return std::dynamic_pointer_cast<T>(LoadAsset(path, kind));
  }
  // The asset a reference names: the entry of that full path, else, for a bare file name, the first
  // entry (authoring order) whose file name it is; letter case ignored. Null when none.
  std::shared_ptr<Asset> LoadReferenced(std::string_view ref);

  // Consulted for a reference that `from` does not hold; null when it finds nothing there. Empty
  // (the default) skips the step. Main thread only.
  using ReferenceLoader = std::function<std::shared_ptr<Asset>(AssetBundle& from, const std::string& ref)>;
  static void SetReferenceLoader(ReferenceLoader loader);

  // Completes on a later main-thread drain.
  std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view path,
                                                     AssetKind kind = AssetKind::Object);

  // false: assets already loaded stay usable; true: they are destroyed (read as missing).
  // Either way the bundle loads nothing more and its name may be loaded again.
  void Unload(bool unloadAllLoadedObjects);

 private:
  AssetBundle(std::string path, std::shared_ptr<const BundleData> data)
      : path_(std::move(path)), data_(std::move(data)) {}
  static std::shared_ptr<AssetBundle> Register(const std::string& path,
                                               std::shared_ptr<const BundleData> data);

  std::string path_;
  std::shared_ptr<const BundleData> data_;
  std::unordered_map<std::string, std::size_t> index_;  // lower-case path -> entry
  std::unordered_map<std::string, std::weak_ptr<Asset>> loadedAssets_;
  bool loaded_ = true;
};

}  // namespace engine
