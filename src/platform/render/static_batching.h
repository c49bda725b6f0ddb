#pragma once
// Static batching: the mesh renderers under a root are marked as drawn together (their meshes
// merged once, in world space), so that they no longer move with their objects. Headless nothing
// is merged; the marks are what the draw list and the scripts read. Main thread only.
#include "platform/scene/game_object.h"

namespace engine {

class Renderer;

class StaticBatchingUtility {
 public:
  // Marks every mesh renderer with a mesh under `root` (itself included, inactive children too);
  // returns how many were newly marked. Nothing for a null root.
  static int Combine(GameObject* root);
  // Whether the renderer is part of a static batch (false once it is destroyed).
  static bool IsBatched(const Renderer* renderer);
  static void Reset();  // tests
};

}  // namespace engine
