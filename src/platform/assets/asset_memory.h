#pragma once
// The engine's memory of loaded assets. Every asset loaded from a bundle or from the built-in
// resources stays resident after its last user lets go, as on a device, so that loading it again
// is free; the free step releases the resident assets that nothing else references any more (no
// component, cache or native holder). Assets flagged DontUnloadUnusedAsset stay.
//
//   co_await engine::Resources::UnloadUnusedAssets();   // after a scene load, on restart
//
// Keep may be called on any thread; the free step runs on the main thread.
#include <cstddef>
#include <memory>

#include "platform/assets/asset.h"

namespace engine {

class AssetMemory {
 public:
  // Makes the asset resident (once; a second call for the same asset does nothing).
  static void Keep(const std::shared_ptr<Asset>& asset);
  // Releases every resident asset that only this memory holds, and forgets destroyed ones.
  // Returns how many assets were released.
  static std::size_t FreeUnused();
  static std::size_t ResidentCount();
  // Forgets every resident asset (tests).
  static void Reset();
};

}  // namespace engine
