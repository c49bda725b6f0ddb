/*
 * Serves built-in assets by name from a single bundle file that is opened on first use. Load takes
 * the mutex, lets OpenArchive read and index the file, then has LoadCandidates decode the entry or
 * return the live copy. The archive keeps weak references only, and AssetMemory holds the strong
 * one, so freeing unused assets there also lets them go here.
 */
#include "platform/assets/resources.h"

#include <filesystem>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/assets/asset_memory.h"
#include "platform/assets/bundle_file.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/main_thread.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Both maps refer to entries by their index in the bundle table, so they are valid only with the
// data they were built from.
struct Archive {
  std::string path;
  std::shared_ptr<const BundleData> data;  // empty when the archive could not be read
  std::unordered_map<std::string, std::vector<std::size_t>> byName;  // "resources/x/y" and full paths
  std::unordered_map<std::size_t, std::weak_ptr<Asset>> loaded;
};

// Guards the archive pointer and everything in it. It is not recursive, so code that runs under it
// must not call Load.
std::mutex mutex;
std::unique_ptr<Archive> archive;

std::string WithoutLastExtension(const std::string& path) {
  auto slash = path.find_last_of('/');
  auto dot = path.find_last_of('.');
  std::size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
  // A dot in a folder name or at the start of the file name is no extension: "a.b/c" and "a/.x"
  // come back unchanged.
  if (dot == std::string::npos || dot <= fileStart) return path;
  return path.substr(0, dot);
}

Archive& OpenArchive() {
  std::string path = Resources::ArchivePath();
  // A failed read is remembered too: the same path returns the empty archive without another
  // attempt or log line until Reset or a path change.
  if (archive && archive->path == path) return *archive;
  archive = std::make_unique<Archive>();
  archive->path = path;
  auto read = ReadBundleData(path);
  if (!read.data) {
    Debug::LogError("Cannot read the built-in resources " + path + ": " + read.error);
    return *archive;
  }
  const auto& entries = read.data->table.entries;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& p = entries[i].path;
    // sizeof counts the terminating NUL of the root string, hence the minus one.
    if (p.compare(0, sizeof(kBuiltinRoot) - 1, kBuiltinRoot) != 0) continue;
    std::string stem = WithoutLastExtension(p);
    archive->byName[stem].push_back(i);
    // A path without an extension equals its stem and would otherwise be listed twice under one
    // key.
    if (stem != p) archive->byName[p].push_back(i);
  }
  archive->data = std::move(read.data);
  return *archive;
}

}  // namespace

std::string Resources::ArchivePath() {
  std::string configured = Application::builtinResourcesPath();
  std::error_code ec;
  if (configured.empty()) {
    // On Linux this link names the running executable, so the default place is the executable's
    // folder, or the current folder if the link cannot be read.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    configured = ec ? std::string(".") : exe.parent_path().string();
  }
  // The configured path may name the archive itself; anything else is taken as the folder that
  // holds it.
  if (fs::is_regular_file(configured, ec)) return configured;
  return (fs::path(configured) / kBuiltinArchiveName).string();
}

namespace {
// Candidates in archive order; the first of a matching kind wins. Called with the mutex held; a
// data record's references to other built-in resources (full paths) load through here too.
std::shared_ptr<Asset> LoadCandidates(Archive& a, const std::vector<std::size_t>& candidates,
                                      AssetKind kind) {
  for (std::size_t index : candidates) {
    const BundleEntry& entry = a.data->table.entries[index];
    if (!AssetKindMatches(kind, entry.kind)) continue;
    auto& slot = a.loaded[index];
    // A destroyed asset may still be referenced somewhere, so it is checked for being alive and
    // decoded again if it is not.
    if (auto existing = slot.lock(); existing && existing->alive()) return existing;
    try {
      // References go straight to LoadCandidates because the mutex is already held; an unknown
      // path resolves to null.
      AssetRefResolver refs = [&a](const std::string& path) -> std::shared_ptr<Asset> {
        auto found = a.byName.find(ToLowerAscii(path));
        return found == a.byName.end() ? nullptr : LoadCandidates(a, found->second, AssetKind::Object);
      };
      auto asset = DecodeAsset(
          entry.kind, entry.objectName,
          a.data->bytes.substr(static_cast<std::size_t>(entry.offset), static_cast<std::size_t>(entry.size)),
          refs);
      a.loaded[index] = asset;  // the nested loads may have rehashed the table
      // The table above holds a weak reference, so without this the asset would vanish with its
      // last user.
      AssetMemory::Keep(asset);
      return asset;
    } catch (const std::exception& e) {
      Debug::LogError("Cannot read built-in resource " + entry.path + ": " + e.what());
      // A decoding failure ends the search; later candidates are not tried.
      return nullptr;
    }
  }
  return nullptr;
}
}  // namespace

std::shared_ptr<Asset> Resources::Load(std::string_view name, AssetKind kind) {
  std::lock_guard lock(mutex);
  Archive& a = OpenArchive();
  if (!a.data || name.empty()) return nullptr;
  // "Mobile/Diffuse" becomes "resources/mobile/diffuse", the stem under which
  // "resources/mobile/diffuse.shader" was indexed.
  auto it = a.byName.find(kBuiltinRoot + ToLowerAscii(name));
  if (it == a.byName.end()) return nullptr;
  return LoadCandidates(a, it->second, kind);
}

void Resources::UnloadAsset(const std::shared_ptr<Asset>& asset) {
  if (!asset) return;
  if (asset->kind() == AssetKind::Prefab || asset->kind() == AssetKind::Scene) {
    Debug::LogError(
        "UnloadAsset may only be used on individual assets and can not be used on object templates or "
        "scenes");
    return;
  }
  // Loaders keep only weak references and the resident memory drops destroyed assets, so a
  // destroyed asset is simply loaded afresh next time.
  asset->Destroy();
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
  auto operation = std::make_shared<AsyncOperation>();
  // The task holds its own reference to the operation, so it can still complete if the caller
  // drops theirs. The release happens when the main thread runs the task, not during this call.
  MainThread::Post([operation] {
    AssetMemory::FreeUnused();
    operation->Complete();
  });
  return operation;
}

// The next Load reads the file again. Assets already handed out stay valid, but the new archive
// does not know them and decodes fresh copies.
void Resources::Reset() {
  std::lock_guard lock(mutex);
  archive.reset();
}

}  // namespace engine
