// The world map's script side: the map switches of "Lua" and the "TerrainUtils" class, called
// from a real script state.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/lua_utility.h"
#include "core/lua_utility_lua.h"
#include "platform/lua/engine_object.h"
#include "platform/render/mesh.h"
#include "platform/scene/game_object.h"
#include "support/frame_driver.h"
#include "support/lua_fixture.h"
#include "support/map_stream.h"
#include "worldmap/terrain_map_data.h"
#include "worldmap/terrain_res_manager.h"
#include "worldmap/terrain_utils.h"
#include "worldmap/terrain_utils_lua.h"

namespace {

using engine::lua::LuaValue;

// Runs short Lua scripts against the registered map functions and compares what they return, or
// the C++ state they leave behind, with known values. SetUp feeds TerrainMapData a small in-memory
// map through its Services hook and registers the two Lua tables before the script state is made
// ready. Run executes a chunk, and Number wraps an expression and reads back its first result.
// TerrainMapData and TerrainUtils keep their state in statics, so TearDown must put back what
// scripts changed, or a map size set here would reach later tests.
class TerrainLuaTest : public testsupport::LuaManagerFixture {
 protected:
  void SetUp() override {
    LuaManagerFixture::SetUp();
    TerrainMapData::ResetForTests();
    // Cell (1, 0) of the sample is high ground.
    testsupport::MapStreamSpec spec = testsupport::CountingMap(3, 2);
    // All six cells start with the value 1 from bit 5 up; the cell raised below gets 2 there,
    // which is what makes CalY return 0.62 for it.
    for (auto& w : spec.words) w = 1u << 5;
    spec.words[1] = 2u << 5;
    TerrainMapData::Services s;
    // The lambda owns a copy of the built bytes, so it stays usable after SetUp's local spec is
    // gone. Other names yield nullopt, which is how the test for a missing map gets its failure.
    s.textAssetBytes =
        [bytes = testsupport::BuildMapStream(spec)](const std::string& name) -> std::optional<std::string> {
      if (name == "streambytes_map.bytes") return bytes;
      return std::nullopt;
    };
    TerrainMapData::SetServices(std::move(s));
    LuaManager::SetExportList([] {
      return std::vector<engine::lua::RegisterFunction>{&RegisterLua, &RegisterTerrainUtils};
    });
    Ready({});
  }
  void TearDown() override {
    LuaManager::SetExportList(nullptr);
    TerrainMapData::ResetServices();
    TerrainMapData::ResetForTests();
    // Selecting a map overwrites both sizes with those of the sample, such as 3 and 2, so they are
    // set back by hand.
    TerrainUtils::MapRowSize = TerrainUtils::MapColSize = 1200;
    TerrainUtils::PerlinOffsetX = 0;
  }
  // The optional is empty when the chunk fails, so ASSERT_TRUE(Run(...)) on a script without
  // results checks just that it ran.
  static std::optional<std::vector<LuaValue>> Run(const std::string& text) {
    return LuaManager::Instance().GetMainState()->DoString(text, "test");
  }
  static double Number(const std::string& expression) {
    auto r = Run("return " + expression);
    // EXPECT is used because ASSERT macros cannot appear in a function that returns a value. A
    // missing or non-numeric result becomes NAN, which compares unequal to everything, so the
    // caller's check fails as well.
    EXPECT_TRUE(r && !r->empty()) << expression;
    const double* d = r && !r->empty() ? (*r)[0].As<double>() : nullptr;
    return d ? *d : NAN;
  }
};

TEST_F(TerrainLuaTest, ScriptsSelectTheMapAndReadHeightsAndConstants) {
  ASSERT_TRUE(Run("Lua.SetBigMap_Default()"));
  EXPECT_EQ(TerrainUtils::MapRowSize, 3);
  EXPECT_DOUBLE_EQ(Number("TerrainUtils.MapColSize"), 2);
  // x = 1 already belongs to the raised cell (1, 0), while x = 0.5 on the next line still lies in
  // cell (0, 0) at height 0.
  EXPECT_NEAR(Number("TerrainUtils.CalY(1, 0.5)"), 0.62, 1e-6);
  EXPECT_NEAR(Number("TerrainUtils.CalY(0.5, 0.5)"), 0, 1e-6);
  // select(2, ...) drops the first of the returned values, because Number reads just the first
  // result.
  EXPECT_DOUBLE_EQ(Number("select(2, TerrainUtils.GetUVOffset(0, -30))"), 5);
  EXPECT_DOUBLE_EQ(Number("TerrainUtils.GetSlopeIndexByDir(3)[1]"), 3);
  EXPECT_DOUBLE_EQ(Number("TerrainUtils.AutoDataArray[3]"), 8);
  EXPECT_DOUBLE_EQ(Number("TerrainUtils.GridXZToIndex(1, 2)"), 5);
  EXPECT_DOUBLE_EQ(Number("TerrainUtils.GridToWorldPosition(3, 4, 1).z"), 4.5);
  // The two returned flags are packed into one number, 1 for the first and 2 for the second, so 3
  // means that both are true.
  EXPECT_DOUBLE_EQ(Number("(function() local a, b = TerrainUtils.ValidGroundIndex(-0.5, false, false) "
                          "return (a and 1 or 0) + (b and 2 or 0) end)()"),
                   3);
  ASSERT_TRUE(Run("TerrainUtils.PerlinOffsetX = 12.5"));
  EXPECT_FLOAT_EQ(TerrainUtils::PerlinOffsetX, 12.5f);
  const double whole = Number("TerrainUtils.Random(3, 9)");
  EXPECT_EQ(whole, std::floor(whole)) << "whole-number arguments draw integers";
}

TEST_F(TerrainLuaTest, ScriptsMakeAFlatSquareOfTheSideTheyAsk) {
  auto r = Run("square = TerrainUtils.CreateSquareMesh(3) return square, square.vertexCount");
  ASSERT_TRUE(r && r->size() == 2u);
  EXPECT_EQ((*r)[1], LuaValue(4));
  const auto* mesh = dynamic_cast<engine::Mesh*>(engine::lua::ToEngineObject((*r)[0]));
  ASSERT_NE(mesh, nullptr);
  EXPECT_TRUE(mesh->isDynamic());
  // Side 3 gives corners at plus and minus 1.5 around the origin, x running before z. The two
  // triangles share the edge 1-2 and are wound alike: for 0, 2, 1 the cross product of the edges
  // points along +y.
  EXPECT_EQ(mesh->vertices(), (std::vector<engine::Vector3>{
                                  {-1.5f, 0, -1.5f}, {1.5f, 0, -1.5f}, {-1.5f, 0, 1.5f}, {1.5f, 0, 1.5f}}));
  EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 2, 1, 1, 2, 3}));
}

TEST_F(TerrainLuaTest, AMissingMapOrACellOutsideItIsAScriptError) {
  // pcall turns the script error into a false result plus a message, so the chunk itself succeeds
  // and the optional is filled.
  auto failed = Run("local ok, err = pcall(Lua.SetBigMap_Expe, 100) return ok, tostring(err)");
  ASSERT_TRUE(failed && failed->size() == 2);
  EXPECT_EQ(*(*failed)[0].As<bool>(), false);
  EXPECT_NE((*failed)[1].As<std::string>()->find("could not be loaded"), std::string::npos);

  ASSERT_TRUE(Run("Lua.SetBigMap_Default()"));
  // The column count is widened to 50 while the loaded map keeps its 2 columns, so x = 10 fits the
  // declared size but not the data.
  auto outside =
      Run("TerrainUtils.MapColSize = 50 local ok, err = pcall(TerrainUtils.CalY, 10, 1) "
          "return ok, tostring(err)");
  ASSERT_TRUE(outside && outside->size() == 2);
  EXPECT_EQ(*(*outside)[0].As<bool>(), false);
  EXPECT_NE((*outside)[1].As<std::string>()->find("outside"), std::string::npos);
}

// The three world maps: each is read from the bundle once and kept, and every switch makes its
// map current with its own size.
TEST_F(TerrainLuaTest, ScriptsSwitchBetweenTheThreeWorldMapsEachReadOnce) {
  // Counts requests by asset name. An unexpected name would add an entry and fail the final
  // comparison too.
  std::map<std::string, int> asked;
  TerrainMapData::Services s;
  s.textAssetBytes = [&asked](const std::string& name) -> std::optional<std::string> {
    ++asked[name];
    if (name == "streambytes_map.bytes") return testsupport::BuildMapStream(testsupport::CountingMap(3, 2));
    if (name == "streambytes_map_wild.bytes")
      return testsupport::BuildMapStream(testsupport::CountingMap(4, 5));
    if (name == "streambytes_map_expe.bytes")
      return testsupport::BuildMapStream(testsupport::CountingMap(2, 6));
    return std::nullopt;
  };
  TerrainMapData::SetServices(std::move(s));

  // Wild and Default are both selected twice, so a count of 1 for them shows that the second
  // switch used the kept map. The sizes differ from map to map, and the varying arguments 800, 0
  // and -1 do not affect them.
  const struct {
    const char* call;
    int rows, cols;
  } switches[] = {
      {"Lua.SetBigMap_Default()", 3, 2}, {"Lua.SetBigMap_Wild(800)", 4, 5}, {"Lua.SetBigMap_Expe(0)", 2, 6},
      {"Lua.SetBigMap_Wild(-1)", 4, 5},  {"Lua.SetBigMap_Default()", 3, 2},
  };
  for (const auto& c : switches) {
    ASSERT_TRUE(Run(c.call)) << c.call;
    EXPECT_EQ(TerrainUtils::MapRowSize, c.rows) << c.call;
    EXPECT_EQ(TerrainUtils::MapColSize, c.cols) << c.call;
    ASSERT_TRUE(TerrainMapData::Data()) << c.call;
    EXPECT_EQ(TerrainMapData::Data()->row(), c.rows) << c.call;
    EXPECT_EQ(TerrainMapData::Data()->col(), c.cols) << c.call;
  }
  EXPECT_EQ(asked, (std::map<std::string, int>{{"streambytes_map.bytes", 1},
                                               {"streambytes_map_expe.bytes", 1},
                                               {"streambytes_map_wild.bytes", 1}}));
}

TEST_F(TerrainLuaTest, ScriptsSwitchTheWorldStageOfTheTerrainResources) {
  testsupport::FrameDriver frames;
  // No TerrainResManager exists yet at this point, so the switch has to fail; the component is
  // added only afterwards.
  auto missing = Run("local ok, err = pcall(Lua.SwitchWorldStage, 1) return ok, tostring(err)");
  ASSERT_TRUE(missing && missing->size() == 2);
  EXPECT_EQ(*(*missing)[0].As<bool>(), false);
  EXPECT_NE((*missing)[1].As<std::string>()->find("no TerrainResManager"), std::string::npos);

  // Without bundles every asset is missing; the stage is still the scripts' to switch.
  auto* res = engine::GameObject::Create("TerrainRes")->AddComponent<TerrainResManager>();
  ASSERT_TRUE(Run("Lua.SwitchWorldStage(2) Lua.SwitchStageMaterial()"));
  EXPECT_EQ(res->stageIndex, 2);
  auto refused = Run("local ok, err = pcall(Lua.SwitchWorldStage, 3) return ok, tostring(err)");
  ASSERT_TRUE(refused && refused->size() == 2);
  EXPECT_EQ(*(*refused)[0].As<bool>(), false);
  EXPECT_NE((*refused)[1].As<std::string>()->find("world stage 3"), std::string::npos);
  // The index is stored even though the call raised an error, so a script that catches it still
  // finds stage 3 selected.
  EXPECT_EQ(res->stageIndex, 3);
}

}  // namespace
