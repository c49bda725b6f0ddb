#pragma once
// The drawing data of one widget: the four corner vertices of its rectangle (local pixels, the
// order of UIWidget::localCorners) with their texture coordinates and colour. Headless nothing is
// drawn; the geometry is what a draw call would take, and what hit sizes and bounds are read from.
#include <vector>

#include "platform/core/math.h"

namespace engine {

class UIWidget;

class UIGeometry {
 public:
  std::vector<Vector3> verts;
  std::vector<Vector2> uvs;
  std::vector<Color> cols;

  bool hasVertices() const { return !verts.empty(); }
  void Clear();
  // Fills one quad from the widget's rectangle, the texture rectangle `uv` (x, y, width, height
  // in [0, 1]) and the widget's colour.
  void Fill(const UIWidget& widget, Vector4 uv = {0, 0, 1, 1});
};

}  // namespace engine
