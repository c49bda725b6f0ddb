/*
 * Turns a monster path into the smooth polyline that a line renderer shows. SetPathPoints flattens
 * the points into pointList and calls RefreshPoints, which gets the rounded corners from
 * GetCorners, strings them into a chain of quadratic curves and samples these with GetPosition.
 * pointList is the shared state, so code that changes it directly has to call RefreshPoints before
 * the change is drawn. Fading is separate and touches only the colour.
 */
#include "towerdefense/td_path_line.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/render/material.h"
#include "platform/scene/type_registry.h"
#include "towerdefense/td_map_data.h"

ENGINE_REGISTER_TYPE(TDPathLine, "TDPathLine", engine::MonoBehaviour,
                     .Field("lineRender", &TDPathLine::lineRender)
                         .Field("color", &TDPathLine::color)
                         .Field("index", &TDPathLine::index))

namespace {

// The vector itself when at most one unit long, else scaled to one unit.
engine::Vector3 ClampToUnit(engine::Vector3 v) {
  // The squared length decides, so short vectors skip the root, and two coinciding points return
  // here instead of dividing by zero. For example (3, 0, 4) has square 25 and length 5 and becomes
  // (0.6, 0, 0.8).
  const float sq = v.x * v.x + v.y * v.y + v.z * v.z;
  if (sq <= 1) return v;
  const float len = std::sqrt(sq);
  return {v.x / len, v.y / len, v.z / len};
}

engine::Vector3 Mid(engine::Vector3 a, engine::Vector3 b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

engine::Vector3 Flat(const TDPathPoint& p) { return {p.PosX(), 0, p.PosZ()}; }

}  // namespace

void TDPathLine::SetPathPoints(const std::vector<TDPathPoint>& points) {
  if (points.size() < 2)
    throw std::invalid_argument("TDPathLine: a path needs two points or more, not " +
                                std::to_string(points.size()));
  const bool replacing = pointsSet_;
  pointsSet_ = true;
  startPoint1 = Flat(points[0]);
  startPoint2 = Flat(points[1]);
  pointList.clear();
  // Starts at 1 because the entry point is kept only in startPoint1; startPoint2 and pointList[0]
  // are the same spot.
  for (std::size_t k = 1; k < points.size(); ++k) pointList.push_back(Flat(points[k]));
  // RefreshPoints returns early for a single point, so the old line has to be cleared here. On the
  // first call the renderer is left alone.
  if (replacing && pointList.size() < 2 && lineRender) lineRender->set_positionCount(0);
  RefreshPoints();
}

std::vector<TDPathLine::Corner> TDPathLine::GetCorners() const {
  std::vector<Corner> corners;
  const std::size_t n = pointList.size();
  if (n < 3) return corners;
  corners.reserve(n - 2);
  // Only inner points are corners: five points give three, for k = 1 to 3.
  for (std::size_t k = 1; k + 1 < n; ++k) {
    Corner c;
    const engine::Vector3 p = pointList[k];
    c.middle = p;
    c.left = p + ClampToUnit(pointList[k - 1] - p);
    c.right = p + ClampToUnit(pointList[k + 1] - p);
    // The far ends are filled only on the first and last corner, where no neighbouring corner
    // supplies the end of the straight stretch. With three points the one corner gets both.
    if (k == 1) c.leftFar = pointList[0];
    if (k == n - 2) c.rightFar = pointList[n - 1];
    corners.push_back(c);
  }
  return corners;
}

engine::Vector3 TDPathLine::GetPosition(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, float t) {
  const float u = 1 - t;
  // The weights add up to 1, so t = 0 gives a, t = 1 gives c, and b only pulls the curve towards
  // itself.
  return a * (u * u) + b * (2 * t * u) + c * (t * t);
}

void TDPathLine::RefreshPoints() {
  const std::size_t n = pointList.size();
  if (n <= 1) return;
  std::vector<engine::Vector3> drawn;
  if (n == 2) {
    drawn = pointList;
  } else {
    const std::vector<Corner> corners = GetCorners();
    std::vector<engine::Vector3> v;
    // Four control points for each of the n - 2 corners plus three for the two ends: 7 for n = 3.
    v.reserve(4 * n - 5);
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const Corner& c = corners[i];
      if (i == 0) v.push_back(c.leftFar);
      // A straight stretch is also stored as a curve, with its midpoint as control point. That
      // keeps the pattern of end, control, end unbroken, so the sampling loop can step by two.
      v.push_back(Mid(v.back(), c.left));
      v.push_back(c.left);
      v.push_back(c.middle);
      v.push_back(c.right);
      if (i + 1 == corners.size()) {
        v.push_back(Mid(c.right, c.rightFar));
        v.push_back(c.rightFar);
      }
    }
    drawn.reserve(9 * (v.size() - 1) / 2 + 1);
    // Neighbouring curves share an end point. Each yields nine samples, t = 0 to about 0.8, and
    // the next one starts at the shared end; only the very last point has to be added after the
    // loop. Seven control points make three curves and 28 drawn points.
    for (std::size_t i = 0; i + 2 < v.size(); i += 2)
      for (float t = 0; t < 0.9f; t += 0.1f) drawn.push_back(GetPosition(v[i], v[i + 1], v[i + 2], t));
    drawn.push_back(v.back());
  }
  if (!lineRender) return;
  lineRender->set_positionCount(static_cast<int>(drawn.size()));
  lineRender->SetPositions(drawn);
}

void TDPathLine::SetColorRate(float rate) {
  // A rate of 0.25 gives alpha 0.5, and 0.5 or more is fully opaque. The alpha is stored even when
  // there is no renderer to show it.
  color.a = std::clamp(2 * rate, 0.0f, 1.0f);
  if (!lineRender) return;
  if (auto material = lineRender->material()) material->SetColor("_Color", color);
}
