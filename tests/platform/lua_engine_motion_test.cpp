// Physics, animators, directors and the engine's random numbers as scripts reach them.
#include <gtest/gtest.h>

#include <memory>

#include "platform/lua/bind_lists.h"
#include "platform/lua/engine_object.h"
#include "platform/lua/lua_client.h"
#include "platform/media/animator.h"
#include "platform/media/playable_director.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "support/frame_driver.h"

namespace {

using namespace engine::lua;

// Runs short scripts against scene objects that the tests build natively, and compares what each
// side sees. Every test gets its own main script state with the engine list, disposed of
// afterwards. Values come back either as the chunk's results through Run, or as script globals
// read with GetGlobal.
class LuaEngineMotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LuaState& s = LuaClient::CreateMainState();
    s.Register(EngineBindList());
    s.OpenLibraries();
  }
  void TearDown() override { LuaClient::DisposeMainState(); }
  LuaState& state() { return *LuaClient::MainState(); }
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A failed script
  // therefore gives an empty vector, and callers check the size before they index it.
  std::vector<LuaValue> Run(const std::string& code) {
    auto r = state().DoString(code, "test");
    EXPECT_TRUE(r.has_value()) << code;
    return r.value_or(std::vector<LuaValue>{});
  }
  testsupport::FrameDriver driver;
};

TEST_F(LuaEngineMotionTest, RaycastGivesTheHitAsATable) {
  auto* wall = engine::GameObject::Create("wall");
  wall->transform()->set_position({0, 0, 10});
  // The box keeps its default size, one unit deep, so the face towards the origin is at 10 - 0.5 =
  // 9.5. The second ray below has a reach of 5 and ends before it.
  wall->AddComponent<engine::BoxCollider>();
  auto r = Run(R"(
    local ok, hit = engine.Physics.Raycast(engine.Vector3(0, 0, 0), engine.Vector3(0, 0, 1), 100)
    local far = engine.Physics.Raycast(engine.Vector3(0, 0, 0), engine.Vector3(0, 0, 1), 5)
    engine.Physics.autoSimulation = false
    return ok, hit.distance, hit.point.z, hit.collider.gameObject.name, far
  )");
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0], LuaValue(true));
  EXPECT_EQ(r[1], LuaValue(9.5));
  EXPECT_EQ(r[2], LuaValue(9.5));
  EXPECT_EQ(r[3], LuaValue("wall"));
  EXPECT_EQ(r[4], LuaValue(false));
  // The script's assignment is checked on the native side, where the physics step would read it.
  EXPECT_FALSE(engine::Physics::autoSimulation());
}

TEST_F(LuaEngineMotionTest, ScriptsPlayAnimatorStatesAndDirectors) {
  auto* hero = engine::GameObject::Create("hero");
  auto* animator = hero->AddComponent<engine::Animator>();
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->AddState("Idle", std::make_shared<engine::AnimationClip>("idle", 1.0f, true));
  controller->AddState("Run", std::make_shared<engine::AnimationClip>("run", 2.0f, true));
  animator->controller = controller;
  auto* director = hero->AddComponent<engine::PlayableDirector>();
  auto timeline = std::make_shared<engine::TimelineAsset>();
  timeline->tracks.push_back(std::make_shared<engine::TrackAsset>());
  // A clip from 0 to 3 with no asset behind it is enough to give the timeline the duration of 3
  // that the script reads.
  timeline->tracks[0]->AddClip(0, 3, nullptr);
  director->playableAsset = timeline;
  state().SetGlobal("hero", ObjectValue(hero));
  // hasFly, playing and length are left global so that they can be read after the chunk has ended.
  Run(R"(
    local a = hero:GetComponent('Animator')
    a:Play('Run', 0.5)
    a.speed = 2
    hasFly = a:HasState('Fly')
    local d = hero:GetComponent('PlayableDirector')
    d:Play()
    d.time = 1
    playing = d.state
    length = d.duration
  )");
  EXPECT_EQ(animator->currentStateName(), "Run");
  // Play takes a share of the state's length: 0.5 of the 2 s 'Run' clip is 1 s. No frame is
  // stepped, so the speed of 2 has not moved it.
  EXPECT_FLOAT_EQ(animator->time(), 1.0f);
  EXPECT_EQ(animator->speed, 2.0f);
  EXPECT_EQ(state().GetGlobal("hasFly"), LuaValue(false));
  EXPECT_EQ(state().GetGlobal("playing"), LuaValue(1));
  EXPECT_EQ(state().GetGlobal("length"), LuaValue(3));
  EXPECT_EQ(director->time(), 1);
}

// Draws 50 values from a seed, seeds again and expects the same 50, each between 2 and 3. The last
// result covers an empty span, where both ends are 5 and so is the answer.
TEST_F(LuaEngineMotionTest, RandomRangeIncludesBothEndsAndRepeatsFromASeed) {
  auto r = Run(R"(
    engine.Random.InitState(42)
    local first = {}
    for i = 1, 50 do first[i] = engine.Random.Range(2, 3) end
    engine.Random.InitState(42)
    local same, inside = true, true
    for i = 1, 50 do
      local v = engine.Random.Range(2, 3)
      same = same and v == first[i]
      inside = inside and v >= 2 and v <= 3
    end
    return same, inside, engine.Random.Range(5, 5)
  )");
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0], LuaValue(true));
  EXPECT_EQ(r[1], LuaValue(true));
  EXPECT_EQ(r[2], LuaValue(5));
}

}  // namespace
