// Spawning, steering and recycling tower-defence monsters on a baked road: start areas and their
// fallback, the two agent types, the movers' settings and progress, and clearing a level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "movement/mesh_frame_player.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/scene/object_graph.h"
#include "support/log_capture.h"
#include "td_monster_fixture.h"

namespace {

using engine::Vector3;
using tdtest::MonsterTest;

// Only x and z are compared, so the height of the mesh under the point plays no part. With a half
// extent of 1 a point 1.4 from the centre passes and one 1.6 away fails.
bool Inside(Vector3 p, Vector3 centre, float halfX, float halfZ) {
  const float slack = 0.5f;  // the snap to the mesh may move a point a little
  return std::abs(p.x - centre.x) <= halfX + slack && std::abs(p.z - centre.z) <= halfZ + slack;
}

// Start indexes count from 1: 1 gives starts[0] and 2 gives starts[1]. The cases 3, 0 and -4 match
// no area, and the mover is still placed, in starts[0].
TEST_F(MonsterTest, StartIndexPicksTheAreaAndAnUnknownOneFallsBackToTheFirstWithALogLine) {
  struct Case {
    int startIndex;
    int area;  // 0-based
    bool logged;
  } cases[] = {{1, 0, false}, {2, 1, false}, {3, 0, true}, {0, 0, true}, {-4, 0, true}};
  for (const Case& c : cases) {
    // Made anew for each case, so a fallback line from an earlier index cannot count for a later
    // one.
    testsupport::LogCapture log;
    TDMonsterMoveAgent* m = Dressed(c.startIndex);
    const Vector3 p = m->transform()->position();
    EXPECT_TRUE(Inside(p, starts[c.area]->transform()->position(), 1, 1))
        << c.startIndex << " at " << p.x << ", " << p.z;
    const std::string line = std::to_string(c.startIndex) + " born place not exist, change it to 0.";
    EXPECT_EQ(log.contains(line), c.logged) << c.startIndex;
    // The shorter text also catches a fallback line naming some other index, which the full-line
    // check would let through for the valid indexes.
    EXPECT_EQ(log.contains("born place"), c.logged) << c.startIndex;
  }
}

// Spawn takes speed, turn rate, radius, kind and start index, in that order. Kind 1 stands on the
// normal agent type's mesh and kind 2 on the boss type's.
TEST_F(MonsterTest, SpawnConfiguresTheMoverStandingOnItsTypesMesh) {
  TDMonsterMoveAgent* normal = TDMonsterSpawner::Spawn(3, 360, 0.3f, 1, 1);
  TDMonsterMoveAgent* boss = TDMonsterSpawner::Spawn(2, 180, 0.5f, 2, 2);
  struct Case {
    TDMonsterMoveAgent* m;
    int type, priority;
    float radius, speed, rotate;
  } cases[] = {{normal, tdtest::kNormalType, 98, 0.3f, 3, 360}, {boss, tdtest::kBossType, 97, 0.5f, 2, 180}};
  for (const Case& c : cases) {
    engine::NavMeshAgent* a = c.m->_agent.get();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->agentTypeID(), c.type);
    EXPECT_EQ(a->avoidancePriority, c.priority);
    EXPECT_FLOAT_EQ(a->radius, c.radius);
    EXPECT_TRUE(c.m->gameObject()->activeSelf());
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_FALSE(c.m->Moving());
    // The speeds handed to Spawn wait in the mover's own fields; set_Moving(true) is what copies
    // them to the agent.
    EXPECT_FLOAT_EQ(c.m->_moveSpeed, c.speed);
    EXPECT_FLOAT_EQ(c.m->_rotateSpeed, c.rotate);
    EXPECT_FLOAT_EQ(a->speed, 3.5f) << "standing: the agent's speed is not touched yet";
    // The exit is already the destination while the mover stands, so StartMove needs no target.
    EXPECT_EQ(c.m->_destination, exitArea->transform()->position());
    EXPECT_EQ(c.m->transform()->parent()->gameObject()->name(), "TDMonstersMoveAgents");
  }
  EXPECT_EQ(spawner().handedOut().size(), 2u);
  // Standing monsters stay where they were born.
  driver.Step(20);
  EXPECT_TRUE(Inside(normal->transform()->position(), starts[0]->transform()->position(), 1, 1));
}

// Two kinds of refusal: a bad argument is std::invalid_argument, while a spawner without level
// data is std::runtime_error even when the arguments are good.
TEST_F(MonsterTest, SpawnRefusesBadArgumentsBeforeTakingAMover) {
  TDMonsterMoveAgent* idle = Dressed();
  // Recycling leaves exactly one idle mover, so a refused call that had already taken it would
  // show as a pool count of 0.
  TDMonsterSpawner::RecycleAgent(idle);
  ASSERT_EQ(pools->idleMoveAgents(), 1u);
  // The fourth argument is the kind: 3 and 0 lie just outside the accepted 1 and 2. Unlike an
  // unknown start index, an unknown kind has no fallback.
  EXPECT_THROW(TDMonsterSpawner::Spawn(3, 360, 0.3f, 3, 1), std::invalid_argument);
  EXPECT_THROW(TDMonsterSpawner::Spawn(3, 360, 0.3f, 0, 1), std::invalid_argument);
  EXPECT_EQ(pools->idleMoveAgents(), 1u) << "the idle mover is still pooled";
  // Clearing drops the start areas and the agent types, so there is nowhere left to place a mover,
  // whether it is newly spawned or placed again by StartAgent.
  spawner().ClearData();
  EXPECT_THROW(TDMonsterSpawner::Spawn(3, 360, 0.3f, 1, 1), std::runtime_error);
  EXPECT_THROW(TDMonsterSpawner::StartAgent(idle, 1), std::runtime_error);
  EXPECT_EQ(pools->idleMoveAgents(), 1u);
  EXPECT_TRUE(spawner().handedOut().empty());
}

// The mover begins as a boss in the first area, so both the change of type and the change of place
// come from StartAgent. It stays in the handed-out list throughout, and placing it again must not
// add a second entry.
TEST_F(MonsterTest, StartAgentPlacesAgainWithTheNormalTypeWithoutActivating) {
  TDMonsterMoveAgent* boss = Dressed(1, 2);
  // Switched off beforehand, so that StartAgent turning it on would be seen.
  boss->gameObject()->SetActive(false);
  TDMonsterSpawner::StartAgent(boss, 2);
  EXPECT_FALSE(boss->gameObject()->activeSelf());
  EXPECT_EQ(boss->_agent->agentTypeID(), tdtest::kNormalType);
  EXPECT_TRUE(Inside(boss->transform()->position(), starts[1]->transform()->position(), 1, 1));
  EXPECT_EQ(spawner().handedOut().size(), 1u) << "not listed twice";
}

// The setters store the speeds, and the agent receives them only while the mover is moving.
// set_Moving copies them on a start and writes zeros on a stop, leaving the stored values for the
// next start.
TEST_F(MonsterTest, SpeedsApplyOnlyWhileMovingAndStoppingBrakesSoftly) {
  TDMonsterMoveAgent* m = Dressed();
  engine::NavMeshAgent* a = m->_agent.get();
  m->set_MoveSpeed(5);
  m->set_RotateSpeed(90);
  EXPECT_FLOAT_EQ(a->speed, 3.5f) << "standing: stored only";
  m->set_Moving(true);
  EXPECT_FLOAT_EQ(a->speed, 5);
  EXPECT_FLOAT_EQ(a->angularSpeed, 90);
  // The huge value lets the walking speed be reached practically at once. On a stop it drops to
  // 10, at which a speed of 6 takes about 0.6 seconds to fall to 0.
  EXPECT_FLOAT_EQ(a->acceleration, 10000);
  m->set_MoveSpeed(6);
  EXPECT_FLOAT_EQ(a->speed, 6) << "walking: applied at once";
  m->set_Moving(false);
  EXPECT_FLOAT_EQ(a->speed, 0);
  EXPECT_FLOAT_EQ(a->angularSpeed, 0);
  EXPECT_FLOAT_EQ(a->acceleration, 10);
  EXPECT_FLOAT_EQ(m->_moveSpeed, 6) << "stopping keeps the speed";
  // Priority and radius reach the agent at once even though the mover is standing, unlike the two
  // speeds.
  m->set_Priority(12);
  m->set_Radius(0.25f);
  EXPECT_EQ(a->avoidancePriority, 12);
  EXPECT_FLOAT_EQ(a->radius, 0.25f);
}

TEST_F(MonsterTest, ProgressIsUnknownWhilePlannedThenTheDistanceAlongTheRoad) {
  TDMonsterMoveAgent* m = Dressed(1);
  m->StartMove();
  auto* hub = MarchSimulator::UpdateManager::Instance();
  // The lookup works because two callbacks bound to the same object and method compare equal.
  ASSERT_TRUE(hub->forceList().Contains(TorvikHot::Callback<>::Bind(m, &TDMonsterMoveAgent::Step)));
  // Stepped by hand before any frame has run, so the path request is still open and the mover must
  // report the placeholder distance.
  m->Step();
  EXPECT_FLOAT_EQ(m->LeftDistance(), 10000) << "the path is still being computed";
  EXPECT_FLOAT_EQ(m->_leftDistance, TDMonsterMoveAgent::kUnknownDistance);
  driver.Step(5);  // the hub gathers an eighth of a second before its first run
  // From (2, 2) along the lower strip, up the far end to the exit at (21, 10): about 19 + 8.
  EXPECT_GT(m->LeftDistance(), 22);
  // The range around 27 leaves room for where in its area the monster was born and for corners cut
  // short, and is far below the placeholder of 10000.
  EXPECT_LT(m->LeftDistance(), 30);
  EXPECT_GE(m->cornerLength(), 2);
  float last = m->LeftDistance();
  // At 4 units a second, the drop of more than 2 asked for below is half a second of walking.
  driver.Step(30);
  EXPECT_LT(m->LeftDistance(), last - 2) << "walking at 4 units a second";
  // The hub steps before the crowd moves in a frame: a step of its own reads where it stands now.
  m->Step();
  EXPECT_EQ(m->_corners[0], m->transform()->position()) << "its own position first";
  EXPECT_FLOAT_EQ(m->X, m->transform()->position().x);
  EXPECT_FLOAT_EQ(m->Z, m->transform()->position().z);
}

// The moved distance is summed from the stored speed and the frame time, not from positions, so a
// standing mover adds to it too. The hub steps the mover here without StartMove having been
// called.
TEST_F(MonsterTest, MovedDistanceAddsSpeedTimesTheLastFrameWalkingOrNot) {
  TDMonsterMoveAgent* m = Dressed();
  m->set_MoveSpeed(2);
  // Ten frames of 0.05 make half a second, well past the eighth of a second the hub gathers first.
  // Reading the start value earlier would mix that pacing into the difference.
  driver.Step(10, 0.05);  // past the hub's first pacing run: from then on it steps every frame
  const float before = m->MovedDistance();
  driver.Step(4, 0.05);
  const float after = m->MovedDistance();
  // Four frames at speed 2 add 2 * 0.05 = 0.1 each, 0.4 in all.
  EXPECT_NEAR(after - before, 2 * 0.05 * 4, 1e-4) << "standing, with a speed set";
  // A step by hand uses the last frame's time again, so it adds one more 0.1 without a frame
  // passing.
  m->Step();
  EXPECT_NEAR(m->MovedDistance() - after, 2 * engine::Time::deltaTime(), 1e-5);
}

// The movers are stepped by the update hub, which runs only while a main camera shows the map: in
// a level without one every mover keeps its first LeftDistance.
TEST_F(MonsterTest, ProgressIsReadOnlyWhileAMainCameraShowsTheMap) {
  MarchSimulator::UpdateManager::ResetServices();  // the real rule: Camera::main()
  TDMonsterMoveAgent* m = Dressed(1);
  m->StartMove();
  driver.Step(30);
  // The first value, 1000, differs from the 10000 that a step gives while the path is being
  // computed, so this shows that no step has run at all.
  EXPECT_FLOAT_EQ(m->LeftDistance(), 1000) << "never stepped without a main camera";
  engine::GameObject* camera = engine::GameObject::Create("TDCamera");
  // The tag is what makes Camera::main() pick this camera.
  camera->set_tag("MainCamera");
  camera->AddComponent<engine::Camera>();
  driver.Step(10);
  EXPECT_LT(m->LeftDistance(), 30) << "the distance along the road, once the hub runs";
}

// The mover reads the path into a buffer of 30 corners, so on a longer road its distance leaves
// out the legs beyond them and is too small until enough corners are passed.
TEST_F(MonsterTest, LeftDistanceSumsOnlyTheFirstThirtyCorners) {
  // A serpentine of 18 rows has two corners per turn: well over 30 on the way to its far end.
  auto snake = testsupport::BakeSerpentine(18, 12, testsupport::SmallAgent(tdtest::kNormalType, 0.1f));
  // The mesh is swapped before Init and Spawn, so that the mover is placed on the serpentine and
  // not on the fixture's road.
  normalSurface->ReplaceData(snake);
  TDMapArea* start = Area("enter_snake", {0.5f, 0, 0.5f});
  // A tiny area keeps the spawn point close to (0.5, 0.5), at the start of the serpentine.
  start->_x = start->_z = 0.1f;
  spawner().Init({start}, {0.5f, 0, 34.5f}, {tdtest::kNormalType, tdtest::kBossType});
  TDMonsterMoveAgent* m = TDMonsterSpawner::Spawn(1, 360, 0.1f, 1, 1);
  m->StartMove();
  driver.Step(6);
  // Larger than the mover's own buffer, so the test sees corners the mover leaves out.
  engine::Vector3 all[64];
  const int n = m->_agent->GetCornersNonAlloc(all, 64);
  ASSERT_GT(n, 31) << "the road must have more corners than the buffer";
  float first30 = 0, whole = 0;
  for (int i = 1; i < n; ++i) {
    const float d = engine::Vector3::Distance(all[i - 1], all[i]);
    whole += d;
    // Thirty corners, indexes 0 to 29, have 29 legs between them, so the last leg counted ends at
    // corner 29.
    if (i < 30) first30 += d;
  }
  // Nothing moves between the test's reading of the corners and this step, so both sums start from
  // the same position.
  m->Step();
  EXPECT_EQ(m->cornerLength(), 30);
  EXPECT_NEAR(m->LeftDistance(), first30, 1e-3);
  // Shows that the legs left out have real length; otherwise the sum over 30 corners could pass
  // for the whole road.
  EXPECT_LT(m->LeftDistance(), whole - 1);
}

TEST_F(MonsterTest, IsInTransRangeIsStrictlyInsideTheRange) {
  TDMonsterMoveAgent* m = Dressed();
  engine::GameObject* tower = engine::GameObject::Create("tower");
  // The monster stands wherever its spawn put it, so the tower's distance is 5 only up to the
  // rounding of that position: test a hair either side of it, and the exact square at the edge.
  tower->transform()->set_position(m->transform()->position() + Vector3{3, 0, 4});
  // Measured from the positions as stored, so the rounding is already in it and the tight check
  // below compares against the real distance.
  const float d = std::sqrt((tower->transform()->position() - m->transform()->position()).sqrMagnitude());
  EXPECT_NEAR(d, 5, 1e-3);
  EXPECT_TRUE(m->IsInTransRange(tower->transform(), 5.01f));
  EXPECT_FALSE(m->IsInTransRange(tower->transform(), 4.99f));
  // About 5 * 0.999999 = 4.999995, a few float steps below the distance, so it would fail if the
  // range were widened by even a small tolerance.
  EXPECT_FALSE(m->IsInTransRange(tower->transform(), d * (1 - 1e-6f))) << "outside stays outside";
  EXPECT_FALSE(m->IsInTransRange(nullptr, 100));
}

// SetActive acts on the agent component and the hub registration, not on the game object, which
// stays active both ways.
TEST_F(MonsterTest, SetActiveStopsAndUnregistersWithoutDeactivating) {
  TDMonsterMoveAgent* m = Dressed();
  m->StartMove();
  const auto step = TorvikHot::Callback<>::Bind(m, &TDMonsterMoveAgent::Step);
  auto* hub = MarchSimulator::UpdateManager::Instance();
  m->SetActive(false);
  EXPECT_TRUE(m->gameObject()->activeSelf());
  EXPECT_FALSE(m->_agent->enabled());
  EXPECT_FALSE(m->Moving());
  // Unlike set_Moving(false), which keeps the stored speed, SetActive(false) clears it.
  EXPECT_FLOAT_EQ(m->_moveSpeed, 0);
  EXPECT_FALSE(hub->forceList().Contains(step));
  m->SetActive(true);
  // The second call is deliberate: a repeated activation must not put a second step callback on
  // the hub, which would step the mover twice.
  m->SetActive(true);
  EXPECT_TRUE(m->_agent->enabled());
  EXPECT_EQ(hub->forceList().size(), 1u) << "registered once";
}

TEST_F(MonsterTest, RecyclingReturnsTheVisualByKindAndRefusesAMoverNotHandedOut) {
  TDMonsterMoveAgent* m = Dressed();
  // Taken before recycling, which moves the visual from the mover to the holder of its own pool.
  engine::GameObject* visual = m->transform()->children().front()->gameObject();
  TDMonsterSpawner::RecycleAgent(m);
  EXPECT_FALSE(m->gameObject()->activeSelf());
  EXPECT_EQ(pools->idleMoveAgents(), 1u);
  EXPECT_EQ(pools->idleVAPlayers("monster_va.prefab"), 1u);
  EXPECT_EQ(visual->transform()->parent()->gameObject()->name(), "TDMonstersVAPlayers");
  EXPECT_TRUE(spawner().handedOut().empty());

  testsupport::LogCapture log;
  // Recycling twice is logged and otherwise ignored, whereas a handed-out mover without a visual
  // throws.
  TDMonsterSpawner::RecycleAgent(m);
  EXPECT_TRUE(log.contains("is not handed out"));
  EXPECT_EQ(pools->idleMoveAgents(), 1u) << "not pooled twice";
  // The pool holds one idle mover, so the first spawn takes it and the second must get another.
  // Had the repeated recycle pooled it twice, both spawns would return the same mover.
  TDMonsterMoveAgent* a = TDMonsterSpawner::Spawn(3, 360, 0.3f, 1, 1);
  TDMonsterMoveAgent* b = TDMonsterSpawner::Spawn(3, 360, 0.3f, 1, 1);
  EXPECT_EQ(a, m);
  EXPECT_NE(b, m) << "so it is not handed out twice";

  // A player visual goes back to its own pool; a bare mover is an error and stays handed out.
  MeshFramePlayer* player = TDMonsterSpawner::AddPlayer(a->gameObject(), "monster_player.prefab", 2);
  EXPECT_EQ(player->transform()->localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(player->transform()->parent(), a->transform());
  TDMonsterSpawner::RecycleAgent(a);
  EXPECT_EQ(pools->idleFramePlayers("monster_player.prefab"), 1u);
  EXPECT_EQ(player->transform()->parent()->gameObject()->name(), "TDMonstersFramePlayers");
  // The throw comes before the mover leaves the list, so it is still there for ClearData to
  // collect.
  EXPECT_THROW(TDMonsterSpawner::RecycleAgent(b), std::runtime_error);
  EXPECT_EQ(spawner().handedOut().size(), 1u);
}

// RecycleAgent throws on a mover without a visual, but ClearData logs it and carries on, so one
// bad mover cannot keep the rest of a level from being recycled.
TEST_F(MonsterTest, ClearDataRecyclesEveryMoverAndGoesPastOneWithoutAVisual) {
  std::vector<TDMonsterMoveAgent*> dressed;
  // The start index alternates 1, 2, 1, 2, 1, spreading the movers over both areas.
  for (int i = 0; i < 5; ++i) dressed.push_back(Dressed(1 + i % 2));
  TDMonsterMoveAgent* bare = TDMonsterSpawner::Spawn(3, 360, 0.3f, 2, 1);
  testsupport::LogCapture log;
  spawner().ClearData();
  EXPECT_TRUE(log.contains("no visual")) << testing::PrintToString(log.messages());
  EXPECT_EQ(pools->idleMoveAgents(), 6u) << "five dressed and the bare one";
  EXPECT_EQ(pools->idleVAPlayers("monster_va.prefab"), 5u);
  EXPECT_FALSE(bare->gameObject()->activeSelf());
  for (auto* m : dressed) EXPECT_FALSE(m->gameObject()->activeSelf());
  EXPECT_TRUE(spawner().handedOut().empty());
  EXPECT_TRUE(spawner().starts().empty());
  EXPECT_TRUE(spawner().agentIDs().empty());
  EXPECT_NO_THROW(spawner().ClearData()) << "a later clear is not stopped by the bare mover";
}

// The list is flat, three numbers for each area: its index from 1, then x and z. The second area
// at (5, 3, 6) becomes 2, 5, 6, its height dropped. With no areas the list is empty, not an error.
TEST_F(MonsterTest, StartPositionsListIndexAndGroundPosition) {
  TDMapArea* a = Area("enter_a", {1, 0, 2});
  TDMapArea* b = Area("enter_b", {5, 3, 6});
  spawner().Init({a, b}, {}, {tdtest::kNormalType, tdtest::kBossType});
  EXPECT_EQ(TDMonsterSpawner::StartPosesForLua(), (std::vector<float>{1, 1, 2, 2, 5, 6}));
  spawner().ClearData();
  EXPECT_TRUE(TDMonsterSpawner::StartPosesForLua().empty());
}

// A template may lack the agent reference or the agent itself. Spawn must end with exactly one
// agent on the object and the mover pointing at it, so an existing agent is used and not doubled.
TEST_F(MonsterTest, AMoverWithoutAnAuthoredAgentUsesItsOwnOrGetsOne) {
  struct Case {
    const char* what;
    const char* components;
  } cases[] = {
      {"agent on the template, not authored",
       R"([{"type": "NavMeshAgent"}, {"type": "TDMonsterMoveAgent"}])"},
      {"no agent at all", R"([{"type": "TDMonsterMoveAgent"}])"},
  };
  for (const Case& c : cases) {
    auto graph = engine::ObjectGraph::Parse(std::string(
                                                R"({"objects": [{"name": "TD_MoveAgent", "active": false,
        "components": )") + c.components + "}]}");
    ASSERT_TRUE(graph) << c.what;
    // The lambda holds its own copy of the graph handle, since the services outlast this pass of
    // the loop. No visual is requested here, so that template stays empty.
    TDCacheManager::SetServices({.moverTemplate = [graph] { return graph; }, .visualTemplate = {}});
    TDCacheManager::MapChanged();  // nothing pooled from the bundle's template
    TDMonsterMoveAgent* m = TDMonsterSpawner::Spawn(3, 360, 0.3f, 1, 1);
    EXPECT_EQ(m->gameObject()->GetComponents<engine::NavMeshAgent>().size(), 1u) << c.what;
    EXPECT_EQ(m->_agent.get(), m->GetComponent<engine::NavMeshAgent>()) << c.what;
    EXPECT_TRUE(m->_agent->isOnNavMesh()) << c.what;
  }
}

}  // namespace
