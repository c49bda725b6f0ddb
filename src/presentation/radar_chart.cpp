/*
 * Turns lists of values into polygon meshes, in two independent components that share RadarSpoke
 * for directions. RadarChart::Draw lays out four vertices per edge around a centre, lets Mitre
 * join neighbouring edges, then either adds its own triangles and texture coordinates or lets
 * FromTemplate reorder the vertices for the template. RadarChartV1::Draw builds a fan first and
 * passes its rim to DrawOutline, which derives the band from it. In both, changing a value redraws
 * at once, and the mesh object is kept and refilled.
 */
#include "presentation/radar_chart.h"

#include <cmath>
#include <optional>
#include <stdexcept>

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/layer_mask.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kCos72 = 0.30901697f;
// Serves both as a length, in NearZero, and as the limit of the coplanarity test in LineLine.
constexpr float kZeroPoint = 0.00001f;
// Sine of the angle below which two edges count as parallel.
constexpr float kParallel = 1e-5f;

// Catches the zero vector by which Intersect reports no crossing; comparing squares saves the
// root.
bool NearZero(engine::Vector3 p) { return p.sqrMagnitude() <= kZeroPoint * kZeroPoint; }
bool Finite(engine::Vector3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Where the spoke-k point of an edge between values x (the other end) and y (this end) sits: the
// band width in from the outline, measured across the edge of a 72-degree pair of spokes.
float Inset(float x, float y, float lineWidth) {
  // The law of cosines gives the edge length d. For x = y = 100 and a width of 10, d is 117.6, q
  // is 0.851 and the point lies at 88.2. With x = 0 the guard makes q 0.1, so the inset is ten
  // widths. Nothing limits the result, which turns negative when the inset exceeds y.
  const float d = std::sqrt(x * x + y * y - 2 * x * y * kCos72);
  float q = x / d;
  // Zero neighbours make the edge length 0 (q = 0/0): they take the same guard as q = 0.
  if (q == 0 || !std::isfinite(q)) q = 0.1f;
  return y - lineWidth / q;
}

// Intersection of two lines given by start and end points, in x and y; (0, 0, 0) for none. Two
// parallel sloped lines have none either (their slopes would give a point at infinity).
engine::Vector3 Intersect(engine::Vector3 a0, engine::Vector3 a1, engine::Vector3 b0, engine::Vector3 b1) {
  // Vertical lines are told apart because the slopes further down divide by the difference in x.
  const bool aVertical = a0.x == a1.x, bVertical = b0.x == b1.x;
  const bool aHorizontal = a0.y == a1.y, bHorizontal = b0.y == b1.y;
  if ((aVertical && bVertical) || (aHorizontal && bHorizontal)) return {};
  // Parallel up to rounding (spokes half a turn apart meet at cos 90 degrees = -4e-8, not 0): the
  // slopes' difference would put the corner out at some huge distance.
  const engine::Vector3 da = a1 - a0, db = b1 - b0;
  // The cross product is the product of both lengths and the sine of the angle, so multiplying the
  // limit by the lengths makes the test independent of chart size. A line of zero length gives 0
  // <= 0 and also counts as having no crossing, which keeps 0/0 out of the slopes.
  if (std::fabs(da.x * db.y - da.y * db.x) <= kParallel * da.magnitude() * db.magnitude()) return {};
  engine::Vector3 p;
  if (aVertical) {
    const float s = (b1.y - b0.y) / (b1.x - b0.x);
    p = {a0.x, b0.y + (a0.x - b0.x) * s, 0};
  } else if (bVertical) {
    const float s = (a1.y - a0.y) / (a1.x - a0.x);
    p = {b0.x, a0.y + (b0.x - a0.x) * s, 0};
  } else {
    // Both lines as y = c + s * x. For y = x and y = 4 - x this gives x = (0 - 4) / (-1 - 1) = 2
    // and y = 2.
    const float s1 = (a1.y - a0.y) / (a1.x - a0.x), c1 = a0.y - a0.x * s1;
    const float s2 = (b1.y - b0.y) / (b1.x - b0.x), c2 = b0.y - b0.x * s2;
    const float x = (c1 - c2) / (s2 - s1);
    p = {x, c2 + s2 * x, 0};
  }
  // NaN or infinite input ends up as no crossing, so Mitre leaves the vertices as they were.
  return Finite(p) ? p : engine::Vector3{};
}

// Point P with direction D against point R with direction E (V1's corners); none when parallel
// (antiparallel included: t would be 0/0), also up to rounding, or not in one plane.
std::optional<engine::Vector3> LineLine(engine::Vector3 p, engine::Vector3 d, engine::Vector3 r,
                                        engine::Vector3 e) {
  if (engine::Vector3::Dot(d, e) == 1) return std::nullopt;
  const engine::Vector3 w = r - p;
  const engine::Vector3 c = engine::Vector3::Cross(d, e);
  // The part of w along the common normal c tells how far the lines pass each other; only lines in
  // one plane can meet.
  if (std::fabs(engine::Vector3::Dot(w, c)) >= kZeroPoint) return std::nullopt;
  const float cc = c.sqrMagnitude();
  if (cc <= kParallel * kParallel * d.sqrMagnitude() * e.sqrMagnitude()) return std::nullopt;
  // t is the distance along d in units of its length. From (0,0) along (1,0) against (2,-1) along
  // (0,1), t is 2 and the point is (2,0).
  const float t = engine::Vector3::Dot(engine::Vector3::Cross(w, e), c) / cc;
  return p + d * t;
}

}  // namespace

engine::Vector3 RadarSpoke(float startDegrees, int k, int sides) {
  // Subtracting makes the spokes run clockwise: from 90 degrees with five sides, spoke 1 is at 18
  // degrees, about (0.95, 0.31). k = sides comes round to spoke 0.
  const float theta = (startDegrees - static_cast<float>(k) * 360.0f / static_cast<float>(sides)) * kDegToRad;
  return {std::cos(theta), std::sin(theta), 0};
}

// ---- RadarChart ----

float RadarChart::Value(int k) const {
  if (k >= 0 && k < static_cast<int>(m_DistanceList.size()))
    return m_DistanceList[static_cast<std::size_t>(k)];
  // Needs a list with at least one entry; Draw and GetPointByIndex check that first. With five
  // values, k = 5 reads entry 0 and closes the polygon.
  return m_DistanceList[0];
}

int RadarChart::Wrap(int n) const {
  // Shifts by one full turn at most, enough for the range Mitre and SetUV use. With three sides
  // count is 13: 0 becomes 12, -3 becomes 9 and 13 becomes 1.
  const int count = 4 * m_Sides + 1;
  if (n >= count) return n + 1 - count;
  if (n <= 0) return n + count - 1;
  return n;
}

void RadarChart::SetDistanceByIndex(int index, float value) {
  if (index < 0 || index >= static_cast<int>(m_DistanceList.size())) return;
  m_DistanceList[static_cast<std::size_t>(index)] = value;
  Draw();
}

void RadarChart::SetDistance(const std::vector<float>& values) {
  if (values.size() != m_DistanceList.size()) return;
  m_DistanceList = values;
  Draw();
}

engine::Vector2 RadarChart::GetPointByIndex(int index) const {
  if (m_Sides < 1 || m_DistanceList.empty()) return {m_Origin.x, m_Origin.y};
  // The index is not checked: beyond the list the angle still follows it, while the length is that
  // of entry 0.
  const engine::Vector3 p = m_Origin + RadarSpoke(m_Roatation, index, m_Sides) * Value(index);
  return {p.x, p.y};
}

void RadarChart::Draw() {
  if (!m_MeshFilter) return;
  if (m_Sides < 1 || m_DistanceList.empty()) return;  // no spoke angle (360 / 0), no values
  // Tested before any buffer is touched, so a throw leaves the vertices as well as the mesh as
  // they were.
  if (!m_needNewMesh) {
    if (m_Sides > kTemplateSpokes)
      throw std::out_of_range("RadarChart: a template holds at most five spokes, not " +
                              std::to_string(m_Sides));
    if (!m_sharedMesh || !m_sharedMesh->sharedMesh) throw std::runtime_error("RadarChart: no template mesh");
  }
  const int sides = m_Sides;
  // One centre plus four vertices per edge, and three triangles per edge: five sides make 21
  // vertices and 45 indices.
  const auto count = static_cast<std::size_t>(4 * sides + 1);
  m_vertices.assign(count, {});
  m_uv.assign(count, {});
  m_triangles.assign(static_cast<std::size_t>(9 * sides), 0);
  m_vertices[0] = m_Origin;
  // Edge k runs from spoke k to spoke k + 1. Its vertices are inner start, outer start, inner end
  // and outer end, at 4k + 1 to 4k + 4; Mitre, SetUV and the triangles rely on this order.
  for (int k = 0; k < sides; ++k) {
    const float a = Value(k), b = Value(k + 1);
    const engine::Vector3 uk = RadarSpoke(m_Roatation, k, sides), un = RadarSpoke(m_Roatation, k + 1, sides);
    m_vertices[static_cast<std::size_t>(4 * k + 1)] = m_Origin + uk * Inset(b, a, m_lineWidth);
    m_vertices[static_cast<std::size_t>(4 * k + 2)] = m_Origin + uk * a;
    m_vertices[static_cast<std::size_t>(4 * k + 3)] = m_Origin + un * Inset(a, b, m_lineWidth);
    m_vertices[static_cast<std::size_t>(4 * k + 4)] = m_Origin + un * b;
  }
  Mitre();
  if (!m_Mesh) m_Mesh = std::make_shared<engine::Mesh>();
  // In template mode m_uv and m_triangles stay filled with zeros, as the mesh takes both from the
  // template.
  if (!m_needNewMesh) {
    FromTemplate();
    return;
  }
  for (int k = 0; k < sides; ++k) {
    const int a = 4 * k + 4;
    // First the fill from the centre to the outer edge, then two triangles for the band. For k = 0
    // these are 2, 4, 0, then 4, 3, 2 and 2, 3, 1.
    const int tri[9] = {a - 2, a, 0, a, a - 1, a - 2, a - 2, a - 1, a - 3};
    for (int i = 0; i < 9; ++i) m_triangles[static_cast<std::size_t>(9 * k + i)] = tri[i];
  }
  SetUV();
  // Emptied first, so that no old triangle points past a shorter vertex list.
  m_Mesh->Clear();
  m_Mesh->set_vertices(m_vertices);
  m_Mesh->set_uv(m_uv);
  m_Mesh->set_triangles(m_triangles);
  m_MeshFilter->sharedMesh = m_Mesh;
}

void RadarChart::Mitre() {
  auto v = [this](int n) -> engine::Vector3& { return m_vertices[static_cast<std::size_t>(Wrap(n))]; };
  for (int m = 0; m < m_Sides; ++m) {
    // At spoke m the inner line of edge m is cut with that of the edge before it, and both inner
    // points move to the crossing. With five sides and m = 0, the lines are 3 to 1 and 17 to 19. A
    // moved point still lies on its own edge's line, so later rounds cut the same lines.
    const engine::Vector3 p = Intersect(v(4 * m + 3), v(4 * m + 1), v(4 * m - 3), v(4 * m - 1));
    if (!NearZero(p)) v(4 * m + 1) = v(4 * m - 1) = p;
    // The outer points already coincide on the spoke, except at spoke 0 when the list has more
    // entries than there are spokes.
    const engine::Vector3 q = Intersect(v(4 * m + 4), v(4 * m + 2), v(4 * m - 2), v(4 * m));
    if (!NearZero(q)) v(4 * m + 2) = v(4 * m) = q;
  }
}

void RadarChart::SetUV() {
  const float p = m_linePercent;
  std::vector<engine::Vector2> corners = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  std::vector<engine::Vector2> insets = {{p, p}, {p, 1 - p}, {1 - p, 1 - p}, {1 - p, p}};
  // The square supplies four points; each spoke beyond the fourth adds one on the side where the
  // first coordinate is 1. With five spokes that is (1, 0.5). Three spokes use just the first
  // three points.
  for (int e = 0; e < m_Sides - 4; ++e) {
    const float t = static_cast<float>(e + 1) / static_cast<float>(m_Sides - 3);
    corners.insert(corners.begin() + 3 + e, engine::Vector2{1, t});
    insets.insert(insets.begin() + 3 + e, engine::Vector2{1 - p, t});
  }
  m_uv[0] = {0.5f, 0.5f};
  for (int j = 0; j < m_Sides; ++j) {
    const auto jj = static_cast<std::size_t>(j);
    // Both inner points at a spoke take the corner and both outer points the inset, so the fill
    // stays within the inset square and the band covers the strip around it.
    m_uv[static_cast<std::size_t>(Wrap(4 * j + 1))] = m_uv[static_cast<std::size_t>(Wrap(4 * j - 1))] =
        corners[jj];
    m_uv[static_cast<std::size_t>(Wrap(4 * j + 2))] = m_uv[static_cast<std::size_t>(Wrap(4 * j))] =
        insets[jj];
  }
}

void RadarChart::FromTemplate() {
  const engine::Mesh& shape = *m_sharedMesh->sharedMesh;
  // Five entries per edge must fit into 4 * m_Sides + 5 places: five sides fill all 25, six would
  // need 30 of 29. With fewer sides the remaining entries stay zero.
  std::vector<engine::Vector3> list(static_cast<std::size_t>(4 * m_Sides + 5));
  for (int k = 0; k < m_Sides; ++k) {
    const int a = 4 * k + 4;
    // Edges share no vertices here, and the centre is repeated for each edge, to match the
    // template's layout.
    const int order[5] = {a, a - 2, a - 3, a - 1, 0};
    for (int i = 0; i < 5; ++i)
      list[static_cast<std::size_t>(5 * k + i)] = m_vertices[static_cast<std::size_t>(order[i])];
  }
  m_Mesh->Clear();
  m_Mesh->set_vertices(std::move(list));
  m_Mesh->set_uv(shape.uv());
  m_Mesh->set_triangles(shape.triangles());
  m_MeshFilter->sharedMesh = m_Mesh;
}

// ---- RadarChartV1 ----

float RadarChartV1::Value(int k) const {
  // k must not be negative; Draw starts at 0.
  if (k < static_cast<int>(m_DistanceList.size())) return m_DistanceList[static_cast<std::size_t>(k)];
  return m_DistanceList[0];
}

void RadarChartV1::SetDistanceByIndex(int index, float value) {
  if (index < 0 || index >= static_cast<int>(m_DistanceList.size())) return;
  m_DistanceList[static_cast<std::size_t>(index)] = value;
  Draw();
}

void RadarChartV1::SetDistance(const std::vector<float>& values) {
  if (values.size() != m_DistanceList.size()) return;
  m_DistanceList = values;
  Draw();
}

void RadarChartV1::Draw() {
  if (!gameObject()->activeInHierarchy()) return;
  if (m_Sides < 1 || m_DistanceList.empty() || !m_MeshFilter) return;
  const int sides = m_Sides;
  // The centre plus one rim point more than there are spokes: the extra one closes the fan at
  // spoke 0. Four sides give six vertices and the triangles 0, 1, 2 to 0, 4, 5.
  std::vector<engine::Vector3> fill(static_cast<std::size_t>(sides + 2));
  fill[0] = m_Origin;
  for (int j = 1; j <= sides + 1; ++j)
    fill[static_cast<std::size_t>(j)] = m_Origin + RadarSpoke(m_Rotation, j - 1, sides) * Value(j - 1);
  std::vector<int> triangles;
  for (int j = 2; j <= sides + 1; ++j) triangles.insert(triangles.end(), {0, j - 1, j});
  if (!m_Mesh) m_Mesh = std::make_shared<engine::Mesh>();
  m_Mesh->Clear();
  m_Mesh->set_vertices(fill);
  m_Mesh->set_triangles(std::move(triangles));
  m_MeshFilter->sharedMesh = m_Mesh;

  m_OutLine = std::max(m_OutLine, 0.0f);
  // The child is looked up by name on each draw, so it is created once and only switched off when
  // the width is 0.
  engine::Transform* child = transform()->Find(kOutlineName);
  if (m_OutLine > 0) {
    if (!child) {
      engine::GameObject* go = engine::GameObject::Create(kOutlineName);
      go->transform()->SetParent(transform(), false);
      go->transform()->set_localScale(engine::Vector3::one());
      go->transform()->set_localPosition(engine::Vector3::zero());
      go->set_layer(engine::LayerMask::NameToLayer("UI"));
      auto* renderer = go->AddComponent<engine::MeshRenderer>();
      renderer->set_sharedMaterial(m_OutLineMaterial);
      go->AddComponent<engine::MeshFilter>();
      auto* own = GetComponent<engine::Renderer>();
      // Done only when the child is created, and on the assigned material itself, so everything
      // else using that material gets the new queue too.
      if (own && own->sharedMaterial() && m_OutLineMaterial)
        m_OutLineMaterial->set_renderQueue(own->sharedMaterial()->renderQueue() + 1);  // after the fill
      child = go->transform();
    }
    child->gameObject()->SetActive(true);
    m_outLineMeshRender = child->GetComponent<engine::Renderer>();
    // The fill is already assigned here, so a throw from the outline cannot undo it.
    DrawOutline(fill);
    if (auto* filter = child->GetComponent<engine::MeshFilter>()) filter->sharedMesh = outlineMesh_;
  } else if (child) {
    child->gameObject()->SetActive(false);
  }
}

void RadarChartV1::DrawOutline(const std::vector<engine::Vector3>& fill) {
  const int sides = m_Sides;
  std::vector<engine::Vector3> points, directions;
  // Each edge is shifted sideways by the band width. As the rim runs clockwise, the cross product
  // with +z points inwards: for four values of 10 and a width of 1, the edge from (0,10) to (10,0)
  // moves so that its corners are at (0,8.59) and (8.59,0).
  for (int e = 1; e <= sides; ++e) {
    const engine::Vector3 edge = fill[static_cast<std::size_t>(e + 1)] - fill[static_cast<std::size_t>(e)];
    directions.push_back(edge.normalized());
    points.push_back(fill[static_cast<std::size_t>(e)] +
                     engine::Vector3::Cross(edge, {0, 0, 1}).normalized() * m_OutLine);
  }
  std::vector<engine::Vector3> corners;
  for (int i = 0; i < sides; ++i) {
    const auto next = static_cast<std::size_t>((i + 1) % sides);
    const auto here = static_cast<std::size_t>(i);
    // Edges without a crossing add nothing, so a count below sides reveals them afterwards.
    if (auto c = LineLine(points[here], directions[here], points[next], directions[next]))
      corners.push_back(*c);
  }
  // Corner i lies at fill vertex i + 2; the last one, at vertex 1, becomes corner 0.
  if (static_cast<int>(corners.size()) < sides)
    throw std::out_of_range("RadarChartV1: neighbouring edges are parallel, the outline has no corner there");
  corners.insert(corners.begin(), corners.back());
  corners.pop_back();
  // Repeats the first corner, to pair with the rim point that closes the fan.
  corners.push_back(corners.front());

  std::vector<engine::Vector3> vertices;
  // Rim points get even indices and their corners odd ones; the triangles below depend on it.
  for (int j = 1; j <= sides + 1; ++j) {
    vertices.push_back(fill[static_cast<std::size_t>(j)]);
    vertices.push_back(corners[static_cast<std::size_t>(j - 1)]);
  }
  std::vector<int> triangles;
  const int count = static_cast<int>(vertices.size());
  // One quad per edge: j = 1 gives 1, 0, 3 and 3, 0, 2. Four sides make ten vertices, so j runs 1,
  // 3, 5, 7.
  for (int j = 1; j < count - 2; j += 2)
    triangles.insert(triangles.end(), {j, j - 1, j + 2, j + 2, j - 1, j + 1});
  if (!outlineMesh_) outlineMesh_ = std::make_shared<engine::Mesh>();
  outlineMesh_->Clear();
  outlineMesh_->set_vertices(std::move(vertices));
  outlineMesh_->set_triangles(std::move(triangles));
}

// Only the authored fields are registered; the mesh and the vertex buffers are rebuilt by Draw.
ENGINE_REGISTER_TYPE(RadarChart, "RadarChart", engine::MonoBehaviour,
                     .Field("m_MeshFilter", &RadarChart::m_MeshFilter)
                         .Field("m_Roatation", &RadarChart::m_Roatation)
                         .Field("m_Sides", &RadarChart::m_Sides)
                         .Field("m_DistanceList", &RadarChart::m_DistanceList)
                         .Field("m_Origin", &RadarChart::m_Origin)
                         .Field("m_lineWidth", &RadarChart::m_lineWidth)
                         .Field("m_linePercent", &RadarChart::m_linePercent)
                         .Field("m_needNewMesh", &RadarChart::m_needNewMesh)
                         .Field("m_sharedMesh", &RadarChart::m_sharedMesh))
ENGINE_REGISTER_TYPE(RadarChartV1, "RadarChartV1", engine::MonoBehaviour,
                     .Field("m_MeshFilter", &RadarChartV1::m_MeshFilter)
                         .Field("m_Rotation", &RadarChartV1::m_Rotation)
                         .Field("m_Sides", &RadarChartV1::m_Sides)
                         .Field("m_DistanceList", &RadarChartV1::m_DistanceList)
                         .Field("m_Origin", &RadarChartV1::m_Origin)
                         .Field("m_OutLine", &RadarChartV1::m_OutLine)
                         .Field("m_OutLineMaterial", &RadarChartV1::m_OutLineMaterial))
