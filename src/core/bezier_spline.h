#pragma once
// A smooth path made of cubic Bezier curves joined end to start, authored as control points in
// the object's own space: point 0 starts the path and every curve adds three (two handles and its
// end), so a spline of n curves has 3n + 1 points. Positions along the path are given by t from 0
// (the first point) to 1 (the last), each curve taking an equal share of t. A looping spline ends
// where it starts: setting `loop` moves the last point onto the first, and moving either moves
// both.
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/mono_behaviour.h"

class BezierSpline : public engine::MonoBehaviour {
 public:
  BezierSpline();

  std::vector<engine::Vector3> points;  // local space; 3n + 1 of them

  int ControlPointCount() const { return static_cast<int>(points.size()); }
  int CurveCount() const { return (ControlPointCount() - 1) / 3; }
  // Throws std::out_of_range for a point the spline does not have.
  engine::Vector3 GetControlPoint(int index) const;
  void SetControlPoint(int index, engine::Vector3 point);

  bool loop() const { return loop_; }
  void set_loop(bool value);

  // World positions, velocities (world units per unit of t) and unit directions along the path;
  // t is clamped to [0, 1].
  engine::Vector3 GetPoint(float t) const;
  engine::Vector3 GetVelocity(float t) const;
  engine::Vector3 GetDirection(float t) const { return GetVelocity(t).normalized(); }
  // The path's length in world units, measured over `steps` straight pieces per curve.
  float GetLength(int steps = 16) const;

  // Adds a curve that goes on straight from the end, one unit a point along the last handle's
  // direction.
  void AddCurve();
  // Back to one straight curve along +x: (1, 0, 0) to (4, 0, 0), not looping.
  void Reset();

 private:
  // The curve that t falls on, and t within it.
  int CurveAt(float& t) const;
  bool loop_ = false;
};
