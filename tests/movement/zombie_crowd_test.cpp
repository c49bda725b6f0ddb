/*
 * Checks the zombie crowd from spawn lists up to Lua scripts. The spawn data is tested alone:
 * weighted draws turn groups into one flat list of integers. The scene tests share a fixture with
 * a baked floor, start areas and a simulator, and follow agents from StartAgent, which places and
 * activates them, through the crowd tick that keeps their position record fresh. The last test
 * repeats start, steering and probe from a script. Random results are checked as ranges or allowed
 * pairs, not exact values.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "movement/in_zombie_spawn_data.h"
#include "movement/wander_update.h"
#include "movement/zombie_agents_lua.h"
#include "movement/zombie_controller.h"
#include "movement/zombie_simulators.h"
#include "platform/core/application.h"
#include "platform/lua/bind_lists.h"
#include "platform/lua/engine_object.h"
#include "platform/lua/lua_client.h"
#include "platform/lua/lua_state.h"
#include "platform/nav/nav_mesh_world.h"
#include "platform/scene/game_object.h"
#include "support/frame_driver.h"
#include "support/nav_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// The options are flat triples of gid, count and chance, and _chances holds their running totals:
// 30 and 70 become 30 and 100. A draw picks the first option whose running total is above it, so
// 29 gives gid 7, 30 already gives gid 8, and 100 gives nothing.
TEST(InZombieSpawnData, FlatListLayoutAndChanceBoundaries) {
  InZombieSpawnRandomGroup group(2, {7, 2, 30, 8, 1, 70}, {4, 9});
  EXPECT_EQ(group._chances, (std::vector<int>{30, 100}));
  EXPECT_EQ(group._totalChance, 100);
  EXPECT_EQ(group.OptionFor(29)->_gid, 7);
  EXPECT_EQ(group.OptionFor(30)->_gid, 8);
  EXPECT_EQ(group.OptionFor(99)->_gid, 8);
  EXPECT_FALSE(group.OptionFor(100));

  InZombieSpawnData data;
  data._spawns.push_back({5, {group}});
  // The draws are random, so fifty rounds check what must hold for each outcome. The list starts
  // with -10000 and the time, then has gid, count and area per draw: 2 + 2 * 3 = 8 values.
  for (int round = 0; round < 50; ++round) {
    std::vector<int> list = data.Spawn();
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list[0], -10000);
    EXPECT_EQ(list[1], 5);
    for (int t = 0; t < 2; ++t) {
      int gid = list[2 + 3 * t], count = list[3 + 3 * t], area = list[4 + 3 * t];
      EXPECT_TRUE((gid == 7 && count == 2) || (gid == 8 && count == 1));
      EXPECT_TRUE(area == 4 || area == 9);
    }
  }
  auto parsed = InZombieSpawnData::FromBytes(R"({"InZombieSpawnData": {"_spawns": [{"_time": 3, "_groups": [
      {"_count": 1, "_options": [{"_gid": 2, "_count": 6, "_chance": 1}], "_areas": [0], "_chances": [1],
       "_totalChance": 1}]}]}})");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->Spawn(), (std::vector<int>{-10000, 3, 2, 6, 0}));
}

TEST(InZombieSpawnData, GroupsThatCannotBeDrawnAreTheScriptsError) {
  struct Case {
    const char* what;
    InZombieSpawnRandomGroup group;
  } cases[] = {
      {"no chance at all", InZombieSpawnRandomGroup(1, {7, 1, 0}, {1})},
      {"no areas", InZombieSpawnRandomGroup(1, {7, 1, 5}, {})},
      {"no options", InZombieSpawnRandomGroup(1, {}, {1})},
  };
  for (auto& c : cases) {
    InZombieSpawnData data;
    data._spawns.push_back({1, {c.group}});
    EXPECT_THROW(data.Spawn(), std::runtime_error) << c.what;
  }
  // A total past the last running total would leave draws without an option.
  InZombieSpawnRandomGroup past(1, {7, 1, 10}, {1});
  // The running totals end at 10, so draws 10 to 19 would match no option. One Spawn call has to
  // throw, whatever number it would have drawn.
  past._totalChance = 20;
  InZombieSpawnData data;
  data._spawns.push_back({1, {past}});
  EXPECT_THROW(data.Spawn(), std::runtime_error);
}

// The floor is 10 by 10, with start areas centred at x = 5, 15 and 40: on the mesh, near it and
// far from it. A size of 2 keeps points within 1 of the centre.
class ZombieSceneTest : public ::testing::Test {
 protected:
  ZombieSceneTest() {
    auto* s = GameObject::Create("surface");
    surface = s->AddComponent<engine::NavMeshSurface>();
    s->SetActive(false);
    auto* go = GameObject::Create("simulator");
    // The simulator stays inactive until its mesh data, surface and areas are set, so that its
    // activation finds them in place.
    go->SetActive(false);
    simulator = go->AddComponent<InZombiesSimulator>();
    simulator->NavData = testsupport::BakeFloor(0, 0, 10, 10);
    simulator->Surface = surface;
    for (Vector3 at : {Vector3{5, 0, 5}, Vector3{15, 0, 5}, Vector3{40, 0, 5}}) {
      auto* a = GameObject::Create("area");
      a->transform()->set_position(at);
      auto* area = a->AddComponent<InZombieRandomArea>();
      area->Size = {2, 2};
      simulator->BornAreas.push_back(area);
    }
    go->SetActive(true);
  }
  InZombieAgent* MakeZombie() {
    auto* z = GameObject::Create("zombie");
    z->SetActive(false);
    z->AddComponent<engine::NavMeshAgent>();
    return z->AddComponent<InZombieAgent>();
  }
  // Binding a fresh callback is enough for the lookup, because Contains matches on object and
  // method, not on the callback instance.
  bool Ticked(InZombieAgent* a) {
    return WanderUpdate::Instance()->updateList().Contains(
        TorvikHot::Callback<>::Bind(a, &InZombieAgent::CrowdStep));
  }
  testsupport::FrameDriver driver;
  engine::NavMeshSurface* surface;
  InZombiesSimulator* simulator;
};

TEST_F(ZombieSceneTest, PlacementSnapsWithinTwentyAndOffTheMeshKeepsTheRandomPoint) {
  ASSERT_TRUE(surface->placed());
  // Area 0 lies on the floor and keeps its x of 4 to 6. Area 1 draws 14 to 16, a few units past
  // the edge, and is pulled back to just inside x = 10. Area 2 draws 39 to 41, at least 29 away
  // and beyond the limit of 20, so the point stays as drawn.
  struct Case {
    int area;
    float minX, maxX;
  } cases[] = {{0, 4, 6}, {1, 9.8f, 9.95f}, {2, 39, 41}};
  for (const Case& c : cases) {
    InZombieAgent* z = MakeZombie();
    InZombiesSimulator::StartAgent(z, c.area);
    Vector3 p = z->transform()->position();
    EXPECT_TRUE(z->gameObject()->activeSelf());
    EXPECT_GE(p.x, c.minX) << "area " << c.area;
    EXPECT_LE(p.x, c.maxX) << "area " << c.area;
    EXPECT_FLOAT_EQ(z->PosInfo()[0], p.x);
    EXPECT_FLOAT_EQ(z->PosInfo()[1], p.z);
  }
  EXPECT_THROW(InZombiesSimulator::StartAgent(MakeZombie(), 3), std::out_of_range);
  // Destroyed, the simulator takes its data away and is no longer the one to ask.
  engine::Object::DestroyImmediate(simulator->gameObject());
  EXPECT_FALSE(surface->placed());
  EXPECT_EQ(InZombiesSimulator::_instance(), nullptr);
  EXPECT_THROW(InZombiesSimulator::StartAgent(MakeZombie(), 0), std::runtime_error);
}

// The zombie has an active flag of its own beside the game object's. Clearing it takes CrowdStep
// off the update list and disables the nav agent, and switching the game object off and on must
// not put the step back.
TEST_F(ZombieSceneTest, ActiveFlagInitAndTheCrowdTick) {
  InZombieAgent* z = MakeZombie();
  InZombiesSimulator::StartAgent(z, 0);
  EXPECT_TRUE(Ticked(z));
  EXPECT_TRUE(z->Agent->enabled());
  // Before Init only SetPosition refreshes the record.
  std::array<float, 4> before = z->PosInfo();
  // The destination keeps x and z and drops the height. Ten frames at speed 3 then leave PosInfo
  // unchanged, because the tick records positions only after Init.
  z->SetDestination(8, 0, 8);
  EXPECT_EQ(z->DestXZ, (std::vector<float>{8, 8}));
  z->set_MoveSpeed(3);
  z->set_Moving(true);
  EXPECT_EQ(z->Agent->speed, 3);
  driver.Step(10);
  EXPECT_EQ(z->PosInfo(), before);
  auto* visual = GameObject::Create("visual");
  visual->transform()->set_eulerAngles({0, 30, 0});
  z->Init(visual);
  EXPECT_EQ(visual->transform()->parent(), z->transform());
  EXPECT_FALSE(z->Agent->autoRepath);
  driver.Step(10);
  // Recorded in the crowd tick, before the agents moved in this frame.
  EXPECT_NEAR(z->PosInfo()[0], z->transform()->position().x, 0.15f);
  EXPECT_NE(z->PosInfo(), before);
  z->set_Moving(false);
  EXPECT_EQ(z->Agent->speed, 0);

  z->SetActive(false);
  EXPECT_FALSE(Ticked(z));
  EXPECT_FALSE(z->Agent->enabled());
  z->gameObject()->SetActive(false);
  z->gameObject()->SetActive(true);
  EXPECT_FALSE(Ticked(z));  // stays out while inactive
  z->SetActive(true);
  EXPECT_TRUE(Ticked(z));
  EXPECT_TRUE(z->Agent->enabled());
}

// After v[0] come the forward direction (1 to 3), the Euler angles (4 to 6), the distance (7), the
// probed point (8 to 10) and the screen point (11 and 12). A yaw of 90 turns forward to +x, so 5
// units from x = 1 gives x = 6, where the object named OB is put as well.
TEST_F(ZombieSceneTest, TheForwardProbeAlwaysGivesThirteenValues) {
  engine::Screen::setResolution(800, 600);
  auto* cam = GameObject::Create("cam")->AddComponent<engine::Camera>();
  cam->transform()->set_position({0, 0, -10});
  auto* t = GameObject::Create("gun")->transform();
  t->set_position({1, 0, 0});
  t->set_eulerAngles({0, 90, 0});
  std::vector<float> v = InZombiesSimulator::GetTransformForwardHitInCamera(t, cam, 5);
  ASSERT_EQ(v.size(), 13u);
  EXPECT_EQ(v[0], -1);
  EXPECT_NEAR(v[1], 1, 1e-5f);  // forward +x
  EXPECT_NEAR(v[5], 90, 1e-3f);
  EXPECT_EQ(v[7], 5);
  EXPECT_NEAR(v[8], 6, 1e-4f);
  EXPECT_GE(v[11], 0);
  EXPECT_LE(v[11], 800);
  EXPECT_GE(v[12], 0);
  EXPECT_LE(v[12], 600);
  GameObject* ob = GameObject::Find("OB");
  ASSERT_NE(ob, nullptr);
  EXPECT_EQ(ob->transform()->position(), Vector3(6, 0, 0));
  // Far off to the side, the screen point is clamped to the screen.
  t->set_eulerAngles({0, -90, 0});
  v = InZombiesSimulator::GetTransformForwardHitInCamera(t, cam, 1e4f);
  EXPECT_GE(v[11], 0);
  EXPECT_LE(v[11], 800);
}

TEST_F(ZombieSceneTest, TheSecondSceneSwitchesBetweenAgentAndObstacle) {
  auto* go = GameObject::Create("warrior");
  go->SetActive(false);
  go->AddComponent<engine::NavMeshAgent>();
  go->AddComponent<engine::NavMeshObstacle>();
  auto* w = go->AddComponent<Velmar_ZombieAgent>();
  auto* sim = GameObject::Create("sim")->AddComponent<Velmar_ZombieSimlator>();
  // These area components go on the objects that already hold the first scene's areas and so share
  // their positions: the warrior's start area is at x = 5 and its destination area at x = 15.
  sim->WarriorArea = simulator->BornAreas[0].get()->gameObject()->AddComponent<Velmar_ZombieRandomArea>();
  sim->WarriorDestAreas.push_back(
      simulator->BornAreas[1].get()->gameObject()->AddComponent<Velmar_ZombieRandomArea>());
  sim->StartAgent_Warrior(w, 0);
  ASSERT_TRUE(w->obstacle);
  ASSERT_EQ(w->DestXZ.size(), 2u);
  EXPECT_GE(w->DestXZ[0], 14);
  EXPECT_THROW(sim->StartAgent_Zombie(w, 0), std::out_of_range);

  // Agent and obstacle take turns: StartMove enables the first and disables the second,
  // SetAsObstacle does the reverse, and StopMove disables the agent again.
  w->StartMove();
  EXPECT_TRUE(w->Agent->enabled());
  EXPECT_FALSE(w->obstacle->enabled());
  w->SetAsObstacle();
  EXPECT_FALSE(w->Agent->enabled());
  EXPECT_TRUE(w->obstacle->enabled());
  w->StartMove();
  w->StopMove();
  EXPECT_FALSE(w->Agent->enabled());

  w->SetPosition(5, 0, 5);
  auto* target = GameObject::Create("target")->transform();
  target->set_position({8, 0, 5});
  // In range, the result is the squared distance, here 3 * 3 = 9; otherwise it is -1. A target at
  // exactly the range counts as outside.
  EXPECT_NEAR(w->IsInRange(target, 4), 9, 1e-3f);
  EXPECT_EQ(w->IsInRange(target, 3), -1);

  // Destroy takes the step off the update list at once, but the object itself goes with the next
  // frame. The Ref then compares equal to null, while the raw pointer w must no longer be used.
  engine::Ref<Velmar_ZombieAgent> handle = w;
  auto step = TorvikHot::Callback<>::Bind(w, &Velmar_ZombieAgent::CrowdStep);
  EXPECT_TRUE(WanderUpdate::Instance()->updateList().Contains(step));
  w->Destroy();
  EXPECT_FALSE(WanderUpdate::Instance()->updateList().Contains(step));
  driver.Step();
  EXPECT_EQ(handle, nullptr);
}

}  // namespace

namespace {

TEST(ZombieController, PlaysItsStateAtARandomSpeedAndWalksStraightAhead) {
  testsupport::FrameDriver driver;
  auto clip = std::make_shared<engine::AnimationClip>();
  for (int i = 0; i < 20; ++i) {
    auto* go = GameObject::Create("zombie");
    go->SetActive(false);
    go->transform()->set_eulerAngles({0, 90, 0});
    auto* animator = go->AddComponent<engine::Animator>();
    animator->controller = std::make_shared<engine::AnimatorController>();
    animator->controller->AddState("Idle", clip);
    animator->controller->AddState("Walk", clip);
    auto* z = go->AddComponent<ZombieController>();
    z->animName = "Walk";
    z->moveSpeed = 2;
    go->SetActive(true);
    driver.Step(1, 0.1);  // Start, then the first step
    EXPECT_EQ(animator->currentStateName(), "Walk");
    EXPECT_GE(z->speedScale, 0.5f);
    EXPECT_LT(z->speedScale, 1.0f);
    EXPECT_EQ(animator->speed, z->speedScale);
    float s = go->transform()->localScale().x;
    EXPECT_GE(s, 0.9f);
    EXPECT_LT(s, 1.1f);
    Vector3 before = go->transform()->position();
    // Ten steps of 0.1 s make one second, so a speedScale of 0.75 with moveSpeed 2 would give 1.5
    // units.
    driver.Step(10, 0.1);
    Vector3 moved = go->transform()->position() - before;
    EXPECT_NEAR(moved.x, z->speedScale * 2, 1e-3f);  // one second along +x, its forward
    EXPECT_NEAR(moved.z, 0, 1e-3f);
  }
}

// The zombie crowd as the scripts drive it: the simulator's statics on the class name, the agent's
// members, and a start area that does not exist as a script error.
TEST_F(ZombieSceneTest, ScriptsStartSteerAndProbeZombies) {
  engine::lua::LuaState& state = engine::lua::LuaClient::CreateMainState();
  std::vector<engine::lua::RegisterFunction> list = engine::lua::EngineBindList();
  for (auto fn : {&RegisterInZombieAgent, &RegisterInZombiesSimulator}) list.push_back(fn);
  state.Register(list);
  state.OpenLibraries();
  engine::Screen::setResolution(800, 600);
  auto* cam = GameObject::Create("cam")->AddComponent<engine::Camera>();
  cam->transform()->set_position({0, 0, -10});
  auto* gun = GameObject::Create("gun")->transform();
  gun->set_position({1, 0, 0});
  gun->set_eulerAngles({0, 90, 0});
  InZombieAgent* z = MakeZombie();
  state.SetGlobal("zombie", engine::lua::ObjectValue(z));
  state.SetGlobal("cam", engine::lua::ObjectValue(cam));
  state.SetGlobal("gun", engine::lua::ObjectValue(gun));
  auto r = state.DoString(R"(
    InZombiesSimulator.StartAgent(zombie, 0)
    zombie:SetDestination(8, 0, 8)
    zombie.MoveSpeed = 3
    zombie.Moving = true
    local d, p = zombie.DestXZ, zombie.PosInfo
    local probe = InZombiesSimulator.GetTransformForwardHitInCamera(gun, cam, 5)
    local started = pcall(InZombiesSimulator.StartAgent, zombie, 3)
    return d[1], d[2], #p, p[1], #probe, probe[8], probe[9], started)",
                          "zombie_test");
  // Disposing the state before the checks means that a failing ASSERT cannot leave it behind for
  // later tests. The results are plain numbers and booleans.
  engine::lua::LuaClient::DisposeMainState();
  ASSERT_TRUE(r.has_value());
  ASSERT_EQ(r->size(), 8u);
  using engine::lua::LuaValue;
  EXPECT_EQ((*r)[0], LuaValue(8.0));
  EXPECT_EQ((*r)[1], LuaValue(8.0));
  EXPECT_EQ((*r)[2], LuaValue(4.0));
  EXPECT_EQ((*r)[3], LuaValue(static_cast<double>(z->transform()->position().x)));
  EXPECT_EQ((*r)[4], LuaValue(13.0));
  // Lua counts from 1, so probe[8] and probe[9] are v[7] and v[8] of the C++ call: the distance
  // and the point's x.
  EXPECT_EQ((*r)[5], LuaValue(5.0));
  ASSERT_TRUE((*r)[6].As<double>());
  EXPECT_NEAR(*(*r)[6].As<double>(), 6, 1e-4);
  EXPECT_EQ((*r)[7], LuaValue(false));
  EXPECT_TRUE(z->gameObject()->activeSelf());
  EXPECT_EQ(z->Agent->speed, 3);
}

}  // namespace
