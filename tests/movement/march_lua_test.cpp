// The march classes as the scripts use them: MapPathUtil.Draw with tables, the drawer's members,
// and script errors for wrong arguments.
#include <gtest/gtest.h>

#include "core/string_bytes_lua.h"
#include "movement/map_path_util_lua.h"
#include "movement/march_fixture.h"
#include "movement/path_drawer_lua.h"
#include "platform/lua/bind_lists.h"
#include "platform/lua/lua_client.h"
#include "platform/lua/lua_state.h"

namespace {

using engine::lua::LuaClient;
using engine::lua::LuaValue;
using MarchSimulator::PathDrawer;

// Adds a Lua main state to the march world. The base constructor has set up the bundle and the hub
// before the state is created, and the state is disposed before the base destructor resets them.
class MarchLuaTest : public marchtest::MarchTest {
 protected:
  MarchLuaTest() {
    engine::lua::LuaState& s = LuaClient::CreateMainState();
    std::vector<engine::lua::RegisterFunction> list = engine::lua::EngineBindList();
    list.push_back(&RegisterMapPathUtil);
    list.push_back(&RegisterPathDrawer);
    s.Register(list);
    s.OpenLibraries();
  }
  ~MarchLuaTest() override { LuaClient::DisposeMainState(); }
  // A script error comes back as an empty optional, while a script that returns nothing still
  // counts as success. Globals persist between calls until the fixture ends.
  std::optional<std::vector<LuaValue>> Run(const std::string& code) {
    return LuaClient::MainState()->DoString(code, "march_test");
  }
};

TEST_F(MarchLuaTest, ScriptsDrawAndSteerAMarch) {
  testsupport::LogCapture log;
  // The window is set before drawing and covers the march from (10, 20) to (10, 25), which is
  // expected to be visible at once.
  MoveWindow(0, 0, 40);
  auto r = Run(R"(
    local d = MapPathUtil.Draw({10, 20, 10, 25}, {1, 2}, true, false)
    d.Speed = 2
    d.Color = engine.Color(1, 0, 0, 1)
    local none = MapPathUtil.Draw({1, 1}, {0, 0}, true, false)
    MapPathUtil.RunPathDrawersOnTask = true
    return d.gameObject.name, d.IsVisible, d.Active, d.Speed, none == nil, MapPathUtil.RunPathDrawersOnTask)");
  ASSERT_TRUE(r.has_value()) << testing::PrintToString(log.messages());
  ASSERT_EQ(r->size(), 6u);
  EXPECT_EQ((*r)[0], LuaValue(std::string("Path_72101595980498522")));
  EXPECT_EQ((*r)[1], LuaValue(true));
  EXPECT_EQ((*r)[2], LuaValue(true));
  EXPECT_EQ((*r)[3], LuaValue(2.0));
  // A list with a single tile has no segment to draw, so Draw answers nil instead of raising an
  // error.
  EXPECT_EQ((*r)[4], LuaValue(true));
  EXPECT_EQ((*r)[5], LuaValue(true));
  // The script's assignment must reach the C++ static itself, not a copy held in Lua.
  EXPECT_TRUE(MapPathUtil::RunPathDrawersOnTask);
  auto* drawer = engine::GameObject::Find("Path_72101595980498522")->GetComponent<PathDrawer>();
  EXPECT_EQ(drawer->PathRenderer()->startColor, engine::Color(1, 0, 0, 1));

  // Other players' lines split where the script says.
  MapPathUtil::RunPathDrawersOnTask = false;
  ASSERT_TRUE(Run(R"(
    local o = MapPathUtil.Draw({2, 2, 30, 2}, {0, 0}, false, false)
    o:SetDLineStart(10, 0, 2.5)
    marchOther = o)"));
  driver.Step(2, 0.125);
  // The drawer is still reachable because the previous script stored it in the global marchOther.
  auto count = Run("return marchOther.IsVisible");
  ASSERT_TRUE(count.has_value());
  EXPECT_EQ((*count)[0], LuaValue(true));
  ASSERT_TRUE(Run("marchOther:DestroySelf()"));
}

TEST_F(MarchLuaTest, BadArgumentsAreScriptErrors) {
  testsupport::LogCapture log;
  EXPECT_FALSE(Run("MapPathUtil.Draw({1, 1, 2, 2}, {1}, true, false)"));  // short end data
  // Tile coordinates must be whole numbers; 1.5 is an error and is not rounded.
  EXPECT_FALSE(Run("MapPathUtil.Draw({1, 1.5, 2, 2}, {0, 0}, true, false)"));
  EXPECT_FALSE(Run("MapPathUtil.Draw('tiles', {0, 0}, true, false)"));
  // From (1, 1) to (3, 2) is 2 across and 1 up. The types are right, so this is no script error:
  // Draw logs and returns nil, and the assert would fail the script otherwise.
  EXPECT_TRUE(Run("assert(MapPathUtil.Draw({1, 1, 3, 2}, {0, 0}, true, false) == nil)"));  // refused, logged
  EXPECT_TRUE(log.contains("neither straight nor diagonal"));
}

}  // namespace
