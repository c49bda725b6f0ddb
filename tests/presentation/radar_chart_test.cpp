// Radar charts: the mitred band of the generated chart (vertices, triangles, texture
// coordinates), the template layout, values and indices, the guards for degenerate charts, the
// outlined variant, and the scripts' calls on a real script state.
#include "presentation/radar_chart.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/lua/engine_object.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/layer_mask.h"
#include "platform/scene/transform.h"
#include "presentation/radar_chart_lua.h"
#include "support/frame_driver.h"
#include "support/lua_fixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// Expected radii such as 98.8244 are rounded to four decimals, so the tolerance must be wider than
// that rounding.
constexpr float kEps = 1e-3f;

void ExpectNear(Vector3 got, Vector3 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, kEps) << what;
  EXPECT_NEAR(got.y, want.y, kEps) << what;
  EXPECT_NEAR(got.z, want.z, kEps) << what;
}

// Finite and no farther from the centre than the largest value (no corner flung out).
bool WithinReach(const std::vector<Vector3>& vs, float reach) {
  // The finite checks are needed besides the distance: a NaN magnitude compares false with any
  // reach and would pass. Distance is taken from (0, 0, 0), so this suits only charts whose origin
  // was left there.
  for (const Vector3& v : vs)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) || v.magnitude() > reach + kEps)
      return false;
  return true;
}

// Builds charts on objects of their own and leaves the Draw call to the test. The filter member
// follows the latest chart, so a test with several charts reads each one through its own mesh().
class RadarChartTest : public ::testing::Test {
 protected:
  // A generated chart of `sides` spokes, all at `value`, drawn once.
  RadarChart* Chart(int sides, std::vector<float> values, bool generated = true) {
    engine::GameObject* go = engine::GameObject::Create("Radar");
    filter = go->AddComponent<engine::MeshFilter>();
    // The component is added to an active object before its fields are set, so nothing useful can
    // be drawn at creation; the caller draws once the fields are in place.
    auto* chart = go->AddComponent<RadarChart>();
    chart->m_MeshFilter = filter;
    chart->m_Sides = sides;
    chart->m_DistanceList = std::move(values);
    // False selects template mode, which also needs m_sharedMesh before Draw is called.
    chart->m_needNewMesh = generated;
    return chart;
  }
  testsupport::FrameDriver frames;
  engine::MeshFilter* filter = nullptr;
};

TEST_F(RadarChartTest, APentagonOfHundredsHasItsBandMitredOnTheSpokes) {
  RadarChart* chart = Chart(5, {100, 100, 100, 100, 100});
  chart->Draw();
  ASSERT_EQ(filter->sharedMesh, chart->mesh());
  const auto& v = chart->mesh()->vertices();
  // One centre plus four vertices for each of the five edges. Edge k owns 4k+1 to 4k+4: inner
  // start, outer start, inner end, outer end. Neighbouring edges repeat the vertices on their
  // common spoke instead of sharing them.
  ASSERT_EQ(v.size(), 21u);
  ExpectNear(v[0], {0, 0, 0}, "centre");
  ExpectNear(v[2], {0, 100, 0}, "spoke 0 points up");
  const float r18 = 18 * engine::Mathf::Deg2Rad;
  // Spokes run clockwise from 90 degrees in steps of 360 / 5 = 72, so spoke 1 is at 90 - 72 = 18.
  // Vertex 6 is the outer start of edge 1.
  ExpectNear(v[6], {100 * std::cos(r18), 100 * std::sin(r18), 0}, "spoke 1 lies at 18 degrees");
  for (int k = 0; k < 5; ++k) {
    // For the last edge k + 1 is 5, a full turn, which gives the direction of spoke 0 again and
    // closes the ring.
    const Vector3 u = RadarSpoke(90, k, 5), next = RadarSpoke(90, k + 1, 5);
    const std::string edge = "edge " + std::to_string(k);
    ExpectNear(v[4 * k + 1], u * 98.8244f, edge + " inner start");
    ExpectNear(v[4 * k + 2], u * 100, edge + " outer start");
    ExpectNear(v[4 * k + 3], next * 98.8244f, edge + " inner end");
    ExpectNear(v[4 * k + 4], next * 100, edge + " outer end");
  }
  // The band measured across an edge: the inner corner's distance from the outer edge's line.
  const Vector3 a = v[2], b = v[4], inner = v[1];
  const Vector3 along = (b - a).normalized();
  // Taking away the part of this offset that runs along the edge leaves the perpendicular part,
  // which is the band's true width.
  const Vector3 off = inner - a;
  const float across = (off - along * Vector3::Dot(off, along)).magnitude();
  // The inner corner sits 100 - 98.8244 = 1.1756 down the spoke. Spoke and edge meet at 54 degrees
  // in a regular pentagon, so the width across is 1.1756 * sin(54°), about 0.951. The spoke
  // distance has to exceed the width for the band to stay even.
  EXPECT_NEAR(across, 0.951f, 1e-3f);
}

TEST_F(RadarChartTest, ThreeSpokesGiveThirteenVerticesAndTwentySevenIndicesWithCornerAndInsetCoordinates) {
  RadarChart* chart = Chart(3, {10, 20, 30});
  chart->m_linePercent = 0.1f;
  chart->Draw();
  const engine::Mesh& mesh = *chart->mesh();
  EXPECT_EQ(mesh.vertexCount(), 13);
  // Nine indices per edge: one triangle from the outer edge to the centre, then two that cover the
  // band. Each later edge adds 4 to all but the centre's 0, so the third edge, offset by 8, turns
  // 2, 4, 0 into 10, 12, 0.
  const std::vector<int> first = {2, 4, 0, 4, 3, 2, 2, 3, 1};
  const std::vector<int> triangles = mesh.triangles();
  ASSERT_EQ(triangles.size(), 27u);
  EXPECT_EQ(std::vector<int>(triangles.begin(), triangles.begin() + 9), first);
  EXPECT_EQ(std::vector<int>(triangles.end() - 9, triangles.end()),
            (std::vector<int>{10, 12, 0, 12, 11, 10, 10, 11, 9}));
  const auto& uv = mesh.uv();
  ASSERT_EQ(uv.size(), 13u);
  EXPECT_EQ(uv[0], (Vector2{0.5f, 0.5f}));
  // Spoke 0: its inner vertices 1 and 11 (wrapped) take corner (0, 0), its outer 2 and 12 the inset.
  EXPECT_EQ(uv[1], (Vector2{0, 0}));
  EXPECT_EQ(uv[11], (Vector2{0, 0}));
  EXPECT_EQ(uv[2], (Vector2{0.1f, 0.1f}));
  EXPECT_EQ(uv[12], (Vector2{0.1f, 0.1f}));
  // Vertices 5 and 6 start edge 1, so they carry spoke 1's corner (0, 1) and its inset, each
  // coordinate moved 0.1 towards the middle. Vertex 9 starts edge 2 and shows the corner of spoke
  // 2.
  EXPECT_EQ(uv[5], (Vector2{0, 1}));
  EXPECT_EQ(uv[6], (Vector2{0.1f, 0.9f}));
  EXPECT_EQ(uv[9], (Vector2{1, 1}));
}

TEST_F(RadarChartTest, SixSpokesSpreadTheExtraCornersAlongTheRightSide) {
  RadarChart* chart = Chart(6, {5, 5, 5, 5, 5, 5});
  chart->m_linePercent = 0.25f;
  chart->Draw();
  const auto& uv = chart->mesh()->uv();
  // The first three spokes take three corners of the square and the last takes (1, 0). Spokes 3
  // and 4 lie between on the side u = 1, at heights (j - 2) / 3, that is 1/3 and 2/3.
  const Vector2 corners[] = {{0, 0}, {0, 1}, {1, 1}, {1, 1.0f / 3}, {1, 2.0f / 3}, {1, 0}};
  // The inset moves a coordinate only where it lies on a border: the in-between spokes go from u =
  // 1 to 0.75 but keep their heights.
  const Vector2 insets[] = {{0.25f, 0.25f},    {0.25f, 0.75f},    {0.75f, 0.75f},
                            {0.75f, 1.0f / 3}, {0.75f, 2.0f / 3}, {0.75f, 0.25f}};
  for (int j = 0; j < 6; ++j) {
    EXPECT_EQ(uv[static_cast<std::size_t>(4 * j + 1)], corners[j]) << j;
    EXPECT_EQ(uv[static_cast<std::size_t>(4 * j + 2)], insets[j]) << j;
  }
}

TEST_F(RadarChartTest, IndicesOutsideTheListAndListsOfAnotherLengthChangeNothing) {
  RadarChart* chart = Chart(4, {50, 60});  // shorter than the spokes: 2 and 3 repeat value 0
  chart->m_Origin = {3, 4, 0};
  chart->Draw();
  // Taken by value, since a redraw may refill the same mesh and a reference would then compare
  // equal to itself.
  const auto before = chart->mesh()->vertices();
  // Vertex 10 is the outer start of edge 2. With four spokes, spoke 2 points straight down, so it
  // lies at (3, 4 - 50) = (3, -46).
  ExpectNear(before[10], Vector3{3, 4, 0} + RadarSpoke(90, 2, 4) * 50, "spoke 2 takes value 0");
  const Vector2 tip = chart->GetPointByIndex(0);
  EXPECT_NEAR(tip.x, 3, 1e-4);
  EXPECT_NEAR(tip.y, 54, 1e-4);
  EXPECT_EQ(chart->GetSides(), 4);

  chart->m_lineWidth = 3;  // would change the band if anything redrew
  chart->SetDistanceByIndex(-1, 10);
  // Index 2 is a spoke of this chart but has no value of its own; the limit is the length of the
  // list, not m_Sides.
  chart->SetDistanceByIndex(2, 10);
  chart->SetDistance({1, 2, 3});
  EXPECT_EQ(chart->m_DistanceList, (std::vector<float>{50, 60}));
  EXPECT_EQ(chart->mesh()->vertices(), before);

  chart->SetDistanceByIndex(1, 10);
  EXPECT_EQ(chart->m_DistanceList[1], 10);
  // Vertex 4 is the outer end of edge 0, on spoke 1, which points right: (3 + 10, 4).
  ExpectNear(chart->mesh()->vertices()[4], Vector3{3, 4, 0} + RadarSpoke(90, 1, 4) * 10, "redrawn");
  chart->SetDistance({20, 30});
  ExpectNear(chart->mesh()->vertices()[2], Vector3{3, 24, 0}, "whole list");
}

// Each case gets a new chart, so a null mesh means that this case drew nothing. Counts of zero or
// less and an empty list are turned away. The drawn cases have edges of no length or edges on one
// line, where a mitre cannot be found by crossing two lines.
TEST_F(RadarChartTest, DegenerateChartsDrawNothingOrStayInsideTheirValues) {
  struct Case {
    const char* what;
    int sides;
    std::vector<float> values;
    float start;
    bool drawn;
  } cases[] = {
      {"no spokes", 0, {10}, 90, false},
      {"negative spokes", -2, {10}, 90, false},
      {"no values", 3, {}, 90, false},
      {"zero neighbours", 3, {0, 0, 40}, 90, true},
      {"parallel sloped edges", 2, {10, 10}, 45, true},
      {"one spoke", 1, {10}, 90, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RadarChart* chart = Chart(c.sides, c.values);
    chart->m_Roatation = c.start;
    chart->Draw();
    EXPECT_EQ(chart->mesh() != nullptr, c.drawn);
    if (chart->mesh()) {
      // 40 is the largest value in the table, so a corner thrown far out by nearly parallel edges
      // would exceed it.
      EXPECT_TRUE(WithinReach(chart->mesh()->vertices(), 40));
    }
  }
}

TEST_F(RadarChartTest, TemplateModeLaysFiveVerticesPerEdgeAndRefusesMoreThanFiveSpokes) {
  engine::GameObject* holder = engine::GameObject::Create("Template");
  auto* shape = holder->AddComponent<engine::MeshFilter>();
  shape->sharedMesh = std::make_shared<engine::Mesh>();
  // Five slots for each of five edges. A sixth edge would need 30, which is why the six-spoke
  // chart below throws.
  std::vector<Vector3> slots(25);
  std::vector<Vector2> uvs;
  // Every vertex gets a different u, so the later comparison would notice coordinates that were
  // reordered or recalculated.
  for (int i = 0; i < 25; ++i) uvs.push_back({i / 25.0f, 0});
  shape->sharedMesh->set_vertices(slots);
  shape->sharedMesh->set_uv(uvs);
  shape->sharedMesh->set_triangles({0, 1, 2, 2, 3, 4});

  RadarChart* generated = Chart(5, {40, 50, 60, 70, 80});
  generated->Draw();
  const auto g = generated->mesh()->vertices();

  RadarChart* chart = Chart(5, {40, 50, 60, 70, 80}, false);
  chart->m_sharedMesh = shape;
  chart->Draw();
  const auto& v = chart->mesh()->vertices();
  ASSERT_EQ(v.size(), 25u);
  for (int k = 0; k < 5; ++k) {
    const int a = 4 * k + 4;
    // Template slots run outer end, outer start, inner start, inner end, centre. For edge 0 these
    // are generated vertices 4, 2, 1, 3, 0, so both modes must agree on the geometry and differ
    // only in layout.
    const int order[5] = {a, a - 2, a - 3, a - 1, 0};
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(v[static_cast<std::size_t>(5 * k + i)], g[static_cast<std::size_t>(order[i])]);
  }
  // Only positions come from the chart; texture coordinates and triangles are carried over from
  // the template.
  EXPECT_EQ(chart->mesh()->uv(), uvs);
  EXPECT_EQ(chart->mesh()->triangles(), (std::vector<int>{0, 1, 2, 2, 3, 4}));

  RadarChart* six = Chart(6, {1, 1, 1, 1, 1, 1}, false);
  six->m_sharedMesh = shape;
  EXPECT_THROW(six->Draw(), std::out_of_range);
  // The refusal comes before a mesh is stored, so a caller that catches the exception finds none.
  EXPECT_EQ(six->mesh(), nullptr);
  RadarChart* bare = Chart(3, {1, 1, 1}, false);
  EXPECT_THROW(bare->Draw(), std::runtime_error);
}

TEST_F(RadarChartTest, AnAuthoredChartDrawsWhenCreatedAndOneWithoutAHolderNever) {
  engine::GameObject* go = engine::GameObject::Create("Authored");
  // Inactive while the fields are filled in, so that activation is the moment the chart first runs
  // with its values, as for an object loaded from a scene.
  go->SetActive(false);
  auto* f = go->AddComponent<engine::MeshFilter>();
  auto* chart = go->AddComponent<RadarChart>();
  chart->m_MeshFilter = f;
  chart->m_DistanceList = {1, 2, 3};
  chart->m_needNewMesh = true;
  go->SetActive(true);
  ASSERT_NE(f->sharedMesh, nullptr);
  // 1 + 4 * 3 vertices: the test leaves m_Sides alone, so its default is three spokes.
  EXPECT_EQ(f->sharedMesh->vertexCount(), 13);

  auto* loose = engine::GameObject::Create("Loose")->AddComponent<RadarChart>();
  loose->m_DistanceList = {1, 2, 3};
  loose->m_needNewMesh = true;
  loose->SetDistanceByIndex(0, 5);
  EXPECT_EQ(loose->mesh(), nullptr);
}

// The outlined variant needs a renderer of its own beside the filter, because the outline's place
// in the draw order is derived from the fill material's queue. The outline starts at 2000, below
// the fill's 3000, so a test can see it being raised.
class RadarChartV1Test : public ::testing::Test {
 protected:
  void SetUp() override {
    go = engine::GameObject::Create("Radar1");
    filter = go->AddComponent<engine::MeshFilter>();
    own = go->AddComponent<engine::MeshRenderer>();
    own->set_sharedMaterial(Material("fill", 3000));
    chart = go->AddComponent<RadarChartV1>();
    chart->m_MeshFilter = filter;
    chart->m_DistanceList = {10, 10, 10, 10};
    chart->m_OutLineMaterial = Material("outline", 2000);
  }
  static std::shared_ptr<engine::Material> Material(const std::string& name, int queue) {
    auto m = std::make_shared<engine::Material>(std::shared_ptr<engine::Shader>());
    m->set_name(name);
    m->set_renderQueue(queue);
    return m;
  }
  testsupport::FrameDriver frames;
  engine::GameObject* go = nullptr;
  engine::MeshFilter* filter = nullptr;
  engine::MeshRenderer* own = nullptr;
  RadarChartV1* chart = nullptr;
};

TEST_F(RadarChartV1Test, ASetValueDrawsTheFanAndAnOutlineBandOfItsWidth) {
  EXPECT_EQ(filter->sharedMesh, nullptr) << "not drawn when created";
  // The value is already 10: setting it draws even without a change.
  chart->SetDistanceByIndex(0, 10);
  const engine::Mesh& fill = *filter->sharedMesh;
  // A centre, four spokes and the first spoke again, so the last triangle 0, 4, 5 closes the fan
  // without wrapping its index.
  ASSERT_EQ(fill.vertexCount(), 6);
  ExpectNear(fill.vertices()[1], {0, 10, 0}, "spoke 0");
  ExpectNear(fill.vertices()[2], {10, 0, 0}, "spoke 1, clockwise");
  EXPECT_EQ(fill.vertices()[5], fill.vertices()[1]);
  EXPECT_EQ(fill.triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5}));
  EXPECT_TRUE(fill.uv().empty());

  engine::Transform* child = go->transform()->Find("outLine");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->gameObject()->layer(), engine::LayerMask::NameToLayer("UI"));
  EXPECT_EQ(chart->outlineRenderer(), child->GetComponent<engine::Renderer>());
  EXPECT_EQ(chart->outlineRenderer()->sharedMaterial(), chart->m_OutLineMaterial);
  EXPECT_EQ(chart->m_OutLineMaterial->renderQueue(), 3001) << "drawn after the fill";
  auto outline = child->GetComponent<engine::MeshFilter>()->sharedMesh;
  ASSERT_EQ(outline, chart->outlineMesh());
  const auto& ov = outline->vertices();
  ASSERT_EQ(ov.size(), 10u);
  // Fill vertex j then its corner: each corner on its spoke, the band 5 across every edge.
  for (int j = 0; j < 5; ++j) {
    EXPECT_EQ(ov[static_cast<std::size_t>(2 * j)], fill.vertices()[static_cast<std::size_t>(j + 1)]);
    const Vector3 corner = ov[static_cast<std::size_t>(2 * j + 1)];
    const Vector3 tip = fill.vertices()[static_cast<std::size_t>(j + 1)];
    // The square's edges cross the spokes at 45 degrees, so a band 5 wide puts its corner 5 /
    // sin(45°) = 5 * sqrt(2), about 7.07, from the tip.
    EXPECT_NEAR((corner - tip).magnitude(), 5 * std::sqrt(2.0f), kEps) << j;
    // The cross product is zero only when corner and tip lie on one line through the centre.
    EXPECT_NEAR(Vector3::Cross(corner, tip).magnitude(), 0, kEps) << "on spoke " << j;
  }
  // Two triangles per edge over vertex pairs: edge j uses 2j to 2j + 3, giving 24 indices for four
  // edges. The fifth pair repeats the first and closes the band.
  EXPECT_EQ(outline->triangles(),
            (std::vector<int>{1, 0, 3, 3, 0, 2, 3, 2, 5, 5, 2, 4, 5, 4, 7, 7, 4, 6, 7, 6, 9, 9, 6, 8}));

  chart->SetDistance({20, 20, 20, 20});
  EXPECT_EQ(chart->outlineMesh(), outline) << "one outline mesh, refilled";
  EXPECT_EQ(go->transform()->childCount(), 1);
}

TEST_F(RadarChartV1Test, ANegativeWidthStoresZeroAndHidesTheOutline) {
  // The outline child is made by the first draw, so one value has to be set before it can be
  // found.
  chart->SetDistanceByIndex(1, 12);
  engine::Transform* child = go->transform()->Find("outLine");
  ASSERT_NE(child, nullptr);
  chart->m_OutLine = -3;
  chart->SetDistanceByIndex(1, 14);
  EXPECT_EQ(chart->m_OutLine, 0);
  EXPECT_FALSE(child->gameObject()->activeSelf());
  // A width above zero brings the same child back, so hiding is not final.
  chart->m_OutLine = 2;
  chart->SetDistanceByIndex(1, 15);
  EXPECT_TRUE(child->gameObject()->activeSelf());
}

TEST_F(RadarChartV1Test, ParallelEdgesRefuseTheOutlineAndAnInactiveChartDrawsNothing) {
  chart->m_Sides = 2;  // the two edges run back and forth on one line
  chart->m_DistanceList = {10, 10};
  // The fill is assigned before the outline's corners are worked out, so this exception leaves a
  // drawn fill and no outline mesh.
  EXPECT_THROW(chart->SetDistanceByIndex(0, 10), std::out_of_range);
  ASSERT_NE(filter->sharedMesh, nullptr) << "the fill is still drawn";
  EXPECT_EQ(chart->outlineMesh(), nullptr);

  auto fill = filter->sharedMesh;
  auto before = fill->vertices();
  go->SetActive(false);
  chart->SetDistanceByIndex(1, 99);
  EXPECT_EQ(fill->vertices(), before);
}

// Registers only the radar chart with the script state. The export list is static, so TearDown
// clears it for the fixtures that follow.
class RadarChartScriptTest : public testsupport::LuaManagerFixture {
 protected:
  void SetUp() override {
    LuaManagerFixture::SetUp();
    LuaManager::SetExportList([] { return std::vector<engine::lua::RegisterFunction>{&RegisterRadarChart}; });
    Ready({});
  }
  void TearDown() override { LuaManager::SetExportList(nullptr); }
  testsupport::FrameDriver frames;
};

TEST_F(RadarChartScriptTest, ScriptsSetValuesAndReadSpokeTips) {
  engine::GameObject* go = engine::GameObject::Create("Radar");
  auto* f = go->AddComponent<engine::MeshFilter>();
  auto* chart = go->AddComponent<RadarChart>();
  chart->m_MeshFilter = f;
  chart->m_Sides = 5;
  chart->m_DistanceList = {1, 1, 1, 1, 1};
  chart->m_needNewMesh = true;
  auto* state = LuaManager::Instance().GetMainState();
  state->SetGlobal("chart", engine::lua::ObjectValue(chart));
  // The list is an ordinary script table, but SetDistanceByIndex counts from zero: index 1 turns
  // the second value, 60, into 65. GetPointByIndex(0) is the tip of the upward spoke, (0, 50).
  auto r = state->DoString(R"(
    chart:SetDistance({50, 60, 70, 80, 90})
    chart:SetDistanceByIndex(1, 65)
    local tip = chart:GetPointByIndex(0)
    return chart:GetSides(), tip.x, tip.y)",
                           "radar");
  ASSERT_TRUE(r && r->size() == 3);
  EXPECT_DOUBLE_EQ(*(*r)[0].As<double>(), 5);
  EXPECT_NEAR(*(*r)[1].As<double>(), 0, 1e-5);
  EXPECT_NEAR(*(*r)[2].As<double>(), 50, 1e-5);
  EXPECT_EQ(chart->m_DistanceList, (std::vector<float>{50, 65, 70, 80, 90}));
  ASSERT_NE(f->sharedMesh, nullptr);
  EXPECT_FALSE(state->DoString("chart:SetDistance(3)", "radar")) << "not a table: a script error";
}

}  // namespace
