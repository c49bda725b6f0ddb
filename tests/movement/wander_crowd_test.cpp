/*
 * Covers wandering figures from their area data to the sprite on screen. A WanderArea holds the
 * points, draws a list of born points and rolls the next target. WanderAgent::Init puts a figure
 * on a born point and gets a path requested; OnPathComplete lets it move, updates driven by
 * WanderUpdate walk it, and arrival picks another point. The heading chooses the frame set and
 * mirroring, which reach the sprite through a replaceable binder. Paths arrive some frames after
 * the request, so tests step the driver until _canMove is set.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>

#include "assets/res_manager.h"
#include "movement/wander_agent.h"
#include "movement/wander_lua.h"
#include "movement/wander_update.h"
#include "platform/lua/bind_lists.h"
#include "platform/lua/engine_object.h"
#include "platform/lua/lua_client.h"
#include "platform/lua/lua_state.h"
#include "platform/scene/game_object.h"
#include "support/debug_log_on.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/wait.h"
#include "worldmap/image_res.h"
#include "worldmap/sequential_sprite.h"
#include "worldmap/sequential_sprite_group.h"
#include "worldmap/sprite_manager.h"

namespace {

using engine::GameObject;
using engine::Vector3;

std::shared_ptr<WanderArea> Area(int points, int maxBorn) {
  auto a = std::make_shared<WanderArea>();
  a->_gid = 4;
  // The points zigzag: x goes 2.5, 5.5, 8.5 and z alternates between 2.5 and 5.5, so neighbours
  // are 4.24 apart and no two points coincide.
  for (int i = 0; i < points; ++i) a->_data.push_back({2.5f + 3 * i, 0, 2.5f + (i % 2) * 3});
  a->_maxBorn = maxBorn;
  return a;
}

TEST(WanderArea, BornListsAreDistinctAndRollIndexNeverRepeatsItsArgument) {
  testsupport::FrameDriver driver;
  WanderUpdate::SeedForTests(1234);
  auto all = Area(5, 10);
  std::vector<int> born = all->BornList();
  // Five points under a limit of 10 give all five; eight under a limit of 3 give three. Putting
  // them in a set drops duplicates, so an unchanged size shows they are distinct.
  EXPECT_EQ(std::set<int>(born.begin(), born.end()), (std::set<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(&all->BornList(), &all->BornList());  // drawn once, kept
  auto some = Area(8, 3);
  std::vector<int> three = some->BornList();
  EXPECT_EQ(three.size(), 3u);
  EXPECT_EQ(std::set<int>(three.begin(), three.end()).size(), 3u);

  // 10^5 draws of RollIndex(2) over 5 points: never 2, the other four equally likely
  // (chi-square with 3 degrees of freedom below 16.27, the 0.1% level).
  int counts[5] = {};
  const int draws = 100000;
  for (int i = 0; i < draws; ++i) {
    int r = all->RollIndex(2);
    // Stops the test before a bad r is used as an index into counts.
    ASSERT_TRUE(r >= 0 && r < 5);
    ++counts[r];
  }
  EXPECT_EQ(counts[2], 0);
  double chi = 0;
  // With 25,000 draws expected per index, a count of 25,300 adds 300 * 300 / 25,000 = 3.6 to the
  // sum.
  for (int k : {0, 1, 3, 4}) chi += std::pow(counts[k] - draws / 4.0, 2) / (draws / 4.0);
  EXPECT_LT(chi, 16.27);
  // The only point is the one excluded, so -1 reports that there is nowhere to go.
  EXPECT_EQ(Area(1, 1)->RollIndex(0), -1);

  auto parsed = WanderAreaCollection::FromBytes(R"({"WanderAreaCollection": {"_areas": [
      {"_gid": 7, "_type": 2, "_data": [[1, 0, 1], [2, 0, 2]], "_maxBorn": 1}]}})");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->Count(), 1);
  EXPECT_EQ(parsed->Get(0)->GID(), 7);
  EXPECT_EQ(parsed->Get(0)->_type, WanderAreaType::Zombie);
  EXPECT_THROW(parsed->Get(1), std::out_of_range);
}

TEST(WanderArea, HeadingsPickFrameSetsAndMirroring) {
  // The cases fit 15-degree steps, cut down: 100 / 15 = 6.67 gives 6 and 194.9 / 15 = 12.99 still
  // gives 12. A step n past 12 is shown mirrored as set 24 - n: 200 gives step 13 and set 11, 350
  // gives step 23 and set 1.
  struct Case {
    float heading;
    int set;
    bool mirror;
  } cases[] = {{0, 0, false},   {100, 6, false}, {187, 12, false},
               {200, 11, true}, {350, 1, true},  {194.9f, 12, false}};
  for (const Case& c : cases) {
    auto [set, mirror] = WanderAgent::GetSpriteIndexByAngle(c.heading);
    EXPECT_EQ(set, c.set) << c.heading;
    EXPECT_EQ(mirror, c.mirror) << c.heading;
  }
  EXPECT_FLOAT_EQ(WanderAgent::Constrain360(-90), 270);
  EXPECT_FLOAT_EQ(WanderAgent::Constrain360(540), 180);
}

// Lays out a grid for the figures and swaps the shared sprite binder for one that records frame
// sets and flips. The recording lambdas hold this, so the destructor puts the old binder back
// before the vectors are gone.
class WanderAgentTest : public ::testing::Test {
 protected:
  WanderAgentTest() {
    WanderUpdate::SeedForTests(99);
    auto* g = GameObject::Create("graph")->AddComponent<engine::pathfind::GridGraph>();
    g->width = 20;
    g->depth = 10;
    g->center = {10, 0, 5};
    defaultBinder = WanderAgent::SpriteBinder();
    WanderAgent::SpriteBinder() = [this](GameObject*) {
      WanderSpriteView v;
      v.setGroup = [this](int s) { sets.push_back(s); };
      v.flipX = [this](bool m) { flips.push_back(m); };
      return v;
    };
  }
  ~WanderAgentTest() override { WanderAgent::SpriteBinder() = defaultBinder; }
  WanderAgent* MakeFigure() {
    auto* go = GameObject::Create("figure");
    go->AddComponent<engine::pathfind::Seeker>();
    sprite = GameObject::Create("sprite");
    sprite->transform()->SetParent(go->transform());
    // The tilt serves as a marker: the walking test checks that x is still 30 once the figure is
    // under way.
    sprite->transform()->set_eulerAngles({30, 0, 0});
    return go->AddComponent<WanderAgent>();
  }
  testsupport::FrameDriver driver;
  GameObject* sprite = nullptr;
  std::vector<int> sets;
  std::vector<bool> flips;
  std::function<WanderSpriteView(GameObject*)> defaultBinder;
};

TEST_F(WanderAgentTest, WalksFromPointToPointTurningItsSpriteAndScalesOnTheFourthTick) {
  auto area = Area(4, 4);
  WanderAgent* a = MakeFigure();
  a->Init(area, sprite, 0, 3, 5, 0.5f);
  EXPECT_EQ(a->transform()->position(), area->Item(area->BornList()[0]));
  EXPECT_FALSE(a->_canMove);  // waiting for its first path
  ASSERT_TRUE(testsupport::StepUntil(driver, [&] { return a->_canMove; }));
  // The frame that delivered the path ticked once already.
  for (int tick = 2; tick <= 4; ++tick) {
    // Checked before each step, so it covers the scale after ticks 1, 2 and 3; the step of the
    // last pass is the fourth tick, which applies 0.5.
    EXPECT_EQ(sprite->transform()->localScale(), Vector3::one()) << tick;
    driver.Step();
  }
  EXPECT_EQ(sprite->transform()->localScale(), Vector3::one() * 0.5f);
  EXPECT_NEAR(sprite->transform()->eulerAngles().x, 30, 1e-3f);  // the sprite does not turn with the figure
  int firstTarget = a->_lastIndex;
  // Taken now, because _lastIndex already names the next point once the figure arrives.
  Vector3 target = area->Item(firstTarget);
  // The limit of 600 frames, 12 s at 0.02, ends the loop if the figure does not arrive; the
  // assertion below then fails.
  for (int i = 0; i < 600 && !a->TargetReached(); ++i) driver.Step(1, 0.02);
  ASSERT_TRUE(a->TargetReached());
  EXPECT_LT((a->transform()->position() - target).magnitude(), 0.25f);
  EXPECT_NE(a->_lastIndex, firstTarget);  // already picked the next one
  EXPECT_FALSE(a->_canMove);
  EXPECT_FALSE(sets.empty());
  EXPECT_FALSE(flips.empty());
  ASSERT_TRUE(testsupport::StepUntil(driver, [&] { return a->_canMove; }));
  EXPECT_FALSE(a->TargetReached());
  std::int64_t live = engine::pathfind::Path::LiveCount();
  a->set_enabled(false);
  EXPECT_EQ(engine::pathfind::Path::LiveCount(), live - 1);  // released when disabled
  EXPECT_FALSE(WanderUpdate::Instance()->updateList().Contains(
      TorvikHot::Callback<>::Bind(a, &WanderAgent::DoUpdate)));
}

TEST_F(WanderAgentTest, AOneWayPointAnswerHeadsToThatPoint) {
  WanderAgent* a = MakeFigure();
  // Init is left out, so no search of the agent's own competes with the path handed over here.
  a->_area = Area(2, 2);
  a->transform()->set_position({0.2f, 0, 0.2f});
  auto p = std::make_shared<engine::pathfind::Path>(Vector3{}, Vector3{});
  // A single point gives no segment to walk along, so the agent has to supply the start itself.
  p->vectorPath() = {{0.5f, 0, 3.5f}};
  a->OnPathComplete(p);
  ASSERT_TRUE(a->_canMove);
  driver.Step(1, 0.02);
  ASSERT_EQ(p->vectorPath().size(), 2u);
  EXPECT_EQ(p->vectorPath()[0], Vector3(0.2f, 0, 0.2f));  // the figure's own position in front
  EXPECT_NEAR(a->targetDirection.normalized().z, 1, 0.1f);
  p->Release(a);
}

TEST_F(WanderAgentTest, BadBornIndexAndAreasTooSmallToWander) {
  WanderAgent* a = MakeFigure();
  // The born list is capped at 2, so index 2 is past its end although the area has 3 points.
  EXPECT_THROW(a->Init(Area(3, 2), sprite, 2, 3, 5, 1), std::out_of_range);
  EXPECT_THROW(a->Init(Area(3, 2), sprite, -1, 3, 5, 1), std::out_of_range);
  testsupport::DebugLogOn debug;
  testsupport::LogCapture log;
  a->Init(Area(1, 1), sprite, 0, 3, 5, 1);
  a->OnTargetReached();
  EXPECT_EQ(log.count("fewer than two points"), 1u);
  EXPECT_FALSE(a->GetComponent<engine::pathfind::Seeker>()->GetCurrentPath());
  driver.Step(5);
  EXPECT_EQ(a->transform()->position(), Vector3(2.5f, 0, 2.5f));
}

// A figure set walking by a script: the area taken from the collection on the class, its members,
// Init with the Part's arguments, and a born index past the list as a script error.
TEST_F(WanderAgentTest, ScriptsTakeAnAreaAndSetAFigureWalking) {
  engine::lua::LuaState& state = engine::lua::LuaClient::CreateMainState();
  std::vector<engine::lua::RegisterFunction> list = engine::lua::EngineBindList();
  for (auto fn : {&RegisterWanderAgent, &RegisterWanderArea, &RegisterWanderAreaCollection})
    list.push_back(fn);
  // The collection reaches the script as scene data would: handed over by native code.
  static std::shared_ptr<WanderAreaCollection> areas;
  // Static storage lets the binding lambda below use the pointer without a capture. It outlives
  // the test, so it is filled here and reset at the end.
  areas = std::make_shared<WanderAreaCollection>();
  areas->_areas = {Area(2, 1), Area(4, 4)};
  list.push_back([](engine::lua::ClassRegistry& r) {
    r.StaticClass("SceneData").Method("Areas", [](engine::lua::CallContext& c) {
      return c.PushOwned(areas);
    });
  });
  state.Register(list);
  state.OpenLibraries();
  WanderAgent* a = MakeFigure();
  state.SetGlobal("figure", engine::lua::ObjectValue(a));
  state.SetGlobal("sprite", engine::lua::ObjectValue(sprite));
  // Get counts from 0, so index 1 is the four-point area. Its born indices run from 0 to 3: 2 is
  // accepted, while 4 raises an error that pcall turns into false, making refused true.
  auto r = state.DoString(R"(
    local areas = SceneData.Areas()
    local area = areas:Get(1)
    figure:Init(area, sprite, 2, 3, 5, 0.5)
    local refused = not pcall(figure.Init, figure, area, sprite, 4, 3, 5, 0.5)
    return areas.Count, area.GID, area.MaxBorn, figure.TargetReached, refused)",
                          "wander_test");
  ASSERT_TRUE(r.has_value());
  using engine::lua::LuaValue;
  EXPECT_EQ(*r, (std::vector<LuaValue>{LuaValue(2.0), LuaValue(4.0), LuaValue(4.0), LuaValue(false),
                                       LuaValue(true)}));
  // Still the place of born index 2: the refused Init has not moved the figure.
  EXPECT_EQ(a->transform()->position(), areas->_areas[1]->Item(areas->_areas[1]->BornList()[2]));
  ASSERT_TRUE(testsupport::StepUntil(driver, [&] { return a->_canMove; }));
  engine::lua::LuaClient::DisposeMainState();
  areas.reset();
}

// Areas authored as a data asset reach a script through the asset it loaded; an asset holding no
// collection, or an object that is no data asset, gives nil and the log says why.
TEST(WanderAreaScripts, ACollectionComesFromTheDataAssetAScriptLoaded) {
  testsupport::FrameDriver driver;
  engine::lua::LuaState& state = engine::lua::LuaClient::CreateMainState();
  std::vector<engine::lua::RegisterFunction> list = engine::lua::EngineBindList();
  list.push_back(&RegisterWanderArea);
  list.push_back(&RegisterWanderAreaCollection);
  state.Register(list);
  state.OpenLibraries();
  auto areas = std::make_shared<engine::TextAsset>(engine::AssetKind::Text, "wander_areas.json",
                                                   R"({"WanderAreaCollection": {"_areas": [
      {"_gid": 3, "_data": [[1, 0, 1], [2, 0, 2]], "_maxBorn": 2},
      {"_gid": 9, "_type": 1, "_data": [[5, 0, 5], [6, 0, 6], [7, 0, 7]], "_maxBorn": 5}]}})");
  auto paths =
      std::make_shared<engine::TextAsset>(engine::AssetKind::Text, "city_paths.json", R"({"CityPaths": {}})");
  GameObject* notAnAsset = GameObject::Create("Yard");
  // ObjectValue is given raw pointers, while the shared pointers here keep the assets alive for
  // the script.
  state.SetGlobal("areasAsset", engine::lua::ObjectValue(areas.get()));
  state.SetGlobal("pathsAsset", engine::lua::ObjectValue(paths.get()));
  state.SetGlobal("yard", engine::lua::ObjectValue(notAnAsset));
  testsupport::LogCapture log;
  auto r = state.DoString(R"(
    local areas = WanderAreaCollection.FromAsset(areasAsset)
    local second = areas:Get(1)
    return areas.Count, second.GID, second.MaxBorn, WanderAreaCollection.FromAsset(pathsAsset) == nil,
           WanderAreaCollection.FromAsset(yard) == nil, WanderAreaCollection.FromAsset(nil) == nil)",
                          "wander_asset_test");
  // An error in the chunk would leave no result, so this also shows that the bad inputs give nil
  // without raising.
  ASSERT_TRUE(r.has_value()) << testing::PrintToString(log.messages());
  using engine::lua::LuaValue;
  EXPECT_EQ(*r, (std::vector<LuaValue>{LuaValue(2.0), LuaValue(9.0), LuaValue(5.0), LuaValue(true),
                                       LuaValue(true), LuaValue(true)}));
  EXPECT_TRUE(log.contains("WanderAreaCollection: cannot read city_paths.json"));
  EXPECT_TRUE(log.contains("WanderAreaCollection: Yard is not a data asset"));
  engine::lua::LuaClient::DisposeMainState();
}

// The default binder drives a real frame-sequence sprite: turning from north (+z) to east (+x)
// sweeps the headings 180 ... 270, so the frame sets run 12, 11, ... 6 and the sprite ends
// mirrored (sets past 12 mirror).
TEST(WanderAgentSprite, TheDefaultBinderSwitchesTheFrameSetAndMirrorsTheSprite) {
  testsupport::FrameDriver driver;
  WanderUpdate::SeedForTests(7);
  auto* registry = GameObject::Create("Main")->AddComponent<ResManager>();
  std::vector<TexInfo> textures;
  std::vector<std::string> names;
  // Sets are numbered from 0 to ANGLE_COUNT inclusive, hence one more image than ANGLE_COUNT.
  for (int i = 0; i <= WanderAgent::ANGLE_COUNT; ++i) {
    names.push_back("heading" + std::to_string(i) + ".png");
    textures.emplace_back(names.back() + ",8,8,2,0");
  }
  registry->InitiateImageRes(textures);
  ImageResGroup rows("walk", names, WanderAgent::ANGLE_COUNT + 1);  // one frame per heading set
  SequentialSpriteGroup* group = SpriteManager::Instance().CreateSequentialSpriteGroup();
  ASSERT_TRUE(group);
  group->Initiate(rows);
  SequentialSprite* sprite = group->Sprite();
  ASSERT_TRUE(sprite);

  auto* graph = GameObject::Create("graph")->AddComponent<engine::pathfind::GridGraph>();
  graph->width = 20;
  graph->depth = 10;
  graph->center = {10, 0, 5};
  auto* figure = GameObject::Create("figure");
  figure->AddComponent<engine::pathfind::Seeker>();
  group->transform()->SetParent(figure->transform());
  WanderAgent* a = figure->AddComponent<WanderAgent>();
  a->Init(Area(2, 2), group->gameObject(), 0, 3, 5, 1);
  // The path requested through Init has to be in first; arriving later, it could take the place of
  // the eastward one.
  ASSERT_TRUE(testsupport::StepUntil(driver, [&] { return a->_canMove; }));  // its own first path
  // Then a long way east from where it stands, facing north.
  a->transform()->set_rotation(engine::Quaternion::identity());
  const Vector3 start = a->transform()->position();
  auto east = std::make_shared<engine::pathfind::Path>(start, start);
  // Long enough not to be walked to its end in the 2.4 s stepped below, so no arrival turns the
  // figure elsewhere.
  east->vectorPath() = {start, start + Vector3(60, 0, 0)};
  a->OnPathComplete(east);

  std::vector<int> shownSets;
  for (int step = 0; step < 120; ++step) {
    driver.Step(1, 0.02);
    // Records changes only, so the list is the order of sets shown rather than one entry per step.
    if (shownSets.empty() || shownSets.back() != group->index()) shownSets.push_back(group->index());
    ASSERT_EQ(group->index(), a->_spriteIndex) << step;
    // The flip is an optional and may be empty before a mirroring is chosen; that counts as not
    // mirrored.
    ASSERT_EQ(sprite->flippedX(), a->_spriteFlipX.value_or(false)) << step;
  }
  ASSERT_FALSE(shownSets.empty());
  // Facing +z is heading 180, and 180 / 15 = 12; facing +x is heading 270, step 18, mirrored to 24
  // - 18 = 6.
  EXPECT_EQ(shownSets.front(), 12);
  EXPECT_EQ(shownSets.back(), 6);
  EXPECT_TRUE(sprite->flippedX());
  EXPECT_EQ(sprite->frames(), rows.Res()[6]) << "the sprite's frames are the row of its set";
}

}  // namespace
