#pragma once
// One monster path of a level drawn on the ground: a polyline through the path's points (from
// the second one on; the first is where the monsters enter) whose corners are rounded with
// quadratic Bezier arcs reaching at most one unit along each neighbouring segment. Every arc and
// straight stretch is sampled at nine steps. The level builder makes one per path from the
// path-line template; the scripts fade it with a colour rate and read the first two points.
//
// Setting points again replaces the line's points; when the new points leave fewer than two line
// points the renderer is emptied, so no stale line stays shown. Main thread only.
#include <vector>

#include "platform/core/math.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/mono_behaviour.h"

class TDPathPoint;

class TDPathLine : public engine::MonoBehaviour {
 public:
  struct Corner {
    engine::Vector3 left, middle, right, leftFar, rightFar;
  };

  engine::Ref<engine::LineRenderer> lineRender;
  engine::Color color{0.8f, 0, 0, 0};
  int index = 0;
  engine::Vector3 startPoint1, startPoint2;
  std::vector<engine::Vector3> pointList;

  // Throws std::invalid_argument for fewer than two points, leaving the line as it was.
  void SetPathPoints(const std::vector<TDPathPoint>& points);
  void RefreshPoints();
  // Alpha := 2 x rate within [0, 1], set as "_Color" on the renderer's own material.
  void SetColorRate(float rate);

  std::vector<Corner> GetCorners() const;
  static engine::Vector3 GetPosition(engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3, float u);

 private:
  bool pointsSet_ = false;
};
