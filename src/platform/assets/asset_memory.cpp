/*
 * Holds one strong reference per asset in a process-wide map keyed by address, so an asset can
 * outlive its last outside user. Keep adds entries, while FreeUnused and Reset take them out. One
 * mutex guards the map in all of these calls.
 */
#include "platform/assets/asset_memory.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

struct Memory {
  std::mutex mutex;
  std::unordered_map<const Asset*, std::shared_ptr<Asset>> resident;
};

Memory& memory() {
  static Memory m;
  return m;
}

}  // namespace

void AssetMemory::Keep(const std::shared_ptr<Asset>& asset) {
  if (!asset) return;
  Memory& m = memory();
  std::lock_guard lock(m.mutex);
  // An asset already present is left as it is, and the stored reference keeps its address from
  // being reused while it serves as a key.
  m.resident.emplace(asset.get(), asset);
}

std::size_t AssetMemory::FreeUnused() {
  Memory& m = memory();
  // Released outside the lock: an asset's destructor may free data that holds other assets.
  std::vector<std::shared_ptr<Asset>> released;
  {
    std::lock_guard lock(m.mutex);
    for (auto it = m.resident.begin(); it != m.resident.end();) {
      const std::shared_ptr<Asset>& asset = it->second;
      // A count of one means that the map holds the sole strong reference.
      bool unused = asset.use_count() == 1 && !HasAny(asset->hideFlags(), HideFlags::DontUnloadUnusedAsset);
      if (unused || !asset->alive()) {
        if (unused && asset->alive()) released.push_back(std::move(it->second));
        it = m.resident.erase(it);
      } else {
        ++it;
      }
    }
  }
  return released.size();
}

std::size_t AssetMemory::ResidentCount() {
  Memory& m = memory();
  std::lock_guard lock(m.mutex);
  return m.resident.size();
}

void AssetMemory::Reset() {
  // Declared outside the locked block so that the assets are released after the mutex is.
  std::unordered_map<const Asset*, std::shared_ptr<Asset>> dropped;
  Memory& m = memory();
  {
    std::lock_guard lock(m.mutex);
    dropped.swap(m.resident);
  }
}

}  // namespace engine
