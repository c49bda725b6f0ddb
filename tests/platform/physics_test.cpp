/*
 * Checks ray casts, box overlap, trigger notices and the automatic sizing of colliders in small
 * worlds whose answers can be worked out by hand. MakeBox builds the scene objects. Ray casts
 * answer from the scene as it stands, while trigger notices come only when a simulation step runs,
 * through the fixture's frame driver or a direct Physics::Simulate. The recorder behaviours
 * register OnTriggerEnter by name and collect what they hear, and the tests read those lists
 * between steps.
 */
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/box_collider.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/layer_mask.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/scene/object_graph.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"
#include "support/frame_driver.h"

namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::OrientedBox;
using engine::Physics;
using engine::Quaternion;
using engine::RaycastHit;
using engine::Vector3;

// Records the trigger notices its object receives: the names of the other colliders' objects.
class TriggerRecorder : public engine::MonoBehaviour {
 public:
  std::vector<std::string> entered;
  void OnTriggerEnter(BoxCollider* other) {
    entered.push_back(other ? other->gameObject()->name() : "<none>");
  }
};

// The registered name is the link between the "OnTriggerEnter" notice and the function, which is
// not declared as an override.
ENGINE_REGISTER_TYPE(TriggerRecorder, "Tests.TriggerRecorder", engine::MonoBehaviour,
                     .Method("OnTriggerEnter", &TriggerRecorder::OnTriggerEnter))

// Destroys its victim at once on the first notice.
class VictimDestroyer : public TriggerRecorder {
 public:
  GameObject* victim = nullptr;
  // Records first, while the other collider is still alive to give its name; the victim destroyed
  // next may be that very object.
  void OnTriggerEnter(BoxCollider* other) {
    TriggerRecorder::OnTriggerEnter(other);
    // The exchange clears the member before the destruction begins, so a later notice, even one
    // raised while the object is being destroyed, finds null and cannot destroy it twice.
    if (victim) GameObject::DestroyImmediate(std::exchange(victim, nullptr));
  }
};

// This method hides the inherited one rather than being declared an override, so it gets an entry
// of its own under the same name.
ENGINE_REGISTER_TYPE(VictimDestroyer, "Tests.VictimDestroyer", TriggerRecorder,
                     .Method("OnTriggerEnter", &VictimDestroyer::OnTriggerEnter))

BoxCollider* MakeBox(const std::string& name, Vector3 position, Vector3 size = {1, 1, 1}) {
  auto* go = GameObject::Create(name);
  go->transform()->set_position(position);
  auto* box = go->AddComponent<BoxCollider>();
  // Set after AddComponent, because adding a collider may size it from a mesh. The centre keeps
  // its zero default, so the box lies evenly around the object's position: size 2 at z 10 spans z
  // 9 to 11.
  box->size = size;
  return box;
}

class PhysicsTest : public ::testing::Test {
 protected:
  // googletest builds a new fixture for each test, so no driver is shared between tests.
  testsupport::FrameDriver driver;
};

TEST_F(PhysicsTest, RaycastFindsTheNearestEntryByHand) {
  struct Case {
    const char* name;
    Vector3 boxAt;
    Vector3 boxSize;
    Quaternion boxTurn;
    Vector3 origin;
    Vector3 direction;
    // The limit is inclusive and counted in world units, not in multiples of the direction: entry
    // at 9 hits with a limit of 9 and misses with 8.9.
    float maxDistance;
    bool hits;
    Vector3 point;
  };
  const Quaternion none = Quaternion::identity();
  // A size of 2 gives half extents of 1. In the slanted miss the box spans x 9 to 11 and y -1 to
  // 1, but the ray is already at y 9 when x is 9. In the slanted hit the box spans x 4 to 6 and y
  // 3 to 5, so the ray enters at (4, 4, 0). An origin inside a box has no entry and counts as a
  // miss.
  const Case cases[] = {
      {"straight ahead", {0, 0, 10}, {2, 2, 2}, none, {0, 0, 0}, {0, 0, 1}, 100, true, {0, 0, 9}},
      {"direction need not be unit", {0, 0, 10}, {2, 2, 2}, none, {0, 0, 0}, {0, 0, 5}, 100, true, {0, 0, 9}},
      {"entry exactly at the limit", {0, 0, 10}, {2, 2, 2}, none, {0, 0, 0}, {0, 0, 1}, 9, true, {0, 0, 9}},
      {"beyond the limit", {0, 0, 10}, {2, 2, 2}, none, {0, 0, 0}, {0, 0, 1}, 8.9f, false, {}},
      {"box behind the origin", {0, 0, -10}, {2, 2, 2}, none, {0, 0, 0}, {0, 0, 1}, 100, false, {}},
      {"passes beside", {3, 0, 10}, {2, 2, 2}, none, {0, 0, 0}, {0, 0, 1}, 100, false, {}},
      {"origin inside the box", {0, 0, 0}, {2, 2, 2}, none, {0, 0, 0}, {0, 0, 1}, 100, false, {}},
      {"slanted ray onto a face", {10, 0, 0}, {2, 2, 2}, none, {0, 0, 0}, {1, 1, 0}, 100, false, {}},
      {"slanted ray onto a face, reaching",
       {5, 4, 0},
       {2, 2, 2},
       none,
       {0, 0, 0},
       {1, 1, 0},
       100,
       true,
       {4, 4, 0}},
      // A unit-half box turned 45 degrees about y shows its edge: entry at 10 - sqrt(2).
      {"turned box",
       {0, 0, 10},
       {2, 2, 2},
       Quaternion::Euler(0, 45, 0),
       {0, 0, 0},
       {0, 0, 1},
       100,
       true,
       {0, 0, 10 - std::sqrt(2.0f)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a fresh world the box left at z 10 by an earlier case would be hit in "passes
    // beside", which expects a miss.
    testsupport::FrameDriver::ResetWorld();
    BoxCollider* box = MakeBox("box", c.boxAt, c.boxSize);
    box->transform()->set_rotation(c.boxTurn);
    RaycastHit hit;
    // ASSERT leaves the whole test on a mismatch, since the checks below read a hit that would
    // then not have been filled as expected.
    ASSERT_EQ(Physics::Raycast(c.origin, c.direction, hit, c.maxDistance), c.hits);
    if (!c.hits) continue;
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.point.x, c.point.x, 1e-4);
    EXPECT_NEAR(hit.point.y, c.point.y, 1e-4);
    EXPECT_NEAR(hit.point.z, c.point.z, 1e-4);
    // The distance is a world length even for a direction that is not unit: the slanted hit at (4,
    // 4, 0) is sqrt(32) = 5.657 away, not 4 steps of (1, 1, 0).
    EXPECT_NEAR(hit.distance, Vector3::Distance(c.origin, c.point), 1e-4);
  }
}

TEST_F(PhysicsTest, RaycastSkipsWhatDoesNotTakePartAndTakesTheNearest) {
  // The far box is made first, so picking the near one cannot come from creation order.
  BoxCollider* far = MakeBox("far", {0, 0, 20});
  BoxCollider* near = MakeBox("near", {0, 0, 10});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
  EXPECT_EQ(hit.collider, near);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-5);

  // This layer is left out when no mask is passed. Each change to the near box is undone before
  // the next, so one cause at a time explains why the ray reaches the far box.
  near->gameObject()->set_layer(engine::LayerMask::NameToLayer("Ignore Raycast"));
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
  EXPECT_EQ(hit.collider, far);
  near->gameObject()->set_layer(0);

  near->set_enabled(false);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
  EXPECT_EQ(hit.collider, far);
  near->set_enabled(true);

  near->gameObject()->SetActive(false);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
  EXPECT_EQ(hit.collider, far);

  // A mask that holds only the far box's layer.
  far->gameObject()->set_layer(8);
  // The near box is active again and still closer, on layer 0, so only the mask keeps it from
  // being hit.
  near->gameObject()->SetActive(true);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, 1u << 8));
  EXPECT_EQ(hit.collider, far);

  // Takes effect without a frame step: the very next ray misses. The near box still exists, which
  // is the one collider counted, but the mask leaves it out.
  GameObject::DestroyImmediate(far->gameObject());
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, 1u << 8));
  EXPECT_EQ(engine::InMemoryList<BoxCollider>::Count(), 1u);
}

TEST_F(PhysicsTest, ScaleOfParentsAndCentreOffsetMoveTheBox) {
  auto* parent = GameObject::Create("parent");
  parent->transform()->set_localScale({2, 2, 2});
  BoxCollider* box = MakeBox("child", {0, 0, 0});
  // With false the child keeps its local scale of 1 instead of its world scale, so the parent's
  // factor of 2 applies to its size, position and centre offset alike.
  box->transform()->SetParent(parent->transform(), false);
  box->transform()->set_localPosition({0, 0, 5});  // world z 10
  box->center = {0, 0, 1};                         // world z 12, half size 1
  RaycastHit hit;
  // The centre is at 2 * (5 + 1) = 12 and the half size is 2 * 0.5 = 1, so the ray enters at 11.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
  EXPECT_NEAR(hit.point.z, 11.0f, 1e-5);
}

TEST_F(PhysicsTest, OneColliderAloneIgnoresEnabledButNotDistance) {
  BoxCollider* box = MakeBox("box", {0, 0, 10}, {2, 2, 2});
  // Physics::Raycast skips a disabled collider; asking the collider itself does not.
  box->set_enabled(false);
  RaycastHit hit;
  ASSERT_TRUE(box->Raycast({0, 0, 0}, {0, 0, 2}, hit, 50));
  EXPECT_EQ(hit.collider, box);
  EXPECT_NEAR(hit.point.z, 9.0f, 1e-5);
  EXPECT_FALSE(box->Raycast({0, 0, 0}, {0, 0, 1}, hit, 5));
  EXPECT_FALSE(box->Raycast({0, 0, 0}, {0, 0, 0}, hit, 50));   // no direction
  EXPECT_FALSE(box->Raycast({0, 0, 10}, {0, 0, 1}, hit, 50));  // from inside
}

TEST_F(PhysicsTest, WorldBoundsHoldATurnedBox) {
  BoxCollider* box = MakeBox("box", {1, 2, 3}, {2, 2, 2});
  box->transform()->set_rotation(Quaternion::Euler(0, 0, 45));
  Vector3 lo, hi;
  box->WorldBounds(lo, hi);
  // A square of side 2 turned 45 degrees is as wide as its diagonal, 2 * sqrt(2) = 2.828. The turn
  // is about z, so that side stays 2 long, from 2 to 4.
  EXPECT_NEAR(hi.x - lo.x, 2 * std::sqrt(2.0f), 1e-4);
  EXPECT_NEAR(hi.y - lo.y, 2 * std::sqrt(2.0f), 1e-4);
  EXPECT_NEAR(hi.z - lo.z, 2.0f, 1e-4);
  EXPECT_NEAR(lo.z, 2.0f, 1e-4);
}

TEST_F(PhysicsTest, OverlapOfBoxesByHand) {
  // Builds the box without any scene object: the axes are the turned unit directions and half
  // holds the extent along each of them.
  auto unitAt = [](Vector3 c, Quaternion turn = Quaternion::identity()) {
    OrientedBox b;
    b.center = c;
    b.axes[0] = turn * Vector3::right();
    b.axes[1] = turn * Vector3::up();
    b.axes[2] = turn * Vector3::forward();
    b.half[0] = b.half[1] = b.half[2] = 0.5f;
    return b;
  };
  const Quaternion z45 = Quaternion::Euler(0, 0, 45);
  // A unit box turned 45 degrees about z reaches sqrt(0.5) = 0.7071 along x.
  struct Case {
    const char* name;
    OrientedBox a, b;
    bool overlap;
  } cases[] = {
      {"apart", unitAt({0, 0, 0}), unitAt({2, 0, 0}), false},
      {"faces only touch", unitAt({0, 0, 0}), unitAt({1, 0, 0}), false},
      {"sharing a sliver", unitAt({0, 0, 0}), unitAt({0.99f, 0, 0}), true},
      {"one inside the other", unitAt({0, 0, 0}), unitAt({0.1f, 0.1f, 0.1f}), true},
      {"turned corner reaches in", unitAt({0, 0, 0}), unitAt({1.2f, 0, 0}, z45), true},
      {"turned corner stops short", unitAt({0, 0, 0}), unitAt({1.25f, 0, 0}, z45), false},
      // Turned diagonal neighbours: no face axis separates them, only an edge-cross axis does.
      {"edge axes separate", unitAt({0, 0, 0}, Quaternion::Euler(0, 45, 0)),
       unitAt({0.866f, 0.866f, 0.866f}, Quaternion::Euler(45, 0, 0)), false},
      {"same pair closer", unitAt({0, 0, 0}, Quaternion::Euler(0, 45, 0)),
       unitAt({0.75f, 0.75f, 0.75f}, Quaternion::Euler(45, 0, 0)), true},
  };
  // Touching does not count: at distance 1 the half sizes add up to exactly 1. For the turned
  // corner, 1.2 - 0.7071 = 0.493 lies inside the other box's 0.5, while 1.25 - 0.7071 = 0.543 does
  // not. For the edge pair, take the axis (1, 1, 1) / sqrt(3): each box reaches 0.697 along it,
  // 1.394 together. Centres 0.866 * sqrt(3) = 1.5 apart are separated, and 0.75 * sqrt(3) = 1.299
  // apart are not.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OrientedBox::Overlap(c.a, c.b), c.overlap);
    // The answer must not depend on which box comes first.
    EXPECT_EQ(OrientedBox::Overlap(c.b, c.a), c.overlap);
  }
}

TEST_F(PhysicsTest, TriggerEnterOncePerOverlapOverFrames) {
  BoxCollider* trigger = MakeBox("trigger", {0, 0, 0}, {2, 2, 2});
  trigger->isTrigger = true;
  auto* onTrigger = trigger->gameObject()->AddComponent<TriggerRecorder>();
  BoxCollider* mover = MakeBox("mover", {5, 0, 0});
  auto* onMover = mover->gameObject()->AddComponent<TriggerRecorder>();
  BoxCollider* solid = MakeBox("solid", {5, 0, 0});  // overlaps the mover, neither is a trigger
  auto* onSolid = solid->gameObject()->AddComponent<TriggerRecorder>();

  driver.Step(2);
  EXPECT_TRUE(onTrigger->entered.empty());
  EXPECT_TRUE(onSolid->entered.empty());

  // The mover now spans x 0.5 to 1.5 and the trigger -1 to 1. Three steps of staying inside must
  // still give one notice, and both objects are told.
  mover->transform()->set_position({1, 0, 0});  // overlaps the trigger now
  driver.Step(3);
  EXPECT_EQ(onTrigger->entered, std::vector<std::string>{"mover"});
  EXPECT_EQ(onMover->entered, std::vector<std::string>{"trigger"});

  mover->transform()->set_position({5, 0, 0});
  // This step has to see the boxes apart; without it the move out and back would look like one
  // unbroken overlap and give no second notice.
  driver.Step();
  mover->transform()->set_position({0.5f, 0, 0});
  driver.Step(2);
  EXPECT_EQ(onTrigger->entered, (std::vector<std::string>{"mover", "mover"}));

  // Disabled while inside, enabled again: a new entry.
  mover->set_enabled(false);
  // The overlap has to lapse in a step here too before enabling can count as a new entry.
  driver.Step();
  mover->set_enabled(true);
  driver.Step();
  EXPECT_EQ(onTrigger->entered.size(), 3u);
  EXPECT_TRUE(onSolid->entered.empty());
}

TEST_F(PhysicsTest, TriggersNeedAnotherObjectAndTheStep) {
  BoxCollider* trigger = MakeBox("trigger", {0, 0, 0});
  trigger->isTrigger = true;
  auto* record = trigger->gameObject()->AddComponent<TriggerRecorder>();
  trigger->gameObject()->AddComponent<BoxCollider>();  // same object: never a pair
  driver.Step();
  EXPECT_TRUE(record->entered.empty());

  Physics::setAutoSimulation(false);
  // Spans x 0 to 1 and so overlaps the trigger from the start, yet the driver's frames raise
  // nothing while automatic simulation is off.
  MakeBox("visitor", {0.5f, 0, 0});
  driver.Step(2);
  EXPECT_TRUE(record->entered.empty());
  Physics::Simulate();  // stepped by hand
  EXPECT_EQ(record->entered, std::vector<std::string>{"visitor"});
  Physics::setAutoSimulation(true);
  // The overlap found by the manual step is remembered, so the automatic one does not announce it
  // again.
  driver.Step();
  EXPECT_EQ(record->entered.size(), 1u);
}

TEST_F(PhysicsTest, AReceiverMayDestroyCollidersDuringTheNotices) {
  // Two visitors arrive in the same step; the first notice destroys the second visitor at once,
  // so its notice is dropped instead of reaching a freed collider.
  BoxCollider* trigger = MakeBox("trigger", {0, 0, 0}, {4, 4, 4});
  trigger->isTrigger = true;
  auto* destroyer = trigger->gameObject()->AddComponent<VictimDestroyer>();
  MakeBox("first", {0, 0, 0});
  BoxCollider* second = MakeBox("second", {0.5f, 0, 0});
  destroyer->victim = second->gameObject();
  Physics::setAutoSimulation(false);
  Physics::Simulate();
  EXPECT_EQ(destroyer->entered, std::vector<std::string>{"first"});
  // The first visitor is still inside and was already announced, and the second is gone, so the
  // list stays as it was.
  Physics::Simulate();
  EXPECT_EQ(destroyer->entered, std::vector<std::string>{"first"});
}

TEST_F(PhysicsTest, AColliderAddedToAMeshObjectTakesTheMeshBounds) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->set_bounds({{1, 2, 3}, {4, 5, 6}});
  GameObject* rock = GameObject::Create("rock");
  rock->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
  // The mesh has to be in place by now, because an active object's collider takes its box on being
  // added. The size is the full extent of the bounds, not half of it.
  auto* box = rock->AddComponent<BoxCollider>();
  EXPECT_EQ(box->center, (Vector3{1, 2, 3}));
  EXPECT_EQ(box->size, (Vector3{4, 5, 6}));

  // Added while inactive: sized when it wakes, from the mesh as it is then.
  GameObject* later = GameObject::Create("later");
  later->SetActive(false);
  later->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
  auto* sleeping = later->AddComponent<BoxCollider>();
  EXPECT_EQ(sleeping->size, (Vector3{1, 1, 1}));
  later->SetActive(true);
  EXPECT_EQ(sleeping->size, (Vector3{4, 5, 6}));

  // Without a mesh the defaults stay.
  auto* plain = GameObject::Create("plain")->AddComponent<BoxCollider>();
  EXPECT_EQ(plain->size, (Vector3{1, 1, 1}));
}

TEST_F(PhysicsTest, AColliderFromDataKeepsItsAuthoredBox) {
  // Made inactive, given a mesh, then woken: the authored size stands.
  auto graph = engine::ObjectGraph::Parse(R"({"objects": [{"name": "tile", "active": false, "components": [
      {"type": "MeshFilter"},
      {"type": "BoxCollider", "fields": {"size": [7, 8, 9]}}]}]})");
  ASSERT_NE(graph, nullptr);
  GameObject* tile = engine::Instantiate(*graph);
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->set_bounds({{1, 2, 3}, {4, 5, 6}});
  // Set before waking, the moment at which a collider added in code would take the mesh bounds.
  tile->GetComponent<engine::MeshFilter>()->sharedMesh = mesh;
  tile->SetActive(true);
  auto* box = tile->GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->size, (Vector3{7, 8, 9}));
  // The data gives no centre, and the mesh's is not taken either: an authored collider ignores the
  // bounds as a whole.
  EXPECT_EQ(box->center, (Vector3{0, 0, 0}));
}

}  // namespace
