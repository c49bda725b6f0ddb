#pragma once
// A recorded list of draw commands that a camera runs at a fixed point of its render
// (Camera::AddCommandBuffer). Each renderer command is logged as a command draw when it runs.
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/object.h"

namespace engine {

class Material;
class Renderer;

enum class CameraEvent { BeforeImageEffects = 12, AfterImageEffects = 13, AfterEverything = 20 };

class CommandBuffer {
 public:
  struct Draw {
    Ref<Renderer> renderer;
    std::shared_ptr<Material> material;
    int submesh = 0;
    int pass = -1;
  };

  std::string name;

  void DrawRenderer(Renderer* renderer, std::shared_ptr<Material> material, int submesh = 0, int pass = -1);
  void Clear() { commands_.clear(); }
  const std::vector<Draw>& commands() const { return commands_; }

 private:
  std::vector<Draw> commands_;
};

}  // namespace engine
