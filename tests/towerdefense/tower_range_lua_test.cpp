// The tower-range ring as the level's scripts drive it: Show with a range and a centre vector,
// the colour, the speed property, and Hide.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../core/lua_behaviour_fixture.h"
#include "platform/lua/engine_object.h"
#include "platform/render/material.h"
#include "support/render_record.h"
#include "towerdefense/td_screen_effect_tower_range.h"
#include "towerdefense/td_screen_effect_tower_range_lua.h"

namespace {

// Each test gets a ring on a camera object, published to Lua as the global ring. Test and ring
// share one material, so what a script sets is read back from the material's properties.
class TowerRangeLuaTest : public testsupport::LuaBehaviourFixture {
 protected:
  void SetUp() override {
    LuaBehaviourFixture::SetUp();
    // The list belongs to the class, not to one Lua state, so it would outlast the test if
    // TearDown did not set it back to null.
    LuaManager::SetExportList(
        [] { return std::vector<engine::lua::RegisterFunction>{&RegisterTDScreenEffect_TowerRange}; });
    Scripts({});
    ring = testsupport::MakeCamera("TDCamera")->gameObject()->AddComponent<TDScreenEffect_TowerRange>();
    ring->mat = material;
    LuaManager::Instance().GetMainState()->SetGlobal("ring", engine::lua::ObjectValue(ring));
  }
  void TearDown() override {
    LuaManager::SetExportList(nullptr);
    LuaBehaviourFixture::TearDown();
  }
  // False when the chunk raises an error. Results come back through Lua globals, not through the
  // return value.
  static bool Run(const std::string& text) {
    return LuaManager::Instance().GetMainState()->DoString(text, "test").has_value();
  }
  testsupport::FrameDriver frames;
  std::shared_ptr<engine::Material> material = std::make_shared<engine::Material>(nullptr);
  TDScreenEffect_TowerRange* ring = nullptr;
};

TEST_F(TowerRangeLuaTest, ScriptsShowColourAndHideTheRing) {
  ASSERT_TRUE(Run(R"(
    ring.speed = 4
    speed = ring.speed
    ring:SetColor(engine.Color(0, 1, 1, 1))
    ring:Show(2, engine.Vector3(1, 0, 5))
  )"));
  EXPECT_EQ(Global("speed"), engine::lua::LuaValue(4.0));
  EXPECT_EQ(material->GetColor("_LeadColor"), (engine::Color{0, 1, 1, 1}));
  EXPECT_EQ(material->GetVector("_CenterPos"), (engine::Vector4{1, 0, 5, 0}));
  frames.Step(1, 0.25);
  // 4 units a second for 0.25 s gives 1, still short of the range of 2; at 8 units a second the
  // ring would already be at 2.
  EXPECT_FLOAT_EQ(material->GetFloat("_ScanRange"), 1);
  ASSERT_TRUE(Run("ring:Hide()"));
  EXPECT_FALSE(ring->enabled());
  // pcall turns the error into false, so Run itself still succeeds and the refusal is read from
  // ok.
  ASSERT_TRUE(Run("ok = pcall(function() ring:Show(2, 3) end)"));
  EXPECT_EQ(Global("ok"), engine::lua::LuaValue(false));  // a centre that is not a vector
}

}  // namespace
