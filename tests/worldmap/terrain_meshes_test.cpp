// The ground and build-grid meshes of a terrain view: quads from the row spans, the two ground
// layers and their colours, what the ground reports to the manager, the grid's cells, heights,
// coverage and fade.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "terrain_view_fixture.h"

namespace {

using Cell = std::pair<std::int32_t, std::int32_t>;

// Places a terrain view over a map and compares the ground and grid meshes it produces with values
// worked out independently from TerrainUtils and TerrainMapData. Ground tests turn each quad back
// into its map cell, then check which layer lists hold it, its corner colour and whether the cell
// was reported to the manager. Grid tests compare the quads shown with the cells that are visible,
// buildable and free, and step the driver by fixed times to follow the fade. Moving the view or
// calling the mesh directly triggers a rebuild, so cell data is set before that and recorded
// reports are cleared just before the call under test.
class TerrainMeshesTest : public testsupport::TerrainViewFixture {
 protected:
  // The Perlin offsets are static and would shift the noise for later tests, so they are zeroed
  // before the base fixture cleans up.
  void TearDown() override {
    TerrainUtils::PerlinOffsetX = TerrainUtils::PerlinOffsetZ = 0;
    TerrainViewFixture::TearDown();
  }
  // Gives -1 when the Lua global is not a number. The test that compares a count with its double
  // then fails, as -1 is not -2.
  double Asked() {
    const engine::lua::LuaValue v = Global("asked");
    const double* d = v.As<double>();
    return d ? *d : -1;
  }
  // First vertex index of every quad in a sub-mesh list.
  static std::set<std::int32_t> QuadStarts(const std::vector<std::int32_t>& list) {
    std::set<std::int32_t> starts;
    // A quad takes six indices. Writing the bound as i + 5 < size skips an incomplete tail and
    // avoids the unsigned underflow that size - 5 would have on an empty list.
    for (std::size_t i = 0; i + 5 < list.size(); i += 6) starts.insert(list[i]);
    return starts;
  }
  // A quad's first index is its low-x, low-z corner, so that corner's position names the cell.
  // With the view at 620, a local x of -17 is column 603.
  Cell CellOf(std::int32_t quad) const {
    const engine::Vector3 p =
        ground->vertices[static_cast<std::size_t>(ground->triangles[static_cast<std::size_t>(quad) * 6])];
    return {ground->GetLeftGrid(p.x), ground->GetTopGrid(p.z)};
  }
};

TEST_F(TerrainMeshesTest, ARowSpanGivesItsQuadsWithSharedCorners) {
  MyTerrain* t = StartView(1200, 600, 600);
  // One span per window row, first column included and last excluded. {0, 0} is an empty row, so
  // only row 2 gives quads, for columns 3 to 6.
  t->visibleSubs.emplace(40, std::array<std::int32_t, 2>{0, 0});
  (*t->visibleSubs)[2] = {3, 7};
  // The window is 40 cells wide and centred on the view, so it starts at 620 - 20 = 600 on both
  // axes.
  t->MoveTo(620, 620);
  ground->InitiateMesh();
  EXPECT_EQ(ground->gridCount, 4) << "columns 3, 4, 5 and 6";
  ASSERT_EQ(ground->vertices.size(), 10u) << "corner columns 3 to 7 of rows 2 and 3";
  // Vertices are relative to the window's centre, hence the 20 taken off each window column and
  // row.
  EXPECT_EQ(ground->vertices[0].x, 3 - 20);
  EXPECT_EQ(ground->vertices[0].z, 2 - 20);
  EXPECT_EQ(ground->vertices[9].x, 7 - 20);
  EXPECT_EQ(ground->vertices[9].z, 3 - 20);
  const std::vector<std::int32_t> firstTwo(ground->triangles.begin(), ground->triangles.begin() + 12);
  // The first quad makes four vertices and each later one adds two, reusing its neighbour's right
  // edge as its left: 4 + 3 * 2 = 10. The second quad thus starts at vertex 1 and shares vertex 3.
  EXPECT_EQ(firstTwo, (std::vector<std::int32_t>{0, 2, 1, 1, 2, 3, 1, 3, 4, 4, 3, 5}));
  EXPECT_EQ(ground->meshFilter->sharedMesh->vertexCount(), 10);
  EXPECT_EQ(ground->meshFilter->sharedMesh->subMeshCount(), 2);
  for (std::int32_t q = 0; q < 4; ++q) EXPECT_EQ(CellOf(q), (Cell{600 + 3 + q, 602}));

  // Drops earlier reports, so that the loop sees only those of this RefreshSelf.
  pass.cells.clear();
  ground->RefreshSelf();
  for (const Cell& c : pass.cells) {
    EXPECT_EQ(c.second, 602);
    EXPECT_TRUE(c.first >= 603 && c.first <= 606);
  }
  EXPECT_EQ(pass.refreshes, 1);
}

TEST_F(TerrainMeshesTest, PerlinAlphaSplitsTheQuadsBetweenTheLayersAndColoursTheirCorners) {
  // A cell whose Perlin value is about -0.1: alpha about -0.364, vertex alpha about 0.545.
  UseMap(1200);
  // -1 means not found yet. The break leaves only the inner loop; the outer one ends through its
  // own condition on target.first.
  Cell target{-1, -1};
  for (std::int32_t x = 100; x < 500 && target.first < 0; ++x)
    for (std::int32_t z = 100; z < 500; ++z)
      if (std::fabs(TerrainUtils::GetGroundPerlinData(x, z) + 0.1f) < 0.001f) {
        target = {x, z};
        break;
      }
  ASSERT_GE(target.first, 0);
  MakeCamera(static_cast<float>(target.first) - 14, static_cast<float>(target.second) - 14);
  MyTerrain* t = MakeView();
  t->Initiate(1200, 0, 0, 10, 40, 0.5f);
  // Half a cell is added to aim at the middle of the target cell rather than its edge.
  t->MoveTo(static_cast<float>(target.first) + 0.5f, static_cast<float>(target.second) + 0.5f);
  driver.Step();
  ASSERT_GT(ground->gridCount, 100);

  const auto in0 = QuadStarts(ground->triangleList_0), in1 = QuadStarts(ground->triangleList_1);
  bool sawTarget = false, sawBoth = false;
  // Layer 0 is drawn while |alpha| is below 1 and layer 1 once alpha is below 0. A quad at 0 is
  // therefore in the first list only, at -1 in the second only, and at -0.364 in both, where the
  // layers blend.
  for (std::int32_t q = 0; q < ground->gridCount; ++q) {
    const std::int32_t v = ground->triangles[static_cast<std::size_t>(q) * 6];
    const auto [gx, gz] = CellOf(q);
    const float alpha = TerrainUtils::GetGroundAlpha(static_cast<float>(gx), static_cast<float>(gz));
    EXPECT_EQ(in0.count(v) == 1, std::fabs(alpha) < 1) << gx << "," << gz;
    EXPECT_EQ(in1.count(v) == 1, alpha < 0) << gx << "," << gz;
    // Vertex alpha is |alpha| * 1.5, capped at 1: 0.364 gives about 0.546, and anything from two
    // thirds up is opaque.
    EXPECT_NEAR(ground->colorList[static_cast<std::size_t>(v)].a, std::min(1.0f, std::fabs(alpha) * 1.5f),
                1e-6);
    sawBoth = sawBoth || (in0.count(v) && in1.count(v));
    if (Cell{gx, gz} == target) {
      sawTarget = true;
      EXPECT_NEAR(alpha, -0.364, 0.005);
      EXPECT_NEAR(ground->colorList[static_cast<std::size_t>(v)].a, 0.545, 0.006);
      EXPECT_TRUE(in0.count(v) && in1.count(v));
    }
  }
  // These two flags keep the test from passing when no quad of the interesting kind was in view.
  EXPECT_TRUE(sawTarget);
  EXPECT_TRUE(sawBoth);
  const auto& mesh = *ground->meshFilter->sharedMesh;
  EXPECT_EQ(mesh.GetTriangles(0), ground->triangleList_0);
  EXPECT_EQ(mesh.GetTriangles(1), ground->triangleList_1);
  ASSERT_EQ(mesh.colors().size(), ground->colorList.size());
}

TEST_F(TerrainMeshesTest, HollowCellsAreReportedWithoutGroundAndOutsideCellsTheOtherWayRound) {
  // The window hangs over the map's low corner: columns and rows below 0 are outside.
  auto map = UseMap(30);
  MakeCamera(-10, -10);
  MyTerrain* t = MakeView();
  t->Initiate(30, 0, 0, 10, 40, 0.5f);
  TerrainMapData::SetBlockHollow(5, 5, true);
  // The 40-cell window now runs from -16 to 23, so it holds cells on both sides of the map's edge
  // at 0.
  t->MoveTo(4, 4);
  pass.cells.clear();
  ground->RefreshSelf();

  // Turning the list into a set removes duplicates, so equal sizes mean that no cell was reported
  // twice.
  const std::set<Cell> reported(pass.cells.begin(), pass.cells.end());
  EXPECT_EQ(reported.size(), pass.cells.size()) << "each cell once per pass";
  const auto in0 = QuadStarts(ground->triangleList_0), in1 = QuadStarts(ground->triangleList_1);
  int outside = 0;
  bool sawHollow = false;
  for (std::int32_t q = 0; q < ground->gridCount; ++q) {
    const std::int32_t v = ground->triangles[static_cast<std::size_t>(q) * 6];
    const Cell c = CellOf(q);
    const bool inMap = map->Contains(c.first, c.second);
    const bool drawn = in0.count(v) || in1.count(v);
    // Cells off the map are drawn but not reported. Inside it, drawing depends on hollowness and
    // reporting on the view's trapezoid, so the two checks below are independent.
    if (!inMap) {
      ++outside;
      EXPECT_TRUE(drawn) << c.first << "," << c.second;
      EXPECT_EQ(reported.count(c), 0u);
      continue;
    }
    const bool hollow = c == Cell{5, 5};
    sawHollow = sawHollow || hollow;
    EXPECT_EQ(drawn, !hollow) << c.first << "," << c.second;
    EXPECT_EQ(reported.count(c) == 1,
              t->IsGroundValidInTrape(static_cast<float>(c.first), static_cast<float>(c.second)));
  }
  EXPECT_GT(outside, 0);
  ASSERT_TRUE(sawHollow);
  EXPECT_EQ(reported.count({5, 5}), 1u) << "hollow, yet reported";
  EXPECT_EQ(pass.refreshes, 1);
}

TEST_F(TerrainMeshesTest, TheGridCoversScaleTimesWindowCellsRoundingHalvesToEven) {
  // The halves are 37.5, 62.5 and 12.5, which become 38, 62 and 12. Rounding halves up would give
  // 63 and 13, so the second and third rows tell the two rules apart.
  struct Case {
    float scale;
    std::int32_t window, side;
  } cases[] = {{1.5f, 25, 38}, {2.5f, 25, 62}, {0.5f, 25, 12}, {1, 40, 40}, {0.9f, 10, 9}};
  UseMap(100);
  MakeCamera(0, 0);
  MyTerrain* t = MakeView();
  for (const Case& c : cases) {
    t->Initiate(100, 0, 0, 2, c.window, 0.5f);
    // Set after Initiate, so CoveredSide has to use the view's present scale.
    t->scale = c.scale;
    EXPECT_EQ(grid->CoveredSide(), c.side) << c.scale << " x " << c.window;
  }
}

TEST_F(TerrainMeshesTest, TheGridShowsBuildableFreeCellsAtTheirHeightAskingOncePerCell) {
  auto map = UseMap(1200);
  MakeCamera(586, 586);
  MyTerrain* t = MakeView();
  t->Initiate(1200, 400, 0, 10, 20, 0.5f);  // kingdom 400 to 800: the window below is outside it
  // Four neighbouring cells each test one rule: a block is not buildable, decoration still is,
  // high ground only raises the quad, and the last is refused by the Lua module.
  TerrainMapData::SetBlockType(392, 392, BlockType::eBlock);
  TerrainMapData::SetBlockType(393, 392, BlockType::eDeco);
  (*map)(394, 392) = 2u << 5;  // high ground
  EXPECT_TRUE(LuaManager::Instance().GetMainState()->DoString("blocked['395,392'] = true", "test"));
  camera->transform()->set_position({386, 10, 386});
  t->MoveTo(400, 400);  // window 390..409
  t->ActiveGrids();
  ASSERT_EQ(grid->leftGrid, 390);

  std::set<Cell> expected;
  std::size_t buildable = 0;
  for (std::int32_t z = 390; z < 410; ++z)
    for (std::int32_t x = 390; x < 410; ++x) {
      if (!t->IsGridVisible(x, z) || TerrainMapData::GetBlockType(x, z) == BlockType::eBlock) continue;
      // Counted before the kingdom and module exclusions, because the cache also stores an answer
      // for cells that turn out not to be free.
      ++buildable;
      // Both coordinates must reach 400 to be in the kingdom, so (405, 395) remains free.
      if (x >= 400 && z >= 400) continue;  // the kingdom
      if (x == 395 && z == 392) continue;  // the module's
      expected.insert({x, z});
    }
  // Confirms that the special cells are in view and classed as intended before the mesh is
  // compared.
  ASSERT_TRUE(expected.count({393, 392}) && expected.count({394, 392}) && !expected.count({392, 392}));
  ASSERT_EQ(grid->triangles.size(), expected.size() * 6);
  EXPECT_EQ(grid->gridAvailableCache.size(), buildable) << "one answer per buildable visible cell";
  const double asked = Asked();
  // The far corner of each quad is made by that quad, so it carries the quad's own height.
  std::set<Cell> shown;
  for (std::size_t q = 0; q < grid->triangles.size() / 6; ++q) {
    // The sixth index is the quad's high-x, high-z corner.
    const std::int32_t v = grid->triangles[q * 6 + 5];
    const engine::Vector3 p = grid->vertices[static_cast<std::size_t>(v)] + grid->position;
    // That corner lies one cell further on both axes, so 1 is taken off: a corner at x = 395
    // belongs to column 394. The cast truncates, which is enough for these positive coordinates.
    const Cell c{static_cast<std::int32_t>(p.x) - 1, static_cast<std::int32_t>(p.z) - 1};
    shown.insert(c);
    EXPECT_FLOAT_EQ(p.y, TerrainUtils::CalY(static_cast<float>(c.first), static_cast<float>(c.second)));
    if (c == Cell{394, 392}) EXPECT_NEAR(p.y, 0.62f, 1e-6);
    const engine::Vector2 uv = grid->uv[static_cast<std::size_t>(v)];
    // Texture coordinates count cells from the window's left edge at 390, so the far corner of
    // column 394 has u = 5.
    EXPECT_EQ(uv.x, static_cast<float>(c.first - 390 + 1));
    EXPECT_EQ(uv.y, static_cast<float>(c.second - 390 + 1));
  }
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(grid->meshFilter->sharedMesh->normals().size(), grid->vertices.size());

  // The next rebuild asks again, once per cell.
  grid->MoveTo();
  // The count doubles exactly, so answers are reused within one rebuild but not carried into the
  // next.
  EXPECT_EQ(Asked(), asked * 2);
}

TEST_F(TerrainMeshesTest, TheGridFadesInShowsForItsTimeAndFadesOut) {
  StartView(100, 40, 40);
  grid->FadeIn(0.2f);
  EXPECT_TRUE(grid->gameObject()->activeSelf());
  EXPECT_NEAR(GridAlpha(), 0.06, 1e-6);
  const engine::Color green = gridMaterial->GetColor("_Color");
  EXPECT_NEAR(green.r, 99 / 255.0, 1e-6);
  EXPECT_NEAR(green.g, 236 / 255.0, 1e-6);
  EXPECT_NEAR(green.b, 45 / 255.0, 1e-6);
  // Alpha moves by 2 per second, or 0.25 per 0.125 s frame, and is capped at 0.6. Frame 3 reaches
  // the cap and starts the showing time; frame 4 has used 0.125 of the 0.2 seconds and frame 5 has
  // used 0.25, so it switches to FadeOut with alpha still at 0.6. Frame 8 would go below zero, so
  // it hides the grid and leaves the last alpha of 0.1.
  struct Step {
    TerrainGridMesh::Status status;
    double alpha;
  } steps[] = {
      {TerrainGridMesh::Status::FadeIn, 0.25}, {TerrainGridMesh::Status::FadeIn, 0.5},
      {TerrainGridMesh::Status::Showing, 0.6}, {TerrainGridMesh::Status::Showing, 0.6},
      {TerrainGridMesh::Status::FadeOut, 0.6}, {TerrainGridMesh::Status::FadeOut, 0.35},
      {TerrainGridMesh::Status::FadeOut, 0.1}, {TerrainGridMesh::Status::Hiding, 0.1},
  };
  int frame = 0;
  for (const Step& s : steps) {
    driver.Step(1, 0.125);
    ++frame;
    EXPECT_EQ(grid->status, s.status) << "frame " << frame;
    EXPECT_NEAR(GridAlpha(), s.alpha, 1e-5) << "frame " << frame;
  }
  EXPECT_FALSE(grid->gameObject()->activeSelf());
  driver.Step(4, 0.125);
  EXPECT_EQ(grid->status, TerrainGridMesh::Status::Hiding) << "a hidden grid does nothing";
}

TEST_F(TerrainMeshesTest, AGridShownUntilToldKeepsShowingAndFadeInOnlyResetsItsTime) {
  StartView(100, 40, 40);
  // A negative time means no limit: the grid is still showing after 20 frames, or 2.5 seconds.
  grid->FadeIn(-1);
  driver.Step(20, 0.125);
  EXPECT_EQ(grid->status, TerrainGridMesh::Status::Showing);
  // While showing, FadeIn replaces only the remaining time; neither status nor alpha starts over.
  grid->FadeIn(5);
  EXPECT_EQ(grid->status, TerrainGridMesh::Status::Showing) << "not restarted";
  EXPECT_FLOAT_EQ(grid->showingTime, 5);
  grid->FadeOut();
  driver.Step(1, 0.125);
  EXPECT_EQ(grid->status, TerrainGridMesh::Status::FadeOut);
  grid->FadeIn(-1);  // during the fade-out: starts again from alpha 0
  EXPECT_EQ(grid->status, TerrainGridMesh::Status::FadeIn);
  EXPECT_NEAR(GridAlpha(), 0.06, 1e-6);
  grid->FadeOut();  // during the fade-in: from full alpha
  driver.Step(1, 0.125);
  // One frame down from 0.6 gives 0.35. Continuing from the 0.06 reached so far would have given a
  // far lower value.
  EXPECT_NEAR(GridAlpha(), 0.35, 1e-5);
}

TEST_F(TerrainMeshesTest, DestroyingAMeshComponentReleasesItsMesh) {
  StartView(100, 40, 40);
  // Both handles are taken first, because ground must not be used once it is destroyed. The filter
  // is a separate component and outlives it, so its link to the mesh can still be checked.
  engine::Ref<engine::Mesh> mesh = ground->mesh.get();
  engine::MeshFilter* filter = ground->meshFilter.get();
  engine::Object::DestroyImmediate(ground);
  EXPECT_EQ(filter->sharedMesh, nullptr);
  EXPECT_TRUE(engine::IsNull(mesh));
}

}  // namespace
