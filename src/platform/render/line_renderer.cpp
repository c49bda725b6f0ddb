/*
 * Stores the points of a line and guards access to them by index. The point count is set first
 * through set_positionCount, and the other setters write within that size without growing it. A
 * bad index is logged as an error and the call then returns normally.
 */
#include "platform/render/line_renderer.h"

#include <algorithm>

#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/scene/type_registry.h"

namespace engine {

void LineRenderer::set_positionCount(int count) {
  // Limited to 0 before the cast, since a negative count would turn into a huge unsigned size.
  positions_.resize(static_cast<std::size_t>(std::max(count, 0)));
}

void LineRenderer::SetPosition(int index, Vector3 p) {
  if (index < 0 || index >= positionCount()) {
    Debug::LogError(Format("LineRenderer.SetPosition index {0} out of bounds (positionCount {1})!", index,
                           positionCount()));
    return;
  }
  positions_[static_cast<std::size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    Debug::LogError(Format("LineRenderer.GetPosition index {0} out of bounds (positionCount {1})!", index,
                           positionCount()));
    // The caller gets a default Vector3 after the error, so the result alone does not show that
    // the index was bad.
    return {};
  }
  return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPositions(const std::vector<Vector3>& points) {
  // The smaller size bounds the copy: 5 points into a count of 3 drop the last two, and 2 points
  // leave the third as it was.
  std::copy_n(points.begin(), std::min(points.size(), positions_.size()), positions_.begin());
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::LineRenderer, "LineRenderer", engine::Renderer,
                     .Field("widthMultiplier", &engine::LineRenderer::widthMultiplier)
                         .Field("startWidth", &engine::LineRenderer::startWidth)
                         .Field("endWidth", &engine::LineRenderer::endWidth)
                         .Field("startColor", &engine::LineRenderer::startColor)
                         .Field("endColor", &engine::LineRenderer::endColor)
                         .Field("numCornerVertices", &engine::LineRenderer::numCornerVertices)
                         .Field("numCapVertices", &engine::LineRenderer::numCapVertices)
                         .Field("useWorldSpace", &engine::LineRenderer::useWorldSpace)
                         .Field("loop", &engine::LineRenderer::loop))
