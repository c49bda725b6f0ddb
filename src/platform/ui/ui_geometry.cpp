/*
 * Rebuilds a widget's quad from scratch on each Fill.
 */
#include "platform/ui/ui_geometry.h"

#include "platform/ui/ui_widget.h"

namespace engine {

void UIGeometry::Clear() {
  verts.clear();
  uvs.clear();
  cols.clear();
}

void UIGeometry::Fill(const UIWidget& widget, Vector4 uv) {
  Clear();
  for (const Vector3& corner : widget.localCorners()) verts.push_back(corner);
  // The default rectangle {0, 0, 1, 1} gives (0,0), (0,1), (1,1), (1,0).
  uvs = {{uv.x, uv.y}, {uv.x, uv.y + uv.w}, {uv.x + uv.z, uv.y + uv.w}, {uv.x + uv.z, uv.y}};
  cols.assign(4, widget.color);
}

}  // namespace engine
