#pragma once
// The shared sprite materials and strip meshes of the map sprites, keyed by texture, shader and
// render-queue offset. Map sprites are not drawn yet, so no group is ever made and Clear has
// nothing to remove.
#include <cstddef>

class SpriteManager {
 public:
  static SpriteManager& Instance();
  // Removes every material group whose strip meshes have all been destroyed; groups in use stay.
  void Clear();
  std::size_t GroupCount() const { return 0; }
};
