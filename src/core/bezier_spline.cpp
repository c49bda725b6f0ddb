/*
 * Evaluates a chain of cubic curves held in one point list, where neighbours share their joint.
 * GetPoint and GetVelocity let CurveAt turn the path's t into a first point and a local t, compute
 * in local space and then go through the transform. GetLength builds on GetPoint. Changes to the
 * ends go through SetControlPoint, set_loop or AddCurve, which keep a looping path closed; writing
 * to points directly skips that.
 */
#include "core/bezier_spline.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"

using engine::Vector3;

namespace {

// The weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
Vector3 CubicPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
  const float u = 1 - t;
  return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

Vector3 CubicDerivative(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
  const float u = 1 - t;
  return (p1 - p0) * (3 * u * u) + (p2 - p1) * (6 * u * t) + (p3 - p2) * (3 * t * t);
}

}  // namespace

BezierSpline::BezierSpline() { Reset(); }

Vector3 BezierSpline::GetControlPoint(int index) const {
  if (index < 0 || index >= ControlPointCount())
    throw std::out_of_range("control point " + std::to_string(index) + " of " +
                            std::to_string(ControlPointCount()));
  return points[static_cast<std::size_t>(index)];
}

void BezierSpline::SetControlPoint(int index, Vector3 point) {
  GetControlPoint(index);  // the range check
  points[static_cast<std::size_t>(index)] = point;
  if (loop_ && (index == 0 || index == ControlPointCount() - 1)) points.front() = points.back() = point;
}

void BezierSpline::set_loop(bool value) {
  loop_ = value;
  // The first point wins. Turning the loop off moves nothing.
  if (loop_ && !points.empty()) points.back() = points.front();
}

// Replaces t by its place within the curve and returns the index of that curve's first point. With
// 2 curves, t = 0.75 becomes 1.5, so curve 1, local t 0.5, result 3. Needs at least one curve.
int BezierSpline::CurveAt(float& t) const {
  const int curves = CurveCount();
  t = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(curves);
  // t = 1 would land one past the last curve; the limit makes it that curve's end, with a local t
  // of 1.
  const int curve = std::min(static_cast<int>(t), curves - 1);
  t -= static_cast<float>(curve);
  return curve * 3;
}

Vector3 BezierSpline::GetPoint(float t) const {
  // Fewer than 4 points make no curve; the path then stands still at its first point, or at the
  // object's origin without points.
  if (CurveCount() < 1) return transform()->TransformPoint(points.empty() ? Vector3() : points.front());
  const auto i = static_cast<std::size_t>(CurveAt(t));
  return transform()->TransformPoint(CubicPoint(points[i], points[i + 1], points[i + 2], points[i + 3], t));
}

Vector3 BezierSpline::GetVelocity(float t) const {
  if (CurveCount() < 1) return {};
  const auto i = static_cast<std::size_t>(CurveAt(t));
  const Vector3 local = CubicDerivative(points[i], points[i + 1], points[i + 2], points[i + 3], t);
  // A direction, so the object's position does not enter; its rotation and scale do.
  return transform()->TransformPoint(local) - transform()->position();
}

float BezierSpline::GetLength(int steps) const {
  // A count below 1 is taken as 1; 2 curves with 16 steps give 32 pieces. Straight pieces cut the
  // bends, so few steps measure a curved path short.
  const int pieces = std::max(steps, 1) * std::max(CurveCount(), 1);
  float length = 0;
  Vector3 last = GetPoint(0);
  for (int i = 1; i <= pieces; ++i) {
    const Vector3 next = GetPoint(static_cast<float>(i) / static_cast<float>(pieces));
    length += Vector3::Distance(last, next);
    last = next;
  }
  return length;
}

// Needs at least one point. After Reset the end is (4, 0, 0), so (5, 0, 0), (6, 0, 0) and (7, 0,
// 0) are added.
void BezierSpline::AddCurve() {
  const Vector3 end = points.back();
  Vector3 step = points.size() >= 2 ? (end - points[points.size() - 2]).normalized() : Vector3::right();
  // A handle lying on the end point gives no direction, and the three new points would all fall on
  // the end.
  if (step.sqrMagnitude() == 0) step = Vector3::right();
  for (int i = 1; i <= 3; ++i) points.push_back(end + step * static_cast<float>(i));
  if (loop_) points.back() = points.front();
}

void BezierSpline::Reset() {
  points = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
  loop_ = false;
}

ENGINE_REGISTER_TYPE(BezierSpline, "BezierSpline", engine::MonoBehaviour,
                     .Field("points", &BezierSpline::points))
