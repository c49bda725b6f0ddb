#pragma once
// What the frame would draw: at the frame's one draw point (after the cameras' notices) every
// enabled renderer on an active object that has a mesh and a material is one draw call. Nothing
// is drawn; the list is kept until the next frame's draw point so that tests and tools can count
// draw calls and read what each one would submit.
//
//   engine::FrameLoop::Step(dt);
//   for (const auto& call : engine::DrawList::Current().calls) ... call.indexCount ...
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/scene/object.h"

namespace engine {

class Material;
class Renderer;

struct DrawCall {
  Ref<Renderer> renderer;
  std::shared_ptr<Material> material;
  int queue = 0;
  std::size_t indexCount = 0;
};

class DrawList {
 public:
  // Rebuilds the current list from the scene, in render-queue order (ties in scene order).
  static void Record();
  static const DrawList& Current();
  // Empties the current list (world resets).
  static void Reset();

  std::vector<DrawCall> calls;
  std::size_t drawCalls() const { return calls.size(); }
};

}  // namespace engine
