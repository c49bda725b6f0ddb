/*
 * Exercises placing a scene object on baked city paths at a distance of speed times time, and
 * asking how long a path takes. The static calls go through one current manager, which takes the
 * points from CityPaths and the facings and segment lengths from its own arrays; both sides number
 * the path slots alike and must agree. Bad arguments answer -1, while inconsistent baked data is
 * logged and thrown, and in both cases the object stays where it was. The last tests cover reading
 * the record and the same calls made from Lua.
 */
#include "movement/city_paths.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "movement/city_paths_lua.h"
#include "platform/lua/bind_lists.h"
#include "platform/lua/engine_object.h"
#include "platform/lua/lua_client.h"
#include "platform/lua/lua_state.h"
#include "platform/scene/game_object.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Path 0: (0,0,0) -> (10,0,0) -> (10,0,5), facing 90 then 0; path 1: (0,0,0) -> (0,0,3), facing 45 at
// the start and 0 on its segment.
std::shared_ptr<CityPaths> TwoPaths() {
  auto p = std::make_shared<CityPaths>();
  p->_data = {{0, 0, 0}, {10, 0, 0}, {10, 0, 5}, {0, 0, 3}};
  // Each slot names a point, so paths can share one: slots 0 and 3 both use point 0.
  p->_pathData = {0, 1, 2, 0, 3};
  p->_pathCount = 2;
  // Path i owns the slots from entry i up to, but not including, entry i + 1: path 0 has slots 0
  // to 2, path 1 slots 3 and 4. The extra last entry closes the last path.
  p->_indexData = {0, 3, 5};
  return p;
}

// The default argument is evaluated on every call, so each manager gets its own CityPaths and a
// test can spoil one without touching another.
CityPathManager* MakeManager(std::shared_ptr<CityPaths> paths = TwoPaths()) {
  auto* go = GameObject::Create("paths");
  // The object stays inactive until the fields are filled, so nothing that activation sets off
  // meets a half-built manager.
  go->SetActive(false);
  auto* m = go->AddComponent<CityPathManager>();
  m->_paths = std::move(paths);
  m->_direcCollection = {{0, 90, 0}, {0, 0, 0}, {0, 45, 0}};
  // One facing index per slot: slots 0 and 1 give yaw 90, slot 2 gives 0, slot 3 gives 45 and slot
  // 4 gives 0.
  m->_direction = {0, 0, 1, 2, 1};
  m->_totalLength = {15, 3};
  // Each slot holds the length of the segment that ends there, and 0 where a path starts. The
  // lengths of a path add up to its total: 10 + 5 = 15.
  m->_distance = {0, 10, 5, 0, 3};
  go->SetActive(true);
  return m;
}

// Members are built in order of declaration, so the frame driver exists before the walker is
// created.
class CityPathsTest : public ::testing::Test {
 protected:
  testsupport::FrameDriver driver;
  engine::Transform* object = GameObject::Create("walker")->transform();
};

TEST_F(CityPathsTest, PlacesAndTurnsAlongThePath) {
  MakeManager();
  struct Case {
    int path;
    float speed, time;
    Vector3 at;
    float yaw;
  } cases[] = {
      {0, 2, 0, {0, 1, 0}, 90},     // start: first point, first slot's facing
      {0, 2, 2.5f, {5, 1, 0}, 90},  // halfway along the first segment
      {0, 2, 5, {10, 1, 0}, 90},    // on the corner: the facing of the segment that ends there
      {0, 2, 6, {10, 1, 2}, 0},    {0, 2, 30, {10, 1, 5}, 0},  // past the end: the last point
      {1, 1, 0, {0, 1, 0}, 45},    {1, 1, 1.5f, {0, 1, 1.5f}, 0},
  };
  for (const Case& c : cases) {
    // The points lie at y 0 and the height argument is 1, so y comes out as 1. Speed 2 for 6
    // seconds is 12 units: 10 to the corner, then 2 along z.
    float yaw = CityPathManager::SetGameObject(object, 1, c.path, c.speed, c.time, true);
    EXPECT_FLOAT_EQ(yaw, c.yaw) << c.path << " at " << c.time;
    EXPECT_EQ(object->position(), c.at) << c.path << " at " << c.time;
    EXPECT_NEAR(object->eulerAngles().y, c.yaw, 1e-3f);
  }
  // Not a mesh: the yaw is returned, the rotation is left alone.
  object->set_eulerAngles({0, 200, 0});
  EXPECT_FLOAT_EQ(CityPathManager::SetGameObject(object, 0, 0, 1, 1, false), 90);
  EXPECT_NEAR(object->eulerAngles().y, 200, 1e-3f);
  EXPECT_EQ(object->position(), Vector3(1, 0, 0));

  // Total length over speed: 15 / 3 and 3 / 0.5.
  EXPECT_FLOAT_EQ(CityPathManager::GetTotalTime(0, 3), 5);
  EXPECT_FLOAT_EQ(CityPathManager::GetTotalTime(1, 0.5f), 6);
}

TEST_F(CityPathsTest, BadArgumentsAnswerMinusOneAndMoveNothing) {
  object->set_position({7, 7, 7});
  EXPECT_EQ(CityPathManager::SetGameObject(object, 0, 0, 1, 1, true), -1);  // no manager yet
  EXPECT_EQ(CityPathManager::GetTotalTime(0, 1), -1);
  MakeManager();
  EXPECT_EQ(CityPathManager::SetGameObject(object, 0, -1, 1, 1, true), -1);
  // There are two paths, so index 2 is the first one past the end.
  EXPECT_EQ(CityPathManager::SetGameObject(object, 0, 2, 1, 1, true), -1);
  EXPECT_EQ(CityPathManager::SetGameObject(nullptr, 0, 0, 1, 1, true), -1);
  EXPECT_EQ(CityPathManager::SetGameObject(object, 0, 0, -1, 1, true), -1);
  EXPECT_EQ(CityPathManager::GetTotalTime(0, 0), -1);
  EXPECT_EQ(CityPathManager::GetTotalTime(-1, 1), -1);
  EXPECT_EQ(CityPathManager::GetTotalTime(2, 1), -1);
  EXPECT_EQ(object->position(), Vector3(7, 7, 7));
}

TEST_F(CityPathsTest, InconsistentBakedDataIsLoggedAndRaisedWithoutMovingTheObject) {
  struct Case {
    const char* what;
    void (*spoil)(CityPathManager&);
  } cases[] = {
      {"segments shorter than the total",
       [](CityPathManager& m) {
         // The segments now add up to 9 while the total still says 15, so a distance of 12 passes
         // the total but runs out of segments.
         m._distance = {0, 4, 5, 0, 3};
       }},
      {"a point slot past the points", [](CityPathManager& m) { m._paths->_pathData[1] = 99; }},
      {"index data past the slots", [](CityPathManager& m) { m._paths->_indexData = {0}; }},
      {"a facing index past the facings", [](CityPathManager& m) { m._direction[2] = 7; }},
      {"facings missing for the slots", [](CityPathManager& m) { m._direction.resize(1); }},
      {"distances missing for the slots", [](CityPathManager& m) { m._distance.resize(1); }},
  };
  for (const Case& c : cases) {
    testsupport::FrameDriver fresh;
    testsupport::LogCapture log;
    CityPathManager* m = MakeManager();
    c.spoil(*m);
    engine::Transform* t = GameObject::Create("walker")->transform();
    t->set_position({7, 7, 7});
    // A distance of 12 falls on the segment between slots 1 and 2, so the spoiled point in slot 1
    // and the spoiled facing in slot 2 are both needed.
    EXPECT_THROW(CityPathManager::SetGameObject(t, 0, 0, 1, 12, true), std::runtime_error) << c.what;
    EXPECT_TRUE(log.contains("nothing do with pathIndex=0 distance=12")) << c.what;
    EXPECT_EQ(t->position(), Vector3(7, 7, 7)) << c.what;
  }
}

TEST_F(CityPathsTest, TheLastManagerServesAndDestroyingEitherLeavesNone) {
  CityPathManager* first = MakeManager();
  auto shorter = TwoPaths();
  CityPathManager* second = MakeManager(shorter);
  // Different totals tell the managers apart: at speed 1 the first would answer 15.
  second->_totalLength = {30, 3};
  EXPECT_EQ(CityPathManager::_INSTANCE(), second);
  EXPECT_FLOAT_EQ(CityPathManager::GetTotalTime(0, 1), 30);
  engine::Object::DestroyImmediate(first->gameObject());
  // The second manager is still alive here, yet destroying the first clears the shared instance,
  // and calls answer -1 again.
  EXPECT_EQ(CityPathManager::_INSTANCE(), nullptr);
  EXPECT_EQ(CityPathManager::GetTotalTime(0, 1), -1);
}

TEST(CityPathsData, ReadsTheBakedRecordAndTheInertPathJobs) {
  auto paths = CityPaths::FromBytes(
      R"({"CityPaths": {"_data": [{"x": 1, "y": 2, "z": 3}, [4, 5, 6]], "_pathData": [1, 0], "_pathCount": 1,
          "_indexData": [0, 2]}})");
  ASSERT_TRUE(paths);
  EXPECT_EQ(paths->Count(), 1);
  EXPECT_EQ((*paths)[0], 2);
  EXPECT_EQ((*paths)(0, 0), Vector3(4, 5, 6));
  // The result is the slot number, 0 + 1, and not the point stored in that slot, which is 0.
  EXPECT_EQ(paths->GetPointDataIndex(0, 1), 1);
  EXPECT_FALSE(CityPaths::FromBytes(R"({"Other": {}})"));

  float x = 1, z = 2, angle = 3;
  // Both flags start true, so the call can be seen to clear success while leaving black and the
  // position as they were.
  bool black = true, success = true;
  TorvikJobs::Path::PathManager::GetPosAngleByRate(5, 0.5f, x, z, angle, black, success);
  EXPECT_FALSE(success);
  EXPECT_EQ(x, 1);
  EXPECT_TRUE(black);
  EXPECT_FALSE(TorvikJobs::Path::PathManager::NeedCalculate(5));
  EXPECT_FALSE(TorvikJobs::Path::PathManager::AVAILABLE);
}

// The city paths as the scripts call them: the static entries on the class name (the arguments in
// the Part's order, the time form of SetGameObject) and the inert path jobs.
TEST_F(CityPathsTest, ScriptsPlaceObjectsThroughTheStaticEntries) {
  engine::lua::LuaState& state = engine::lua::LuaClient::CreateMainState();
  std::vector<engine::lua::RegisterFunction> list = engine::lua::EngineBindList();
  list.push_back(&RegisterCityPathManager);
  list.push_back(&RegisterPathManager);
  state.Register(list);
  state.OpenLibraries();
  MakeManager();
  state.SetGlobal("walker", engine::lua::ObjectValue(object));
  auto r = state.DoString(R"(
    local total = CityPathManager.GetTotalTime(0, 3)
    local yaw = CityPathManager.SetGameObject(walker, 1, 0, 2, 6, true)
    local none = CityPathManager.SetGameObject(walker, 1, 5, 2, 6, true)
    local x, z, angle, black, ok = TorvikJobs.Path.PathManager.GetPosAngleByRate(5, 0.5, 1, 2, 3, true)
    return total, yaw, none, x, z, angle, black, ok, TorvikJobs.Path.PathManager.AVAILABLE,
           TorvikJobs.Path.PathManager.NeedCalculate(5))",
                          "city_paths_test");
  // The state is disposed before the first assertion, so a failed script cannot leave it behind
  // for later tests.
  engine::lua::LuaClient::DisposeMainState();
  ASSERT_TRUE(r.has_value());
  using engine::lua::LuaValue;
  // The reference parameters of GetPosAngleByRate come back as extra return values. Path 5 does
  // not exist, so that call answers -1 and leaves the walker where the call before it put it.
  EXPECT_EQ(*r, (std::vector<LuaValue>{LuaValue(5.0), LuaValue(0.0), LuaValue(-1.0), LuaValue(1.0),
                                       LuaValue(2.0), LuaValue(3.0), LuaValue(true), LuaValue(false),
                                       LuaValue(false), LuaValue(false)}));
  EXPECT_EQ(object->position(), Vector3(10, 1, 2));  // 12 units along: 2 past the corner
  EXPECT_NEAR(object->eulerAngles().y, 0, 1e-3f);
}

}  // namespace
