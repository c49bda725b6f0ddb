/*
 * Runs SoldierPath and CampResizer against small Lua scripts that record what the C++ side tells
 * them. A soldier asks its Seeker for a path when enabled, follows it frame by frame, reports its
 * position to the script and announces its arrival. The tests drive frames by hand at 0.02 s and
 * read the scripts' globals back. The last test edits the resizer's record as an editor would and
 * compares the calls that reached the camp script.
 */
#include "movement/soldier_path.h"

#include <gtest/gtest.h>

#include "core/lua_behaviour_fixture.h"
#include "support/wait.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using engine::lua::LuaValue;

// The counters are globals on purpose of reading them from C++ through Number, and loading the
// script sets them to 0.
constexpr const char* kSoldier = R"(
local M = {}
reports, reached = 0, 0
function M.Update(self, pos) reports = reports + 1; lastX = pos.x end
function M.OnTargetReached(self) reached = reached + 1 end
return M
)";

// Each call is stored as one line of text, in order, so a single comparison at the end shows
// missing, extra and misplaced pushes alike.
constexpr const char* kCamp = R"(
local M = {}
pushes = {}
function M.SetScale(self, s, xs, zs) pushes[#pushes + 1] = 'all ' .. s .. ' ' .. xs .. ' ' .. zs end
function M.SetWarriorScale(self, t, s, xs, zs) pushes[#pushes + 1] = t .. ' ' .. s .. ' ' .. xs .. ' ' .. zs end
return M
)";

class SoldierPathTest : public testsupport::LuaBehaviourFixture {
 protected:
  void SetUp() override {
    // The base fixture has to be set up before scripts are registered and objects are created.
    LuaBehaviourFixture::SetUp();
    Scripts({{"Soldier", kSoldier}, {"Camp", kCamp}});
    auto* g = GameObject::Create("graph")->AddComponent<engine::pathfind::GridGraph>();
    g->width = 20;
    g->depth = 20;
    g->center = {10, 0, 10};
    graph = g;
  }
  SoldierPath* MakeSoldier(Vector3 at, Vector3 target, bool searchOnEnabled = true) {
    auto* go = GameObject::Create("soldier");
    // The object stays inactive while it is put together. Enabling sends the path request, so the
    // seeker, script name and target must be in place before SetActive(true).
    go->SetActive(false);
    go->transform()->set_position(at);
    go->AddComponent<engine::pathfind::Seeker>();
    auto* s = go->AddComponent<SoldierPath>();
    s->lua = "Soldier";
    s->target = target;
    s->searchOnEnabled = searchOnEnabled;
    go->SetActive(true);
    return s;
  }
  // Gives -1 for a global that is missing or no number, so waiting loops go on to their limit and
  // the check after them fails.
  double Number(const char* name) {
    LuaValue v = Global(name);
    const double* d = v.As<double>();
    return d ? *d : -1;
  }
  engine::pathfind::GridGraph* graph = nullptr;
};

TEST_F(SoldierPathTest, WalksToTheTargetReportsAndArrivesOnce) {
  SoldierPath* s = MakeSoldier({2.5f, 0, 2.5f}, {12.5f, 0, 2.5f});
  EXPECT_FALSE(s->canSearchAgain);  // the request went out when enabled
  ASSERT_TRUE(testsupport::StepUntil(driver, [&] { return s->path != nullptr; }, {0.02}));
  int frames = 0;
  // The limit of 500 frames, 10 s of game time, ends the test if the soldier never arrives.
  while (Number("reached") < 1 && frames < 500) {
    driver.Step(1, 0.02);
    ++frames;
  }
  EXPECT_EQ(Number("reached"), 1);
  EXPECT_NEAR(s->transform()->position().x, 12.5f, 0.25f);
  EXPECT_EQ(s->path, nullptr);  // released on arrival
  // About one report per 0.05 s: a frame of 0.02 s adds up past 0.05 on every third frame.
  double before = Number("reports");
  // Reports go on after arrival: 300 frames with one report in three make about 100, while the
  // arrival itself must not be told again.
  driver.Step(300, 0.02);
  EXPECT_EQ(Number("reached"), 1);  // told once
  EXPECT_NEAR(Number("reports") - before, 100, 4);
  EXPECT_NEAR(Number("lastX"), 12.5, 0.25);
}

TEST_F(SoldierPathTest, AOneWayPointPathAndTheSlowdown) {
  // Start and target in one node: the answer has one way point, the position goes in front.
  SoldierPath* s = MakeSoldier({5.2f, 0, 5.1f}, {5.6f, 0, 5.7f});
  // The way is so short that the soldier may arrive in the very step that brings the path, and the
  // path is then already released. Either outcome ends the wait.
  ASSERT_TRUE(testsupport::StepUntil(driver, [&] { return s->path || Number("reached") > 0; }, {0.02}));
  if (s->path) {
    // One way point came; the follower's position went in front of it.
    ASSERT_EQ(s->path->vectorPath().size(), 2u);
    // The way point is the centre of the node and not the exact target (5.6, 5.7), which is why
    // the final position is compared with 5.5 as well.
    EXPECT_EQ(s->path->vectorPath()[1], Vector3(5.5f, 0, 5.5f));
    driver.Step(1, 0.02);
  }
  for (int i = 0; i < 100 && Number("reached") < 1; ++i) driver.Step(1, 0.02);
  EXPECT_EQ(Number("reached"), 1);
  EXPECT_NEAR(s->transform()->position().x, 5.5f, 0.21f);
  EXPECT_NEAR(s->transform()->position().z, 5.5f, 0.21f);

  // The speed falls off over the last slowdownDistance, and is never more than half the rest per frame.
  auto path = std::make_shared<engine::pathfind::Path>(Vector3{}, Vector3{});
  path->vectorPath() = {{0, 0, 0}, {0, 0, 10}};
  // The follower releases the path it holds, so a path handed to it directly must first be claimed
  // in its name.
  path->Claim(s);
  s->path = path;
  s->currentWaypointIndex = 1;
  s->transform()->set_rotation(engine::Quaternion::identity());  // facing +z
  // Runs a frame of 0.02 s first, so the direct calls below work with that frame time.
  driver.Step(1, 0.02);
  struct Case {
    // The path ends at z = 10. With 5 left the soldier keeps its full speed of 3, with 0.3 left it
    // is down to half, and with 0.05 left it stands still.
    float z, speed;
  } cases[] = {{5, 3}, {9.7f, 1.5f}, {9.95f, 0}};
  for (const Case& c : cases) {
    s->currentWaypointIndex = 1;
    Vector3 v = s->CalculateVelocity({0, 0, c.z});
    EXPECT_NEAR(v.magnitude(), c.speed, 1e-3f) << c.z;
  }
}

TEST_F(SoldierPathTest, DisablingCancelsTheRequestAndEnablingAsksAgain) {
  SoldierPath* s = MakeSoldier({2.5f, 0, 2.5f}, {17.5f, 0, 17.5f});
  auto* seeker = s->GetComponent<engine::pathfind::Seeker>();
  // The request must still be under way, or disabling would have nothing to cancel.
  ASSERT_FALSE(seeker->IsDone());
  engine::pathfind::Path* first = seeker->GetCurrentPath();
  s->set_enabled(false);
  EXPECT_TRUE(first->error());
  // The cancelled request will bring no answer, so the flag has to be given back here; otherwise
  // the soldier would wait for it and never ask again.
  EXPECT_TRUE(s->canSearchAgain);
  EXPECT_TRUE(s->searchOnEnabled);
  EXPECT_EQ(seeker->pathCallbackCount(), 0u);
  s->set_enabled(true);
  EXPECT_NE(seeker->GetCurrentPath(), first);  // asked again
  ASSERT_TRUE(testsupport::StepUntil(driver, [&] { return s->path != nullptr; }, {0.02}));
  EXPECT_FALSE(s->path->error());
  // Counted just before the destruction, so the difference of one is the path the soldier was
  // holding.
  std::int64_t live = engine::pathfind::Path::LiveCount();
  engine::Object::DestroyImmediate(s->gameObject());
  EXPECT_EQ(engine::pathfind::Path::LiveCount(), live - 1);  // the held path went back
}

TEST_F(SoldierPathTest, CampResizerPushesTheEditedRecord) {
  auto* campObject = GameObject::Create("camp");
  campObject->SetActive(false);
  auto* camp = campObject->AddComponent<LuaBehaviour>();
  camp->lua = "Camp";
  campObject->SetActive(true);
  auto* resizer = GameObject::Create("resizer")->AddComponent<CampResizer>();
  resizer->_campBehavior = camp;
  driver.Step();
  EXPECT_EQ(resizer->_scale, WTypeScale(WType::All, 1, 1, 1));
  resizer->_scale._s = 2;
  driver.Step();
  // A change of type loads the stored record of the new type and drops the values that came with
  // it, here 1.5. A change of value within the same type is pushed to the script.
  resizer->_scale = WTypeScale(WType::FootMan, 1.5f, 1, 1);  // switched in the editor
  driver.Step();
  EXPECT_EQ(resizer->_scale, WTypeScale(WType::FootMan, 1, 1, 1));  // loaded, not pushed
  resizer->_scale._xs = 3;
  driver.Step();
  resizer->_scale = WTypeScale(WType::GunMan, 1, 1, 1);
  driver.Step();
  resizer->_scale._zs = 4;
  // The second frame sees no further change and must push nothing.
  driver.Step(2);
  EXPECT_EQ(resizer->_cache[WType::FootMan], WTypeScale(WType::FootMan, 1, 3, 1));
  auto r = LuaManager::Instance().GetMainState()->DoString("return table.concat(pushes, ',')", "pushes");
  ASSERT_TRUE(r && !r->empty());
  // Three edits give three pushes and the two switches give none. The first edit, made under All,
  // goes through SetScale; the others go through SetWarriorScale with the type's number in front.
  EXPECT_EQ(Text(r->front()), "all 2 1 1,1 1 3 1,2 1 1 4");
  testsupport::LogCapture log;
  resizer->PrintResult();
  EXPECT_TRUE(
      log.contains("<color=yellow>Scale Values:</color>\nAll: Scale=2 XS=1, ZS=1\nFootMan: Scale=1 XS=3"));
}

}  // namespace
