#pragma once
// Line renderers as data: the points, widths and colours a device would draw with.
#include <vector>

#include "platform/core/math.h"
#include "platform/render/renderer.h"

namespace engine {

class LineRenderer : public Renderer {
 public:
  float widthMultiplier = 1;
  float startWidth = 1, endWidth = 1;
  Color startColor = Color::white(), endColor = Color::white();
  int numCornerVertices = 0, numCapVertices = 0;
  bool useWorldSpace = true;
  bool loop = false;

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // More points are added at (0, 0, 0); fewer drop the last ones. Negative counts as 0.
  void set_positionCount(int count);
  // An index outside 0 .. positionCount - 1 is an error and changes nothing.
  void SetPosition(int index, Vector3 p);
  Vector3 GetPosition(int index) const;
  // Sets the first min(size, positionCount) points; positionCount stays.
  void SetPositions(const std::vector<Vector3>& points);
  const std::vector<Vector3>& GetPositions() const { return positions_; }

 private:
  std::vector<Vector3> positions_;
};

}  // namespace engine
