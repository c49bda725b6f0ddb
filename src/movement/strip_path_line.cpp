/*
 * Turns a list of points into the vertex and UV pairs of a flat ribbon and keeps its mesh group
 * informed. The straight-line, script-buffer and packed-bytes entries all end in Initiate(points,
 * startU), which lets Build recompute both arrays and then refreshes the ribbon in place or takes
 * it out of the group and puts it back. The Fill methods copy the results into larger arrays from
 * startIndex on. The colour and speed setters leave the geometry alone and refresh just their own
 * part.
 */
#include "movement/strip_path_line.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "core/my_packer.h"
#include "movement/line_manager.h"
#include "platform/render/material.h"
#include "worldmap/rects_group.h"

namespace {

constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

// Rotation about the vertical axis; a positive angle turns +z toward +x.
engine::Vector3 TurnY(engine::Vector3 d, float degrees) {
  const float r = degrees / kDegrees;
  const float c = std::cos(r), s = std::sin(r);
  return {d.x * c + d.z * s, d.y, -d.x * s + d.z * c};
}

}  // namespace

std::vector<engine::Vector3>& PathLine::tempList() {
  static std::vector<engine::Vector3> list;
  return list;
}

PathLine::PathLine(RectsGroup* group, float width, float uScale, float vSize)
    : width_(width), uScale_(uScale), vSize_(vSize), group_(group) {}

std::shared_ptr<PathLine> PathLine::Create(const std::string& matRes, float width, float uScale,
                                           float vSize) {
  return Create(LineManager::Instance().GetGroup(matRes), width, uScale, vSize);
}

std::shared_ptr<PathLine> PathLine::Create(RectsGroup* group, float width, float uScale, float vSize) {
  // make_shared cannot reach the protected constructor. The shared_ptr is needed because self()
  // relies on shared_from_this().
  return std::shared_ptr<PathLine>(new PathLine(group, width, uScale, vSize));
}

std::shared_ptr<engine::Material> PathLine::GetMaterial(const std::string& matRes) {
  RectsGroup* group = LineManager::Instance().GetGroup(matRes);
  return group ? group->Material() : nullptr;
}

RectsGroup* PathLine::Group() const { return static_cast<RectsGroup*>(group_.get()); }

void PathLine::Initiate(engine::Vector3 from, engine::Vector3 to) {
  const float length = (to - from).magnitude();
  // Width 0 or NaN would give an infinite or undefined count: no inner points then.
  const double spacing = static_cast<double>(width_) * 2048.0 / static_cast<double>(uScale_);
  // Rounds length / spacing to whole segments, less one for the inner points. With width 1 and
  // uScale 1 the spacing is 2048: a length of 6000 gives 2.93 - 0.5, so 2 inner points and three
  // segments of 2000.
  double inner = std::trunc(static_cast<double>(length) / spacing - 0.5);
  if (!std::isfinite(inner) || inner < 0) inner = 0;
  const int n = inner > kMaxInnerPoints ? kMaxInnerPoints : static_cast<int>(inner);
  std::vector<engine::Vector3> points;
  points.reserve(static_cast<std::size_t>(n) + 2);
  points.push_back(from);
  for (int i = 1; i <= n; ++i)
    points.push_back(from + (to - from) * (1.0f / static_cast<float>(n + 1) * static_cast<float>(i)));
  points.push_back(to);
  Initiate(points, 0);
}

void PathLine::Initiate(const std::vector<engine::Vector3>& points, float startU) {
  // Keeps the signed fraction: 7.25 becomes 0.25 and -1.25 becomes -0.25.
  startU_ = startU - std::trunc(startU);
  RectsGroup* group = Group();
  if (points.size() == 1) {
    if (IsActive()) SetActive(false, group);
    vertices_.clear();
    uv_.clear();
    throw std::invalid_argument("a ribbon needs at least two points, got one");
  }
  // With an unchanged point count the vertex count stays the same, so positions and UVs are
  // refreshed in place.
  if (IsActive() && static_cast<int>(points.size()) == Segments() + 1) {
    Build(points);
    if (group) group->Refresh(self(), true, true, false, false);
    return;
  }
  // Segments() is computed from vertices_, so the ribbon leaves the group before Build changes its
  // size.
  if (IsActive()) SetActive(false, group);
  Build(points);
  SetActive(true, group);
}

void PathLine::InitiatePrepare() { tempList().clear(); }

void PathLine::InitiateAdd(float x, float y, float z) { tempList().push_back({x, y, z}); }

// The buffer is not emptied here; the next ribbon has to start with InitiatePrepare().
void PathLine::InitiatePush() { Initiate(tempList(), 0); }

void PathLine::InitiateByBytes(std::string_view bytes, float startU) {
  // Uses the same buffer as InitiateAdd, so a call between InitiateAdd and InitiatePush drops the
  // points gathered so far.
  tempList().clear();
  TorvikHot::MyPacker::UnpackToVector3s(bytes, tempList());
  Initiate(tempList(), startU);
}

void PathLine::Build(const std::vector<engine::Vector3>& p) {
  vertices_.clear();
  uv_.clear();
  float u = startU_;
  engine::Vector3 previous{};
  bool side = false;
  const float h = width_ * 0.5f;
  const std::size_t n = p.size();
  for (std::size_t i = 0; i < n; ++i) {
    engine::Vector3 q;
    bool closed = false;
    if (i + 1 < n) {
      q = p[i + 1];
    } else if (p[i] == p[0]) {
      // A closed ribbon joins its last segment to the first one, so the end point looks ahead to
      // p[1].
      q = p[1];
      closed = true;
    } else {
      // An open end continues in the previous direction, which makes theta 0 and the end square.
      q = p[i] + previous;
    }
    uv_.push_back({u, 0});
    uv_.push_back({u, vSize_});
    const engine::Vector3 s = q - p[i];
    const float len = s.magnitude();
    // Coinciding points give a zero direction instead of a division by zero; both vertices then
    // fall on the point itself.
    const engine::Vector3 d = len <= 1e-5f ? engine::Vector3{} : s / len;
    float a = -90, m = h;
    bool flips = false;
    if (i > 0) {
      float theta = std::atan2(d.z, d.x) - std::atan2(previous.z, previous.x);
      const float pi = std::numbers::pi_v<float>;
      while (theta >= pi) theta -= 2 * pi;
      while (theta < -pi) theta += 2 * pi;
      const float half = theta / 2;
      const float k = half * kDegrees;
      // Up to a turn of 100 degrees the offset lies on the mitre. For a 90 degree turn k is 45 and
      // m is h / cos 45, about 1.41 h, which keeps the full width on both sides.
      if (std::fabs(k) < 50) {
        a = k - 90;
        m = h / std::cos(half);
      } else {
        // Near a U-turn cos(half) approaches 0 and the mitre would shoot out; dividing by
        // sin(half) keeps m below about 1.31 h. The pair changes sides here, so later pairs are
        // turned by 180 degrees until the next such joint.
        a = k;
        m = h / std::sin(half);
        flips = true;
      }
      if (side) a += 180;
    }
    const engine::Vector3 o = TurnY(d, a) * m;
    vertices_.push_back(GetVertice(p[i] + o));
    vertices_.push_back(GetVertice(p[i] - o));
    if (flips) side = !side;
    previous = {d.x, 0, d.z};
    if (closed) {
      const engine::Vector3 first = vertices_[vertices_.size() - 2], second = vertices_.back();
      // The first pair was made without knowing the closing joint; it takes over the last pair,
      // swapped if the sides are exchanged at that point.
      vertices_[0] = side ? second : first;
      vertices_[1] = side ? first : second;
    }
    // A segment of length 10 at width 2 and uScale 1 advances u by 5.
    u += len / width_ * uScale_;
  }
}

void PathLine::set_active(bool value) { SetActive(value, Group()); }

void PathLine::set_Color(engine::Color value) {
  if (value == color_) return;
  color_ = value;
  if (RectsGroup* group = Group()) group->Refresh(self(), false, false, true, false);
}

void PathLine::set_Speed(float value) {
  if (value == speed_) return;
  speed_ = value;
  if (RectsGroup* group = Group()) group->Refresh(self(), false, false, false, true);
}

void PathLine::FillVertices(std::vector<engine::Vector3>& v) {
  // The target must already reach startIndex plus this ribbon's vertex count; nothing is resized
  // here.
  std::copy(vertices_.begin(), vertices_.end(), v.begin() + startIndex);
}

void PathLine::FillUVs(std::vector<engine::Vector2>& uv) {
  std::copy(uv_.begin(), uv_.end(), uv.begin() + startIndex);
}

void PathLine::FillColor(std::vector<engine::Color>& colors) {
  std::fill(colors.begin() + startIndex, colors.begin() + startIndex + static_cast<int>(vertices_.size()),
            color_);
}

void PathLine::FillUV2s(std::vector<engine::Vector2>& uv2) {
  std::fill(uv2.begin() + startIndex, uv2.begin() + startIndex + static_cast<int>(vertices_.size()),
            engine::Vector2{speed_, 100});
}
