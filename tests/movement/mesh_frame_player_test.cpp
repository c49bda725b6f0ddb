/*
 * Drives mesh players by hand through their manager and checks which frame each one shows after a
 * known play time. The fixture makes a manager and one shared model; a player registers with the
 * manager when it is activated, Play chooses an animation, and StepPlayers advances the registered
 * players by the given seconds. The cases cover timing, looping, frame callbacks, the rate limit
 * and changes to the player list, also from inside a running pass. The manager must exist before a
 * player is activated, or the player stays unregistered. A last test covers the component that
 * destroys the mesh it owns.
 */
#include "movement/mesh_frame_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

#include "core/logger.h"
#include "movement/mesh_frame_player_manager.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"

namespace {

// Each frame is a separate empty mesh, so a frame can be told by its pointer. Zero frames or a
// zero rate is allowed here on purpose, to build animations that a player must refuse.
std::shared_ptr<MeshAnimationFrames> Animation(std::uint32_t id, std::string name, int frames,
                                               float fps = 30) {
  auto a = std::make_shared<MeshAnimationFrames>();
  a->_id = id;
  a->_name = std::move(name);
  a->_framePerSecond = fps;
  for (int i = 0; i < frames; ++i) a->_frames.push_back(std::make_shared<engine::Mesh>());
  return a;
}

class MeshFramePlayerTest : public ::testing::Test {
 public:  // the cases' actions reach the fixture
  // The frame-rate settings and the debug switch are static and outlive a test, so they are set to
  // a known state here and put back in TearDown.
  void SetUp() override {
    Logger::SetDebug(true);
    MeshFramePlayerManager::ResetSettings();
    manager = engine::GameObject::Create("Players")->AddComponent<MeshFramePlayerManager>();
    model = std::make_shared<MeshAnimationFrameResource>("monster.asset");
    model->_modelName = "monster";
    // The first "run" has 30 frames at 30 per second and lasts one second, the basis for the times
    // below. The fifth entry repeats the name with only 3 frames, so a look-up that returned the
    // wrong one would show in its length.
    model->_framData = {Animation(1, "run", 30), Animation(2, "idle", 10), Animation(3, "empty", 0),
                        Animation(4, "frozen", 5, 0), Animation(5, "run", 3)};
  }
  void TearDown() override {
    Logger::SetDebug(false);
    MeshFramePlayerManager::ResetSettings();
  }
  // Filter and model are set while the object is inactive, so that the player is complete when
  // activation registers it. Players join the manager's list in the order of these calls, which
  // the tests on passes rely on.
  MeshFramePlayer* NewPlayer() {
    engine::GameObject* object = engine::GameObject::Create("Monster");
    object->SetActive(false);
    auto* filter = object->AddComponent<engine::MeshFilter>();
    auto* player = object->AddComponent<MeshFramePlayer>();
    player->_meshFilter = filter;
    player->_modelData = model;
    object->SetActive(true);
    return player;
  }
  // Finds the shown mesh by pointer among the frames of "run". The result is -1 when the filter
  // has no mesh yet or shows a frame of another animation.
  int Shown(MeshFramePlayer* p) {
    const auto& frames = (*model)["run"]->_frames;
    for (std::size_t i = 0; i < frames.size(); ++i)
      if (p->_meshFilter->sharedMesh == frames[i]) return static_cast<int>(i);
    return -1;
  }
  testsupport::FrameDriver driver;
  testsupport::LogCapture log;
  MeshFramePlayerManager* manager = nullptr;
  std::shared_ptr<MeshAnimationFrameResource> model;
};

TEST_F(MeshFramePlayerTest, PlaysOnceAndStopsOnTheLastFrame) {
  MeshFramePlayer* p = NewPlayer();
  ASSERT_TRUE(p->registered());
  p->Play("run");
  std::vector<int> indices;
  int changes = 0, last = -1;
  // The limit of 130 steps is about twice the expected number, so a player that never stops fails
  // the test instead of hanging it.
  for (int i = 0; i < 130 && !p->isStoped(); ++i) {
    manager->StepPlayers(1.0f / 64);
    indices.push_back(p->nextFrame());
    if (Shown(p) != last) ++changes, last = Shown(p);
  }
  EXPECT_EQ(indices[0], 0);
  // After three steps the time is 3/64 s, and 3/64 * 30 is about 1.4, hence index 1. After two
  // steps it is still below 1.
  EXPECT_EQ(indices[2], 1) << "about two steps of 1/64 s per frame of 1/30 s";
  EXPECT_TRUE(p->isStoped());
  EXPECT_EQ(Shown(p), 29);
  // Counting starts from -1, so the first appearance of frame 0 counts too and 30 frames give 30
  // changes.
  EXPECT_EQ(changes, 30) << "the mesh changes only when the index does";
  EXPECT_NEAR(static_cast<double>(indices.size()), 64, 1) << "about one second of 1/64 s steps";
}

TEST_F(MeshFramePlayerTest, ALoopWrapsOnceAndGoesOnFromFrameZero) {
  MeshFramePlayer* p = NewPlayer();
  p->Play("run");
  p->SetLoop(true);
  // 1.25 s * 30 is 37.5, so nextFrame reports the raw index 37, past the last frame 29. The step
  // that wraps shows frame 0 and keeps the 0.25 s left over. One more step makes 0.2656 s, about
  // 7.97 frames, hence at least frame 7.
  manager->StepPlayers(1.25f);
  EXPECT_EQ(p->nextFrame(), 37);
  EXPECT_EQ(Shown(p), 0);
  EXPECT_NEAR(p->elapsedTime(), 0.25f, 1e-5);
  manager->StepPlayers(1.0f / 64);
  EXPECT_GE(Shown(p), 7);
}

TEST_F(MeshFramePlayerTest, CallbacksFireOncePerLoopAtTheirFrames) {
  MeshFramePlayer* p = NewPlayer();
  std::vector<int> fired;
  auto at = [&](int n) {
    return FrameCallbacks::CallBack::FromFunction([&fired, n] { fired.push_back(n); });
  };
  // The number is a share of the animation's length: 0.5 falls on frame 15, and 0.99 * 30 = 29.7
  // on frame 29. A share of 1.0 gives 30, one past the last index, so it can fire only at the end
  // of a loop.
  p->RegisterCallback("run", 0.5f, at(15));
  p->RegisterCallback("run", 0.99f, at(29));
  p->RegisterCallback("run", 1.0f, at(30));
  p->Play("run");
  p->SetLoop(true);
  // 140 steps of 1/64 s make 2.1875 s. The third loop gets only 0.1875 s far, short of the
  // callback at half time, so each callback fires exactly twice.
  for (int i = 0; i < 140; ++i) manager->StepPlayers(1.0f / 64);  // just over two loops
  EXPECT_EQ(fired, (std::vector<int>{15, 29, 30, 15, 29, 30}));
  // Without looping everything not yet fired fires at the end, process 1 included; played
  // again, what fired stays fired (only a wrap re-arms the table).
  p->Stop();
  fired.clear();
  MeshFramePlayer* once = NewPlayer();
  once->RegisterCallback("run", 0.5f, at(15));
  once->RegisterCallback("run", 1.0f, at(30));
  // Each pass lasts 70/64 s, a little over the one second of "run", so the player reaches its end
  // both times. Only the first pass adds to the list.
  for (int pass = 0; pass < 2; ++pass) {
    once->Play("run");
    for (int i = 0; i < 70; ++i) manager->StepPlayers(1.0f / 64);
  }
  EXPECT_EQ(fired, (std::vector<int>{15, 30}));
}

TEST_F(MeshFramePlayerTest, TheRateLimitGathersTime) {
  MeshFramePlayer* p = NewPlayer();
  p->Play("run");
  p->SetLoop(true);
  MeshFramePlayerManager::SetLimitFrameRate(true);
  struct Case {
    float dt;
    int every;
  } cases[] = {{1.0f / 64, 4}, {1.0f / 60, 3}};
  // At the rate of 20 a step needs at least 0.05 s gathered. Three steps of 1/64 s give 0.047, too
  // little, so it takes four; three steps of 1/60 s are just enough. The test compares two
  // successive moves, so it does not depend on when the first one comes.
  for (const Case& c : cases) {
    p->Play("run");
    std::vector<int> moved;
    float before = p->elapsedTime();
    for (int i = 1; i <= 12; ++i) {
      manager->StepPlayers(c.dt);
      if (p->elapsedTime() != before) moved.push_back(i), before = p->elapsedTime();
    }
    ASSERT_GE(moved.size(), 2u);
    EXPECT_EQ(moved[1] - moved[0], c.every) << c.dt;
  }
}

TEST_F(MeshFramePlayerTest, FrameRateSettingsAreChecked) {
  struct Case {
    int value;
    const char* line;
  } cases[] = {{0, "[MeshFramePlayerManager]Trying to set invalid frame rate : 0, skipped."},
               {60, "[MeshFramePlayerManager]Trying to set invalid frame rate : 60, skipped."},
               {20, "[MeshFramePlayerManager]No need to update frame rate."}};
  for (const Case& c : cases) {
    MeshFramePlayerManager::SetFrameRate(c.value);
    EXPECT_TRUE(log.contains(c.line)) << c.value;
    // The rate stays at 20 in each case: two values are refused, and the third is the one already
    // set.
    EXPECT_EQ(MeshFramePlayerManager::FrameRate(), 20);
  }
  MeshFramePlayerManager::SetFrameRate(30);
  EXPECT_FLOAT_EQ(MeshFramePlayerManager::minDelta(), 1.0f / 30);
}

TEST_F(MeshFramePlayerTest, BadAnimationsAreRefused) {
  MeshFramePlayer* p = NewPlayer();
  // Three different reasons to refuse: no frames, a rate of 0, and a name the model does not have.
  // The filter starts without a mesh, so it must still be null after the step.
  for (const char* name : {"empty", "frozen", "missing"}) {
    p->Play(name);
    manager->StepPlayers(0.1f);
    EXPECT_EQ(p->_meshFilter->sharedMesh, nullptr) << name;
  }
  EXPECT_TRUE(log.contains("Can't Find FrameData : missing"));
  EXPECT_TRUE(log.contains("Can't play empty"));
  EXPECT_TRUE(log.contains("repeated animation run")) << "the first of a repeated name is kept";
  EXPECT_EQ((*model)["run"]->Length(), 30);
  EXPECT_THROW(p->RegisterCallback("missing", 0.5f, {}), std::invalid_argument);
  // The player was given no materials, so even index 0 is out of range.
  EXPECT_THROW(p->SetMatIndex(0), std::out_of_range);
  p->SetSpeed(-2);
  EXPECT_EQ(p->GetSpeed(), 0) << "a negative speed counts as 0";
}

TEST_F(MeshFramePlayerTest, DisablingUnregistersAndDropsTheCallbackTables) {
  MeshFramePlayer* p = NewPlayer();
  EXPECT_EQ(manager->playerCount(), 1u);
  int fired = 0;
  // A callback at share 0 is due in the very first step. If the table survived the deactivation,
  // the step after Play would raise the counter to 1.
  p->RegisterCallback("idle", 0, FrameCallbacks::CallBack::FromFunction([&] { ++fired; }));
  p->gameObject()->SetActive(false);
  EXPECT_EQ(manager->playerCount(), 0u);
  p->gameObject()->SetActive(true);
  p->Play("idle");
  manager->StepPlayers(0.01f);
  EXPECT_EQ(fired, 0);
  // Switching off the player alone, with its object still active, also takes it out of the
  // manager's list.
  p->SetActive(false);
  EXPECT_EQ(manager->playerCount(), 0u);
}

TEST_F(MeshFramePlayerTest, APlayerWithoutAManagerLogsOnce) {
  // The manager goes before the player is made, so registration fails on activation and again at
  // SetActive(true), yet the message must appear only once.
  engine::Object::DestroyImmediate(manager->gameObject());
  MeshFramePlayer* p = NewPlayer();
  p->SetActive(false);
  p->SetActive(true);
  EXPECT_FALSE(p->registered());
  EXPECT_EQ(log.count("no MeshFramePlayerManager"), 1u);
}

// The first player's callback (at its first frame) changes the list during the pass; each player
// must have stepped as often as the list rules say (its play time counts the steps).
TEST_F(MeshFramePlayerTest, APassKeepsTheListRulesWhenCallbacksChangeTheList) {
  constexpr float kDt = 0.01f;
  struct Players {
    MeshFramePlayer *a, *b, *c;
    MeshFramePlayer* added = nullptr;
  };
  struct Case {
    const char* what;
    std::function<void(MeshFramePlayerTest&, Players&)> act;
    // The expected counts state the list rules: a player that leaves before its turn is not
    // stepped, the caller's own step still counts when it leaves, a player that joins is stepped
    // in the same pass, and one that leaves and comes back is stepped once, not twice.
    int a, b, c, added;  // steps taken in the pass (-1: no such player)
    const char* line;    // a log line the change must leave, if any
  };
  const std::vector<Case> cases = {
      {"the next player leaves", [](auto&, Players& p) { p.b->gameObject()->SetActive(false); }, 1, 0, 1, -1},
      {"the calling player leaves", [](auto&, Players& p) { p.a->SetActive(false); }, 1, 1, 1, -1},
      {"a player joins",
       [](MeshFramePlayerTest& t, Players& p) {
         p.added = t.NewPlayer();
         p.added->Play("idle");
       },
       1, 1, 1, 1},
      {"the calling player registers again",
       [](auto&, Players& p) {
         p.a->SetActive(false);
         p.a->SetActive(true);
       },
       1, 1, 1, -1},
      {"a later player leaves and comes back",
       [](auto&, Players& p) {
         p.c->SetActive(false);
         p.c->SetActive(true);
       },
       1, 1, 1, -1},
      {"the callback throws", [](auto&, Players&) { throw std::runtime_error("callback failed"); }, 1, 1, 1,
       -1, "callback failed"},
      {"the callback starts a pass", [](MeshFramePlayerTest& t, Players&) { t.manager->StepPlayers(kDt); }, 1,
       1, 1, -1, "a pass started from inside a pass is ignored"},
  };
  // Turns play time back into a number of steps, as 0.02 s / 0.01 s = 2; rounding absorbs the
  // float error. It works because "idle" lasts a third of a second, far longer than the two passes
  // here, so nothing wraps or stops.
  auto steps = [](MeshFramePlayer* p) { return static_cast<int>(std::lround(p->elapsedTime() / kDt)); };
  for (const Case& c : cases) {
    // The braces evaluate from left to right, so the players register as a, b, c, and a's callback
    // runs before b and c have had their turn.
    Players p{NewPlayer(), NewPlayer(), NewPlayer()};
    for (MeshFramePlayer* player : {p.a, p.b, p.c}) player->Play("idle");
    p.a->RegisterCallback("idle", 0, FrameCallbacks::CallBack::FromFunction([&] { c.act(*this, p); }));
    p.a->Play("idle");  // takes up the table it has now
    log.clear();
    manager->StepPlayers(kDt);
    EXPECT_EQ(steps(p.a), c.a) << c.what;
    EXPECT_EQ(steps(p.b), c.b) << c.what;
    EXPECT_EQ(steps(p.c), c.c) << c.what;
    // Only the joining case has an added player; -1 skips the check for the others.
    if (c.added >= 0) EXPECT_EQ(p.added ? steps(p.added) : -1, c.added) << c.what;
    if (c.line) EXPECT_TRUE(log.contains(c.line)) << c.what;
    // The next pass steps every player still listed once more.
    manager->StepPlayers(kDt);
    // A player that left is skipped, because its count stays where it was. One that joined during
    // the first pass was stepped there, so it reaches 2 like the rest.
    for (MeshFramePlayer* player : {p.a, p.b, p.c, p.added})
      if (player && player->registered()) EXPECT_EQ(steps(player), 2) << c.what << " " << player;
    // Destroying the players empties the manager's list, so the next case starts with its own
    // three only.
    for (MeshFramePlayer* player : {p.a, p.b, p.c, p.added})
      if (player) engine::Object::DestroyImmediate(player->gameObject());
    EXPECT_EQ(manager->playerCount(), 0u) << c.what;
  }
}

TEST_F(MeshFramePlayerTest, PlayersKeepTheirPlaceAndStateWhileOthersComeAndGo) {
  std::vector<MeshFramePlayer*> players;
  for (int i = 0; i < 200; ++i) {
    players.push_back(NewPlayer());
    players.back()->Play("run");
    players.back()->SetLoop(true);
  }
  manager->StepPlayers(0.1f);
  // Most of them leave between two passes (their slots are closed up); the rest go on where
  // they were, each with its own speed.
  for (int i = 0; i < 200; ++i)
    if (i % 4 != 0) players[static_cast<std::size_t>(i)]->gameObject()->SetActive(false);
  // The indices divisible by 4 stay, 200 / 4 = 50 players.
  EXPECT_EQ(manager->playerCount(), 50u);
  players[8]->SetSpeed(2);
  manager->StepPlayers(0.1f);
  for (int i = 0; i < 200; ++i) {
    MeshFramePlayer* p = players[static_cast<std::size_t>(i)];
    // Those that left keep the 0.1 s of the first pass. Player 8 runs the second pass at double
    // speed, 0.1 + 2 * 0.1 = 0.3, and the others that stayed reach 0.2. A state moved to the wrong
    // slot would give a player another one's time.
    const float expected = i % 4 != 0 ? 0.1f : i == 8 ? 0.3f : 0.2f;
    ASSERT_NEAR(p->elapsedTime(), expected, 1e-5) << i;
    ASSERT_EQ(Shown(p), p->currentFrame()) << i;
  }
  // Back again, a parked player goes on from its saved state.
  players[1]->gameObject()->SetActive(true);
  // Player 1 missed one pass while parked, so it goes from 0.1 to 0.2 s, while player 0 took all
  // three and stands at 0.3 s.
  manager->StepPlayers(0.1f);
  EXPECT_NEAR(players[1]->elapsedTime(), 0.2f, 1e-5);
  EXPECT_EQ(Shown(players[1]), players[1]->currentFrame());
  EXPECT_NEAR(players[0]->elapsedTime(), 0.3f, 1e-5);
}

TEST_F(MeshFramePlayerTest, PlayersOutliveTheirManagerWithTheirState) {
  MeshFramePlayer* p = NewPlayer();
  p->Play("run");
  // 0.11 s * 30 is 3.3, hence frame 3. That time must survive the manager's end: the lone step
  // below brings it to 0.21 s, and 6.3 gives frame 6.
  manager->StepPlayers(0.11f);
  engine::Object::DestroyImmediate(manager->gameObject());
  EXPECT_FALSE(p->registered());
  EXPECT_NEAR(p->elapsedTime(), 0.11f, 1e-5);
  EXPECT_EQ(p->currentFrame(), 3);
  p->DoOnUpdate(0.1f);  // steps alone
  EXPECT_EQ(Shown(p), 6);
  // A manager destroyed by a frame callback in its own pass ends the pass there.
  manager = engine::GameObject::Create("Players")->AddComponent<MeshFramePlayerManager>();
  MeshFramePlayer* q = NewPlayer();
  MeshFramePlayer* after = NewPlayer();
  // The callback at share 0 fires during q's first step, while the manager is still going through
  // its list. It reads the fixture's pointer when it runs, so it destroys the manager made just
  // above.
  q->RegisterCallback("run", 0, FrameCallbacks::CallBack::FromFunction([&] {
                        engine::Object::DestroyImmediate(manager->gameObject());
                      }));
  q->Play("run");
  after->Play("run");
  manager->StepPlayers(0.1f);
  EXPECT_FALSE(q->registered());
  EXPECT_FALSE(after->registered());
  // The second player comes after q in the list, and the pass ended before its turn, so no time
  // was added.
  EXPECT_EQ(after->elapsedTime(), 0.0f);
  EXPECT_EQ(MeshFramePlayerManager::Instance(), nullptr);
}

TEST_F(MeshFramePlayerTest, APlayerRegisteredWithoutBeingEnabledLeavesWhenDestroyed) {
  engine::GameObject* object = engine::GameObject::Create("Parked");
  object->SetActive(false);
  auto* p = object->AddComponent<MeshFramePlayer>();
  p->_modelData = model;
  // The object is inactive, so the component gets no enabling and no disabling call. Its
  // destruction alone has to take it out of the list, or the next pass would step a freed player.
  p->SetActive(true);  // registers, though the component was never enabled
  ASSERT_TRUE(p->registered());
  p->Play("run");
  engine::Object::DestroyImmediate(object);
  EXPECT_EQ(manager->playerCount(), 0u);
  manager->StepPlayers(0.1f);  // steps nothing freed
}

TEST(MeshDestroy, DestroysItsOwnMeshOnceAndNeverAnother) {
  testsupport::FrameDriver driver;
  engine::GameObject* object = engine::GameObject::Create("Tile");
  auto* filter = object->AddComponent<engine::MeshFilter>();
  auto* owner = object->AddComponent<MeshDestroy>();
  auto own = std::make_shared<engine::Mesh>(), asset = std::make_shared<engine::Mesh>();
  // These references watch the meshes without keeping them alive, so they can show after the
  // destruction which mesh is gone.
  engine::Ref<engine::Mesh> ownRef(own.get()), assetRef(asset.get());
  owner->mesh = own;
  owner->meshFilter = filter;
  // The owned mesh and the shown mesh now differ. What gets destroyed must follow the owner's mesh
  // field and not what the filter happens to show.
  filter->sharedMesh = asset;  // the holder shows a bundle mesh now
  // Drops the test's own hold on the mesh, leaving the one in the owner's field; the test keeps
  // its hold on the other mesh.
  own.reset();
  engine::Object::DestroyImmediate(object);
  EXPECT_EQ(ownRef, nullptr);
  EXPECT_NE(assetRef, nullptr) << "a mesh it does not own survives";
}

}  // namespace
