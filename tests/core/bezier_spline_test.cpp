// BezierSpline from scripts: points along the curves in world space, velocities, the join of
// added curves, the loop that ties the ends, and control points that do not exist.
#include "core/bezier_spline.h"

#include <gtest/gtest.h>

#include <string>

#include "core/bezier_spline_lua.h"
#include "lua_behaviour_fixture.h"
#include "platform/lua/engine_object.h"
#include "platform/scene/transform.h"

namespace {

using engine::lua::LuaValue;

class BezierSplineTest : public testsupport::LuaBehaviourFixture {
 protected:
  void SetUp() override {
    LuaBehaviourFixture::SetUp();
    LuaManager::SetExportList(
        [] { return std::vector<engine::lua::RegisterFunction>{&RegisterBezierSpline}; });
    Scripts({});
    auto* go = engine::GameObject::Create("path");
    go->transform()->set_position({10, 0, 0});
    go->transform()->set_localScale({2, 2, 2});
    spline = go->AddComponent<BezierSpline>();
    LuaManager::Instance().GetMainState()->SetGlobal("spline", engine::lua::ObjectValue(spline));
  }
  void TearDown() override {
    LuaManager::SetExportList(nullptr);
    LuaBehaviourFixture::TearDown();
  }
  std::vector<LuaValue> Run(const std::string& text) {
    auto r = LuaManager::Instance().GetMainState()->DoString(text, "test");
    EXPECT_TRUE(r.has_value()) << text;
    return r.value_or(std::vector<LuaValue>{});
  }
  BezierSpline* spline = nullptr;
};

TEST_F(BezierSplineTest, PointsAndVelocitiesFollowTheCurvesInWorldSpace) {
  // One curve (0,0,0) (0,1,0) (1,1,0) (1,0,0): a hump whose top is at t = 0.5.
  auto r = Run(R"(
    spline:SetControlPoint(0, engine.Vector3(0, 0, 0)); spline:SetControlPoint(1, engine.Vector3(0, 1, 0))
    spline:SetControlPoint(2, engine.Vector3(1, 1, 0)); spline:SetControlPoint(3, engine.Vector3(1, 0, 0))
    local mid, v0, d = spline:GetPoint(0.5), spline:GetVelocity(0), spline:GetDirection(0.5)
    local before, after = spline:GetPoint(-1), spline:GetPoint(7)
    return mid.x, mid.y, v0.y, d.x, d.y, before.x, after.x, spline.CurveCount, spline:GetLength(64))");
  ASSERT_EQ(r.size(), 9u);
  const double expected[] = {11, 1.5, 6, 1, 0, 10, 12, 1};  // scaled by 2, moved by 10
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(*r[i].As<double>(), expected[i], 1e-4) << i;
  EXPECT_NEAR(*r[8].As<double>(), 2 * 2.0, 0.1);  // the hump is about twice its width, doubled by the scale
}

TEST_F(BezierSplineTest, AddedCurvesJoinAndALoopTiesTheEnds) {
  auto r = Run(R"(
    spline:AddCurve()
    local count, curves, last = spline.ControlPointCount, spline.CurveCount, spline:GetControlPoint(6)
    local joint = spline:GetPoint(0.5)
    spline.Loop = true
    local tied = spline:GetControlPoint(6)
    spline:SetControlPoint(6, engine.Vector3(0, 5, 0))
    local first = spline:GetControlPoint(0)
    return count, curves, last.x, joint.x, tied.x, first.y, spline.Loop)");
  EXPECT_EQ(r, (std::vector<LuaValue>{7, 2, 7.0, 18.0, 1.0, 5.0, true}));
  // Points the spline does not have are the script's error; Reset brings the straight curve back.
  for (const char* bad : {"spline:GetControlPoint(7)", "spline:SetControlPoint(-1, engine.Vector3(0, 0, 0))",
                          "spline:SetControlPoint(0, 3)"})
    EXPECT_FALSE(LuaManager::Instance().GetMainState()->DoString(bad, "bad").has_value()) << bad;
  Run("spline:Reset()");
  EXPECT_EQ(spline->ControlPointCount(), 4);
  EXPECT_FALSE(spline->loop());
}

}  // namespace
