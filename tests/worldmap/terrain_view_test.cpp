// The terrain view: its start numbers, whole-cell moves and what they write, the three
// trapezoid tests against corners computed by hand, the build-grid flash and the availability
// question put to the script module.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "movement/update_manager.h"
#include "platform/render/shader_globals.h"
#include "terrain_view_fixture.h"

namespace {

using engine::Vector3;

// Adds two helpers for the script side: one reads how often the module was asked, the other runs a
// chunk that sets the globals its answer depends on.
class TerrainViewTest : public testsupport::TerrainViewFixture {
 protected:
  // Gives -1 when the counter is missing or no number, which can equal no real count.
  double Asked() {
    const engine::lua::LuaValue v = Global("asked");
    const double* d = v.As<double>();
    return d ? *d : -1;
  }
  // A fatal assertion leaves only this helper. The test goes on after a failed chunk, but is
  // marked as failed.
  void Lua(const std::string& text) {
    ASSERT_TRUE(LuaManager::Instance().GetMainState()->DoString(text, "test"));
  }
};

TEST_F(TerrainViewTest, InitiateSetsTheKingdomEdgeBandOffsetsAndHubSize) {
  // The kingdom starts at half the difference, rounded down: (1200 - 401) / 2 = 399, and ends at
  // 399 + 401 = 800. The offset is window times scale plus 0.5, cut to a whole number. The left
  // limit equals a quarter of the window less the margin: 40 / 4 - 10 = 0, and 25 / 4 - 2 = 4.25.
  // The right limit is the map size less that, 95.75.
  struct Case {
    std::int32_t mapSize, kingdomSize, margin, window;
    float offsetScale;
    std::int32_t kingdomLeft, kingdomRight, offset;
    float minLeft, maxRight;
  } cases[] = {
      {1200, 400, 10, 40, 0.5f, 400, 800, 20, 0, 1200},
      {1201, 400, 10, 40, 0.5f, 400, 800, 20, 0, 1201},  // odd difference: k truncates
      {1200, 401, 10, 40, 0.5f, 399, 800, 20, 0, 1200},
      {100, 0, 2, 25, 0.3f, 50, 50, 8, 4.25f, 95.75f},  // 7.5 + 0.5 truncates to 8
  };
  // The current map has 10 cells a side, so the sizes checked below can only come from the
  // arguments.
  UseMap(10);
  MakeCamera(0, 0);
  MyTerrain* t = MakeView();
  for (const Case& c : cases) {
    // The same view is started again for each case, so a start has to overwrite every number of
    // the one before.
    t->Initiate(c.mapSize, c.kingdomSize, 0, c.margin, c.window, c.offsetScale);
    EXPECT_EQ(t->configWidth, c.mapSize);
    EXPECT_EQ(t->configHeight, c.mapSize);
    EXPECT_EQ(t->kingdomLeft, c.kingdomLeft);
    EXPECT_EQ(t->kingdomTop, c.kingdomLeft);
    EXPECT_EQ(t->kingdomRight, c.kingdomRight);
    EXPECT_EQ(t->kingdomBottom, c.kingdomRight);
    EXPECT_EQ(t->offsetX, c.offset);
    EXPECT_EQ(t->offsetZ, c.offset);
    EXPECT_FLOAT_EQ(t->minLeft, c.minLeft);
    EXPECT_FLOAT_EQ(t->minTop, c.minLeft);
    EXPECT_FLOAT_EQ(t->maxRight, c.maxRight);
    EXPECT_FLOAT_EQ(t->maxBottom, c.maxRight);
    EXPECT_EQ(MarchSimulator::UpdateManager::Instance()->Size, c.window);
  }
  EXPECT_FALSE(grid->gameObject()->activeSelf()) << "the build grid starts hidden";
  ASSERT_NE(ground->meshFilter->sharedMesh, nullptr);
  // The mesh is rewritten as the view moves, so it is marked as changing often.
  EXPECT_TRUE(ground->meshFilter->sharedMesh->isDynamic());
}

TEST_F(TerrainViewTest, AWindowSideOutsideOneTo1024IsRefusedAlsoFromScripts) {
  UseMap(10);
  MakeCamera(0, 0);
  MyTerrain* t = MakeView();
  for (std::int32_t bad : {0, -1, 1025})
    EXPECT_THROW(t->Initiate(1200, 400, 0, 10, bad, 0.5f), std::invalid_argument) << bad;
  EXPECT_EQ(t->screenGridCount, 0) << "a refused start changes nothing";
  // The upper limit itself is allowed.
  EXPECT_NO_THROW(t->Initiate(1200, 400, 0, 10, 1024, 0.5f));

  // The exception must reach the script as an ordinary error. pcall then returns false and a text
  // naming the refused value, and the program goes on.
  auto r = RunWithView("return pcall(view.Initiate, view, 1200, 400, 0, 10, 1025, 0.5)");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(*r[0].As<bool>(), false);
  EXPECT_NE(r[1].As<std::string>()->find("screenGridCount 1025"), std::string::npos);
}

TEST_F(TerrainViewTest, ScriptsMoveTheViewAndReadItsWindow) {
  StartView(1200, 600, 300);
  // Lua evaluates the list from left to right, so the second MoveTo runs after the first and finds
  // the view already in cell (600, 300). The second IsValidInTrape passes the widening, which
  // scripts may leave out.
  auto r = RunWithView(
      "local moved = view:MoveTo(600.9, 300.2) "
      "return moved, view:MoveTo(600.1, 300.9), view.LeftGrid, view.TopGrid, view.MaxRight, "
      "view:IsValidInTrape(614, 314), view:IsValidInTrape(614, 314, 100), view.mapCamera ~= nil");
  ASSERT_EQ(r.size(), 8u);
  EXPECT_EQ(*r[0].As<bool>(), true);
  EXPECT_EQ(*r[1].As<bool>(), false);
  EXPECT_EQ(*r[2].As<double>(), 580);
  EXPECT_EQ(*r[3].As<double>(), 280);
  EXPECT_EQ(*r[4].As<double>(), 1200);
  EXPECT_EQ(*r[6].As<bool>(), true);
  EXPECT_EQ(*r[7].As<bool>(), true);
}

TEST_F(TerrainViewTest, MoveToStepsInWholeCellsAndWritesHubShaderAndPosition) {
  MyTerrain* t = StartView(1200, 600, 300);
  EXPECT_TRUE(t->MoveTo(600.9f, 300.2f));
  EXPECT_EQ(t->transform()->position().x, 600);
  EXPECT_EQ(t->transform()->position().z, 300);
  // The window starts its offset of 20 cells before the view's cell: 600 - 20 = 580, and 300 - 20
  // = 280.
  EXPECT_EQ(t->LeftGrid(), 580);
  EXPECT_EQ(t->TopGrid(), 280);
  auto* hub = MarchSimulator::UpdateManager::Instance();
  EXPECT_EQ(hub->MinX, 580);
  EXPECT_EQ(hub->MinZ, 280);
  const engine::Vector4 uv = engine::ShaderGlobals::GetVector("terrainUVOffset");
  // The ground texture is shifted against the view by a fifth of its position: -600 / 5 = -120 and
  // -300 / 5 = -60.
  EXPECT_EQ(uv.x, -120);
  EXPECT_EQ(uv.y, -60);
  // The move only marks the view. The rebuild happens in the frame step below, which is what lets
  // several moves share one rebuild.
  EXPECT_TRUE(t->needRefresh);

  const std::size_t reportsBefore = pass.cells.size();
  driver.Step();
  EXPECT_FALSE(t->needRefresh);
  EXPECT_EQ(pass.refreshes, 1) << "one ground refresh after the frame";
  EXPECT_GT(pass.cells.size(), reportsBefore);

  // A marker no move to this place would write: if MoveTo stored the window again, 580 would
  // replace it.
  hub->MinX = -1;
  EXPECT_FALSE(t->MoveTo(600.1f, 300.9f)) << "same whole cell";
  EXPECT_EQ(hub->MinX, -1) << "nothing written";
  EXPECT_FALSE(t->needRefresh);
  driver.Step();
  EXPECT_EQ(pass.refreshes, 1);

  // Several moves in one frame rebuild once.
  t->MoveTo(610, 300);
  t->MoveTo(620, 300);
  driver.Step();
  EXPECT_EQ(pass.refreshes, 2);
  // The last move of the frame counts: 620 - 20 = 600.
  EXPECT_EQ(t->LeftGrid(), 600);
}

TEST_F(TerrainViewTest, TrapezoidBoundsFollowTheHandComputedCorners) {
  MyTerrain* t = StartView(1200, 100, 100);
  // Ground points of the screen corners, relative to the camera (worked by hand for a 60 degree
  // field of view, aspect 1, 45 degrees down, 45 degrees about the vertical, 10 units up).
  const Vector3 corners[] = {{-1.765564f, -10, 5.555012f}, {12.72933f, -10, 40.04984f},
                             {40.04984f, -10, 12.72933f},  {5.555012f, -10, -1.765564f},
                             {15.55497f, -10, -11.76554f}, {14.14215f, -10, 14.14215f}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(t->wc[i].x, corners[i].x, 1e-3) << i;
    EXPECT_NEAR(t->wc[i].y, corners[i].y, 1e-3) << i;
    EXPECT_NEAR(t->wc[i].z, corners[i].z, 1e-3) << i;
  }
  // The plus coordinate is x + z and the minus coordinate z - x. The top corners sum to 52.779,
  // widened by 4.3, and the bottom ones to 3.789, lowered by 3.6. The minus range of 27.32 either
  // way grows by 2.9.
  EXPECT_NEAR(t->maxZPX, 57.07917, 1e-3);
  EXPECT_NEAR(t->minZPX, 0.18943, 1e-3);
  EXPECT_NEAR(t->maxZMX, 30.22051, 1e-3);
  EXPECT_NEAR(t->minZMX, -30.22051, 1e-3);
  // The slope of the left edge is 34.49483 / 14.49489 = 2.379785. The right edge mirrors it about
  // the diagonal, so its slope is the reciprocal.
  EXPECT_NEAR(t->maxA, 2.379785, 1e-4);
  EXPECT_NEAR(t->minA, 0.420206, 1e-4);
  // The left line crosses z at 9.757 and is moved 2.9 towards smaller x, which adds 2.9 *
  // 2.379785. The right line crosses at -4.1 and is lowered by 2.9.
  EXPECT_NEAR(t->maxB, 16.65851, 1e-3);
  EXPECT_NEAR(t->minB, -6.99984, 1e-3);
  // The ground lines lie 12 further out. On the left that adds 12 * 2.379785 = 28.557 to the
  // crossing, on the right it takes away 12.
  EXPECT_NEAR(t->maxBG, 45.21593, 1e-3);
  EXPECT_NEAR(t->minBG, -18.99984, 1e-3);
  EXPECT_FLOAT_EQ(t->formerMapCameraY, 10);

  t->MoveTo(130, 130);
  // The centre comes from the camera and not from the view at 130: 100 + 14.14 cut to a whole
  // cell.
  EXPECT_EQ(t->TrapeCenterX(), 114);
  EXPECT_EQ(t->TrapeCenterZ(), 114);
  // Points relative to the camera at (100, 100).
  struct Case {
    float x, z, fix;
    bool rect, trape, ground;
  } cases[] = {
      {14.1f, 14.1f, 0, true, true, true},  // the centre
      {1, 1, 0, true, true, true},
      {0, 0, 0, false, false, true},      // plus coordinate 0 is below the view's 0.19
      {-8, 10, 0, true, false, true},     // beyond the left line, inside the ground's
      {-8, 10, 13, true, true, true},     // widened past it
      {-16, 20, 0, false, false, false},  // minus coordinate 36 over 30.2
      {-16, 20, 6, true, false, false},
      {-8, -8, 0, false, false, false},  // below the ground's plus bound -11.8
      {-8, -8, 5, false, false, true},
      {40, 40, 0, false, false, false},  // far beyond the top
  };
  for (const Case& c : cases) {
    const float x = 100 + c.x, z = 100 + c.z;
    EXPECT_EQ(t->IsValidInRect(x, z, c.fix), c.rect) << c.x << "," << c.z << " fix " << c.fix;
    EXPECT_EQ(t->IsValidInTrape(x, z, c.fix), c.trape) << c.x << "," << c.z << " fix " << c.fix;
    EXPECT_EQ(t->IsGroundValidInTrape(x, z, c.fix), c.ground) << c.x << "," << c.z << " fix " << c.fix;
  }
  // The point lies at (-8, 10) from the camera. There the left line reaches z = 16.659 - 19.038 =
  // -2.38. Adding 13 gives 10.62, just past 10, while adding 1 falls short.
  EXPECT_EQ(t->IsRectVisible(92, 110, 13, 2), true) << "widened by the larger side";
  EXPECT_EQ(t->IsRectVisible(92, 110, 1, 1), false);

  // The tests follow the camera without new corners.
  camera->transform()->set_position({300, 10, 300});
  t->MoveTo(330, 330);
  // One cell from the new camera position, like the second case above; (101, 101) is now 199 cells
  // behind it.
  EXPECT_TRUE(t->IsValidInTrape(301, 301));
  EXPECT_FALSE(t->IsValidInTrape(101, 101));

  // A shifted ground margin moves the ground lines of this view.
  t->UpdateGroundFix(12, -12, 0, -12);
  EXPECT_NEAR(t->maxBG, 16.65851, 1e-3);
  EXPECT_FALSE(t->IsGroundValidInTrape(300 - 8, 300 + 10));
}

TEST_F(TerrainViewTest, AStraightDownCameraHasVerticalEdgesAndNoDivisionByZero) {
  UseMap(1200);
  MakeCamera(500, 500, {90, 0, 0});
  MyTerrain* t = MakeView();
  t->Initiate(1200, 0, 0, 10, 40, 0.5f);
  ASSERT_NEAR(t->wc[0].x, t->wc[1].x, 1e-6) << "the left edge runs straight up the screen";
  // Both ends of the edge have the same x, so a slope taken straight from them would divide by
  // zero and spread infinities into every later test.
  EXPECT_TRUE(std::isfinite(t->maxA) && std::isfinite(t->maxB) && std::isfinite(t->minA));
  t->MoveTo(500, 500);
  // The ground under the camera spans +-5.77 in x; the left line sits 2.9 further out (and 12
  // more for the ground), the right one on the edge.
  struct Case {
    float dx;
    bool trape, ground;
  } cases[] = {{0, true, true},        {-8.5f, true, true}, {-8.8f, false, true}, {-20.5f, false, true},
               {-20.8f, false, false}, {5.6f, true, true},  {5.9f, false, false}};
  for (const Case& c : cases) {
    // z chosen so the plus coordinate stays inside both bands.
    const float x = 500 + c.dx, z = 500 - c.dx;
    EXPECT_EQ(t->IsValidInTrape(x, z), c.trape) << c.dx;
    EXPECT_EQ(t->IsGroundValidInTrape(x, z), c.ground) << c.dx;
  }
  EXPECT_TRUE(t->IsValidInTrape(500 + 5.9f, 500 - 5.9f, 0.5f)) << "widened past the right edge";
}

TEST_F(TerrainViewTest, SpansAreMadeOnceAndSurviveAZoom) {
  MyTerrain* t = StartView(1200, 600, 600);
  // The spans wait for the first move; starting the view does not make them.
  EXPECT_FALSE(t->visibleSubs.has_value());
  t->MoveTo(620, 620);
  ASSERT_TRUE(t->visibleSubs.has_value());
  ASSERT_EQ(t->visibleSubs->size(), 40u);
  // Each row's span is the run of columns inside the ground trapezoid widened by 1.
  for (std::int32_t r = 0; r < 40; ++r) {
    const auto [first, last] = (*t->visibleSubs)[static_cast<std::size_t>(r)];
    for (std::int32_t c = 0; c <= 40; ++c) {
      const bool in = t->IsGroundValidInTrape(static_cast<float>(600 + c), static_cast<float>(600 + r), 1);
      // Columns count from the window's left edge and both ends belong to the span. A row whose
      // last column is 0 is passed over.
      if (c >= first && c <= last && last > 0) {
        EXPECT_TRUE(in) << r << "," << c;
      }
    }
  }
  // A copy, since the comparison after the zoom needs the values from before it.
  const auto spans = *t->visibleSubs;
  const std::int32_t quads = ground->gridCount;
  EXPECT_GT(quads, 0);

  camera->transform()->set_position({620, 14, 620});
  // 620.5 lies in the same cell as 620, so the refresh asked for below comes from the zoom and not
  // from a step to another cell.
  t->SetScale(2, 620.5f, 620.5f);
  EXPECT_FLOAT_EQ(t->formerMapCameraY, 14) << "the corners follow the new height";
  EXPECT_EQ(*t->visibleSubs, spans);
  EXPECT_EQ(ground->gridCount, quads);
  EXPECT_TRUE(t->needRefresh) << "a zoom repositions even within the same cell";
  // The grid covers the window times the scale: 40 * 2.
  EXPECT_EQ(grid->CoveredSide(), 80);
}

TEST_F(TerrainViewTest, TheEdgeBandFlashesTheGridUnlessItIsOn) {
  MyTerrain* t = StartView(1200, 600, 600);
  t->MoveTo(600, 600);
  EXPECT_FALSE(grid->gameObject()->activeSelf());
  // One cell before the right limit, inside the edge band of 10.
  t->MoveTo(t->MaxRight() - 1, 600);
  EXPECT_EQ(grid->status, TerrainGridMesh::Status::FadeIn);
  EXPECT_TRUE(grid->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(grid->showingTime, 0.2f);
  // Long enough for the fade in, the 0.2 seconds shown and the fade out.
  driver.StepSeconds(1.2, 0.05);
  EXPECT_EQ(grid->status, TerrainGridMesh::Status::Hiding);
  EXPECT_FALSE(grid->gameObject()->activeSelf());
  EXPECT_FALSE(t->activeGrid) << "the flash leaves the switch alone";

  // A move that stays in the same cell still flashes.
  EXPECT_FALSE(t->MoveTo(t->MaxRight() - 0.5f, 600));
  EXPECT_EQ(grid->status, TerrainGridMesh::Status::FadeIn);
  driver.StepSeconds(1, 0.05);

  t->ActiveGrids();
  EXPECT_TRUE(t->activeGrid);
  // A time of -1 keeps the grid up until it is switched off. A flash would overwrite it with 0.2
  // and hide a grid the user had turned on.
  EXPECT_FLOAT_EQ(grid->showingTime, -1);
  t->MoveTo(5, 600);
  EXPECT_FLOAT_EQ(grid->showingTime, -1) << "a grid switched on is not flashed";
  driver.StepSeconds(2, 0.05);
  EXPECT_EQ(grid->status, TerrainGridMesh::Status::Showing);
  t->SwitchActiveGrids();
  EXPECT_FALSE(t->activeGrid);
  EXPECT_EQ(grid->status, TerrainGridMesh::Status::FadeOut);
}

TEST_F(TerrainViewTest, AvailabilityAsksTheModuleOnlyOutsideTheKingdomInsideTheMap) {
  UseMap(1200);
  MakeCamera(0, 0);
  MyTerrain* t = MakeView();
  t->Initiate(1200, 400, 0, 10, 40, 0.5f);
  // The kingdom covers 400 to 799 on both axes, 800 being outside it, and the map 0 to 1199. These
  // cells are its two corners and one step beyond each side of the map.
  for (auto [x, z] : {std::pair{400, 400}, {799, 799}, {-1, 5}, {5, -1}, {1200, 5}, {5, 1200}})
    EXPECT_FALSE(t->IsGridAvailable(x, z)) << x << "," << z;
  // These refusals are made before the script is called, which saves a call into Lua for each such
  // cell.
  EXPECT_EQ(Asked(), 0);
  // One column left of the kingdom, so the module is asked and finds nothing in the way.
  EXPECT_TRUE(t->IsGridAvailable(399, 400));
  Lua("blocked['10,11'] = true");
  EXPECT_FALSE(t->IsGridAvailable(10, 11));
  EXPECT_EQ(Asked(), 2);
  // An answer that is no boolean: unavailable.
  for (const char* answer : {"answer = 1", "answer = 'no'"}) {
    // A value in answer goes out before blocked is looked up, so the module returns exactly this.
    Lua(answer);
    EXPECT_FALSE(t->IsGridAvailable(20, 20)) << answer;
  }
  // A real false means nothing intersects, and the cell is free.
  Lua("answer = false");
  EXPECT_TRUE(t->IsGridAvailable(20, 20));
}

TEST_F(TerrainViewTest, AFailingIsIntersectCountsAsUnavailable) {
  // Replaces the module before the view is made, so the view works with the failing one.
  Scripts({{"Terrain", "local M = {} function M.IsIntersect(self, x, z) error('boom') end return M"}});
  UseMap(1200);
  MakeCamera(0, 0);
  MyTerrain* t = MakeView();
  t->Initiate(1200, 400, 0, 10, 40, 0.5f);
  // The script error stays inside the question: the cell is refused and no exception reaches the
  // caller.
  EXPECT_FALSE(t->IsGridAvailable(20, 20));
}

TEST_F(TerrainViewTest, WithoutACameraCornersFailAndMovesAreAMissingObjectError) {
  UseMap(100);
  // No camera was made, so the view gets a null one. Starting it still works; the corners and the
  // moves are what need the camera.
  MyTerrain* t = MakeView();
  t->Initiate(100, 0, 0, 2, 20, 0.5f);
  EXPECT_FALSE(t->ValidateRealCorners(true));
  EXPECT_THROW(t->MoveTo(50, 50), std::runtime_error);
}

}  // namespace
