/*
 * Appends draw commands to the buffer in call order; nothing is drawn or checked at this point.
 */
#include "platform/render/command_buffer.h"

#include "platform/render/renderer.h"

namespace engine {

void CommandBuffer::DrawRenderer(Renderer* renderer, std::shared_ptr<Material> material, int submesh,
                                 int pass) {
  commands_.push_back({renderer, std::move(material), submesh, pass});
}

}  // namespace engine
