// The terrain manager's tile pass against recording tiles, decorations and pools: kept tiles,
// decorations made once per footprint, the fade-out, the cell queries, the water-effect rules
// and a failing cell.
#include "worldmap/terrain_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

#include "platform/scene/type_registry.h"
#include "terrain_view_fixture.h"

namespace {

using engine::GameObject;

struct StubTile : TerrainTileBase {
  int builds = 0;
  void UpdateSelf() override { ++builds; }
};

struct StubDeco : TerrainDecoBase {
  std::uint32_t id = 0;
  float alpha = 1;
  int fadeSteps = 0, recycles = 0;
  void Recycle() override {
    ++recycles;
    gameObject()->SetActive(false);
  }
  // The result tells the manager that the fade is over. Clamping at 0 is what makes the exact
  // comparison work: a step that would go below zero lands on 0 and returns true.
  bool UpdateAlpha(float delta) override {
    ++fadeSteps;
    alpha = std::max(alpha - delta, 0.0f);
    return alpha == 0;
  }
};

// Pools that make fresh objects and count what passes through them; decoration id 99 has no
// record.
struct StubPools : engine::MonoBehaviour, TerrainPools {
  void Attach(TerrainManager* m, GameObject* root) override {
    manager = m;
    tileRoot = root;
  }
  // Nothing is reused here, so tilesMade grows by one for each tile the manager asks for, and a
  // tile that is kept shows up as no growth.
  TerrainTileBase* CreateAutoGrid(std::int32_t x, std::int32_t z) override {
    ++tilesMade;
    auto* go = GameObject::Create("tile");
    auto* t = go->AddComponent<StubTile>();
    t->gridX = x;
    t->gridZ = z;
    return t;
  }
  void RecycleAutoGrid(TerrainTileBase* tile) override {
    ++tilesRecycled;
    tile->gameObject()->SetActive(false);
  }
  TerrainDecoBase* CreateDeco(std::int32_t x, std::int32_t z, std::uint32_t id) override {
    // Throws before anything is recorded, so decosMade lists successful creations only.
    if (id == 99) throw std::out_of_range("no decoration record " + std::to_string(id));
    decosMade.push_back({x, z});
    auto* d = GameObject::Create("deco")->AddComponent<StubDeco>();
    d->gridX = x;
    d->gridZ = z;
    d->id = id;
    return d;
  }
  void ToBigMap(bool toBigMap) override { bigMap.push_back(toBigMap); }
  GameObject* CreateFullGridMesh() override { return nullptr; }
  GameObject* CreateWaterEffect() override {
    // Clearing offerEffects imitates pools that have no effect template to copy.
    if (!offerEffects) return nullptr;
    return GameObject::Create("effect");
  }
  TerrainManager* manager = nullptr;
  GameObject* tileRoot = nullptr;
  int tilesMade = 0, tilesRecycled = 0;
  std::vector<std::pair<std::int32_t, std::int32_t>> decosMade;
  std::vector<bool> bigMap;
  bool offerEffects = true;
};

class TerrainManagerTest : public testsupport::TerrainViewFixture {
 protected:
  // The terrain type starts at bit 5, so this word is 64 and reads back as type 2, the number the
  // script test gets for cell (100, 100).
  static constexpr std::uint32_t kHigh = 2u << 5;

  void SetUp() override {
    TerrainViewFixture::SetUp();
    TerrainManager::Services s;
    // The manager asks for its cache object itself while starting up, so the hook is installed
    // here and pools stays null until Start has run.
    s.makeCacheObject = [this] {
      auto* go = GameObject::Create("TerrainCache(Clone)");
      pools = go->AddComponent<StubPools>();
      return go;
    };
    TerrainManager::SetServices(std::move(s));
  }
  void TearDown() override {
    // The hook captured this fixture, so it is removed before the base class tears down the rest.
    TerrainManager::ResetServices();
    TerrainViewFixture::TearDown();
  }

  // A 200-cell map with a block of high cells around (100..109, 100..109), the view and the
  // manager holding it, the window started at (100, 100).
  TerrainManager* Start() {
    map = UseMap(200);
    for (std::int32_t z = 100; z < 110; ++z)
      for (std::int32_t x = 100; x < 110; ++x) (*map)(x, z) = kHigh;
    MakeCamera(86, 86);
    MyTerrain* t = MakeView();
    auto* go = GameObject::Create("manager");
    // The object stays inactive while terrain and autoGridRoot are assigned, because the manager
    // starts up on activation and passes that root on to the pools.
    go->SetActive(false);
    root = GameObject::Create("autoGrids");
    auto* m = go->AddComponent<TerrainManager>();
    m->terrain = t;
    m->autoGridRoot = root;
    go->SetActive(true);
    manager = m;
    m->InitMap(200, 0, 0, 10, 40, 0.5f);
    // The half puts the target in the middle of cell (100, 100). The frame step after it lets the
    // first pass happen, so tests find tiles already shown when Start returns.
    t->MoveTo(100.5f, 100.5f);
    driver.Step();
    return m;
  }
  // A decoration of id over a w x h footprint rooted at (x, z).
  void PutDeco(std::int32_t x, std::int32_t z, std::uint32_t id, std::int32_t w = 1, std::int32_t h = 1,
               DecorateType type = DecorateType::eDeco) {
    for (std::int32_t dz = 0; dz < h; ++dz)
      for (std::int32_t dx = 0; dx < w; ++dx) {
        // Each cell of the footprint carries the type, but only the root stores the id. The others
        // store their distance from the root: for a 2 x 2 footprint at (104, 104), cell (105, 105)
        // holds (1, 1), which leads back to the root.
        TerrainMapData::SetDecorateType(x + dx, z + dz, type);
        if (dx == 0 && dz == 0) {
          TerrainMapData::SetDecorateState(x, z, DecorateState::eRoot);
          TerrainMapData::SetDecorateID(x, z, id);
        } else {
          TerrainMapData::SetDecorateState(x + dx, z + dz, DecorateState::eOffset);
          TerrainMapData::SetDecorateOffsetXZ(x + dx, z + dz, static_cast<std::uint32_t>(dx),
                                              static_cast<std::uint32_t>(dz));
        }
      }
  }
  std::map<std::int32_t, TerrainTileBase*> Tiles() const {
    // Copying into an ordered map gives a snapshot that outlives the next pass, with the lowest
    // key first. The tile pointers are not owned.
    std::map<std::int32_t, TerrainTileBase*> tiles;
    manager->autoGrids.ForEach([&](std::int32_t key, TerrainTileBase* t) { tiles[key] = t; });
    return tiles;
  }
  bool Visible(std::int32_t x, std::int32_t z) const { return view->IsGroundValidInTrape(x, z); }

  std::shared_ptr<TerrainMapData> map;
  TerrainManager* manager = nullptr;
  StubPools* pools = nullptr;
  GameObject* root = nullptr;
};

TEST_F(TerrainManagerTest, MakingTheManagerAttachesThePoolsAndTheViews) {
  TerrainManager* m = Start();
  ASSERT_NE(pools, nullptr);
  EXPECT_EQ(pools->manager, m);
  EXPECT_EQ(pools->tileRoot, root);
  EXPECT_EQ(m->GetCacheManager(), pools->gameObject());
  EXPECT_EQ(view->manager, m);
  // Both values are sent so that the recorded sequence shows the flag is forwarded unchanged and
  // in order.
  m->ToBigMap(true);
  m->ToBigMap(false);
  EXPECT_EQ(pools->bigMap, (std::vector<bool>{true, false}));
}

TEST_F(TerrainManagerTest, AKeptTileIsTheSameObjectAndIsNotRebuilt) {
  TerrainManager* m = Start();
  auto first = Tiles();
  ASSERT_FALSE(first.empty());
  for (const auto& [key, tile] : first) {
    EXPECT_EQ(key, TerrainManager::TileKey(tile->gridX, tile->gridZ));
    EXPECT_EQ(static_cast<StubTile*>(tile)->builds, 1);
    EXPECT_FALSE(tile->needRefresh);
    EXPECT_TRUE(Visible(tile->gridX, tile->gridZ));
  }
  EXPECT_TRUE(m->autoGrids_2.empty());
  const int made = pools->tilesMade;

  // Camera and target both move by 4 cells, so the camera keeps its distance of 14.5 from the
  // target and the old and new windows overlap. That gives the test both kept and departed tiles.
  camera->transform()->set_position({90, 10, 90});
  view->MoveTo(104.5f, 104.5f);
  driver.Step();
  auto second = Tiles();
  int kept = 0, recycled = 0;
  for (const auto& [key, tile] : first) {
    auto it = second.find(key);
    if (it == second.end()) {
      ++recycled;
      EXPECT_FALSE(tile->gameObject()->activeSelf()) << "gone back to the pool";
      continue;
    }
    ++kept;
    EXPECT_EQ(it->second, tile) << "the very same tile";
    EXPECT_EQ(static_cast<StubTile*>(tile)->builds, 1) << "not rebuilt";
  }
  EXPECT_GT(kept, 0);
  EXPECT_EQ(pools->tilesRecycled, recycled);
  // Only cells that were not shown before may cost a new tile: with 40 tiles shown now and 30 of
  // them kept, exactly 10 must have been made.
  EXPECT_EQ(pools->tilesMade - made, static_cast<int>(second.size()) - kept);
  for (const auto& [key, tile] : second) EXPECT_EQ(static_cast<StubTile*>(tile)->builds, 1);
  EXPECT_TRUE(m->autoGrids_2.empty());

  // Clear recycles every tile; the next pass makes them all anew, the decorations carry over.
  PutDeco(104, 104, 7);
  // Runs a pass without moving the window, which is enough for the manager to pick up changed map
  // data.
  view->OnGridXZUpdate();
  ASSERT_EQ(m->decoList.size(), 1u);
  auto* deco = m->decoList[0].get();
  const int beforeClear = pools->tilesMade;
  m->Clear();
  EXPECT_TRUE(m->autoGrids.empty());
  view->OnGridXZUpdate();
  // Since the stub never hands a recycled tile out again, the tiles made after Clear must equal
  // the full number shown. The decoration below is compared by address, as Clear leaves it in
  // place.
  EXPECT_EQ(pools->tilesMade - beforeClear, static_cast<int>(Tiles().size()));
  ASSERT_EQ(m->decoList.size(), 1u);
  EXPECT_EQ(m->decoList[0].get(), deco);
}

TEST_F(TerrainManagerTest, AFootprintDecorationIsMadeOnceAtItsRootAndRecycledWhenAllCellsLeave) {
  TerrainManager* m = Start();
  PutDeco(104, 104, 5, 2, 2);
  ASSERT_TRUE(Visible(104, 104) && Visible(105, 105));
  view->OnGridXZUpdate();
  // Four cells of the footprint are reported, yet one creation is recorded, and at the root's
  // coordinates.
  ASSERT_EQ(pools->decosMade.size(), 1u);
  EXPECT_EQ(pools->decosMade[0], (std::pair{104, 104}));
  ASSERT_EQ(m->decoList.size(), 1u);
  auto* deco = static_cast<StubDeco*>(m->decoList[0].get());
  EXPECT_EQ(deco->id, 5u);
  // Both are working collections of a pass and must be empty once it has closed; leftovers would
  // mix with the next one.
  EXPECT_TRUE(m->grid2Decos.empty() && m->decoList_2.empty());
  view->OnGridXZUpdate();
  EXPECT_EQ(pools->decosMade.size(), 1u) << "found again, not made again";
  EXPECT_EQ(deco->recycles, 0);

  // Far away: no cell of it is reported.
  camera->transform()->set_position({20, 10, 20});
  view->MoveTo(30.5f, 30.5f);
  driver.Step();
  EXPECT_EQ(deco->recycles, 1);
  EXPECT_TRUE(m->decoList.empty());
}

TEST_F(TerrainManagerTest, FadedDecorationsTakeSixStepsAndStayHiddenUntilLeftOut) {
  TerrainManager* m = Start();
  PutDeco(104, 104, 5, 2, 2);
  PutDeco(106, 104, 6, 1, 1, DecorateType::eRoad);
  PutDeco(80, 80, 8);  // not on screen
  view->OnGridXZUpdate();
  ASSERT_EQ(m->decoList.size(), 2u);
  auto* tree = static_cast<StubDeco*>(m->GetDeco(104, 104));
  ASSERT_NE(tree, nullptr);
  // Cells are passed as x + z * columns. With 200 columns the tree's offset cell (105, 105) is
  // 21105, its root (104, 104) is 20904 and the far tree (80, 80) is 16080.
  const std::int32_t cols = TerrainUtils::MapColSize;
  // An offset cell of the tree, the road and the far tree.
  m->AddFadeOutDecos({105 + 105 * cols, 106 + 104 * cols, 80 + 80 * cols});
  EXPECT_EQ(m->needRemoveDecoList.size(), 1u) << "roads never fade";
  EXPECT_EQ(m->decoList.size(), 1u);
  // The offset cell given for the tree was resolved to its root. The far tree is listed although
  // it has no object yet, which is what keeps it from appearing later; the road is left out.
  EXPECT_EQ(m->noDecoGrids, (std::unordered_set<std::int32_t>{104 + 104 * cols, 80 + 80 * cols}));

  // The time is long enough for the fade to end. The count staying at 6 also shows that a
  // decoration is no longer stepped after it was recycled.
  driver.StepSeconds(1, 0.05);
  EXPECT_EQ(tree->fadeSteps, 6) << "0.8, 0.6, 0.4, 0.2, a float remainder, 0";
  EXPECT_EQ(tree->recycles, 1);
  EXPECT_TRUE(m->needRemoveDecoList.empty());

  const std::size_t made = pools->decosMade.size();
  view->OnGridXZUpdate();
  EXPECT_EQ(pools->decosMade.size(), made) << "hidden: not made again";
  // Brings the far tree's cell into the window, where it would be made if its root were not in
  // noDecoGrids.
  camera->transform()->set_position({66, 10, 66});
  view->MoveTo(80.5f, 80.5f);
  driver.Step();
  for (const auto& d : pools->decosMade) EXPECT_NE(d, (std::pair{80, 80})) << "the far one stays hidden too";

  // The given list replaces the hidden set, so an empty one reveals everything again. Nothing is
  // created by this call; that waits for the next pass.
  m->AddFadeOutDecos({});
  EXPECT_TRUE(m->noDecoGrids.empty());
  view->OnGridXZUpdate();
  EXPECT_EQ(pools->decosMade.back(), (std::pair{80, 80})) << "shown again at the next pass";
}

TEST_F(TerrainManagerTest, AFailingCellIsSkippedWithALineAndThePassStillCloses) {
  TerrainManager* m = Start();
  // Id 99 makes the stub throw in the middle of the pass. The decoration with id 7 must still be
  // made, which shows that the exception is confined to its own cell.
  PutDeco(104, 104, 99);  // no record
  PutDeco(105, 105, 7);
  const std::size_t before = Tiles().size();
  view->OnGridXZUpdate();
  EXPECT_EQ(m->decoList.size(), 1u);
  EXPECT_EQ(Tiles().size(), before) << "the tile of the failing cell is kept";
  EXPECT_TRUE(m->autoGrids_2.empty() && m->decoList_2.empty() && m->grid2Decos.empty());
  bool logged = false;
  // The exception's text has to reach the log as a warning, since the pass itself reports nothing
  // to its caller.
  for (const std::string& line : Lines(engine::LogType::Warning))
    logged = logged || line.find("no decoration record 99") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(TerrainManagerTest, CellQueriesReadTheBlockTypeOfTheCurrentMap) {
  // The static queries need just a current map, so this test replaces it and does without Start
  // and its view.
  UseMap(10);
  TerrainMapData::SetBlockType(1, 1, BlockType::eDeco);
  TerrainMapData::SetBlockType(2, 1, BlockType::eRoad);
  TerrainMapData::SetBlockType(3, 1, BlockType::eBlock);
  struct Case {
    std::int32_t x;
    // An untouched cell is empty and buildable but not passable. A decoration can be built over
    // although its cell is not empty, a road can only be passed, and a block allows none of the
    // three.
    bool empty, pass, build;
  } cases[] = {
      {0, true, false, true}, {1, false, false, true}, {2, false, true, false}, {3, false, false, false}};
  auto* m = GameObject::Create("m")->AddComponent<TerrainManager>();
  for (const Case& c : cases) {
    EXPECT_EQ(TerrainManager::IsGridXZEmpty(c.x, 1), c.empty) << c.x;
    EXPECT_EQ(TerrainManager::IsGridXZCanPass(c.x, 1), c.pass) << c.x;
    EXPECT_EQ(m->IsGridXZCanBuild(c.x, 1), c.build) << c.x;
  }
  // Row 0 was left untouched, so all ten cells qualify. The 2 x 2 rectangle on the next line fails
  // because it takes in the decoration at (1, 1).
  EXPECT_TRUE(TerrainManager::IsRectValid(0, 0, 10, 1));
  EXPECT_FALSE(TerrainManager::IsRectValid(0, 0, 2, 2));
  EXPECT_TRUE(TerrainManager::IsRectValid(1, 1, 0, 5)) << "an empty rectangle";
  // A negative height covers no cells, so it counts as valid just like a zero width.
  EXPECT_TRUE(TerrainManager::IsRectValid(1, 1, 5, -1));
  EXPECT_EQ(TerrainManager::GetTerrainType(0, 0), TerrainType::eGround);
  // Column 10 is one past the last of a 10-column map; the query throws there instead of answering
  // false.
  EXPECT_THROW(TerrainManager::IsGridXZEmpty(10, 0), std::out_of_range);
}

TEST_F(TerrainManagerTest, WaterEffectsFollowTheirChanceShapeAndPlace) {
  TerrainManager* m = Start();
  auto* parent = GameObject::Create("water")->transform();
  // Expected turn and offset by showData. Several shapes share a placement, such as 1 and 7; the
  // diagonal ones sit at 0.325 on both axes, half of the 0.65 used along a single axis. Shape 3 is
  // moved but not turned, and 12 is turned but not moved.
  struct Case {
    std::uint32_t showData;
    bool turns;
    float rotationY;
    engine::Vector3 position;
  } cases[] = {
      {1, true, 45, {-0.325f, 0, -0.325f}},  {7, true, 45, {-0.325f, 0, -0.325f}},
      {2, true, -45, {0.325f, 0, -0.325f}},  {11, true, -45, {0.325f, 0, -0.325f}},
      {3, false, 0, {0, 0, -0.65f}},         {4, true, 135, {-0.325f, 0, 0.325f}},
      {13, true, 135, {-0.325f, 0, 0.325f}}, {5, true, 90, {-0.65f, 0, 0}},
      {8, true, -135, {0.325f, 0, 0.325f}},  {14, true, -135, {0.325f, 0, 0.325f}},
      {10, true, -90, {0.65f, 0, 0}},        {12, true, 180, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const auto p = TerrainManager::WavePlacementFor(c.showData);
    EXPECT_EQ(p.turns, c.turns) << c.showData;
    EXPECT_FLOAT_EQ(p.rotationY, c.rotationY) << c.showData;
    EXPECT_FLOAT_EQ(p.position.x, c.position.x) << c.showData;
    EXPECT_FLOAT_EQ(p.position.z, c.position.z) << c.showData;
  }
  int waves = 0;
  for (int i = 0; i < 400; ++i) {
    for (std::uint32_t never : {0u, 6u, 9u}) EXPECT_EQ(m->CreateWaterEffect_Wave(parent, never), nullptr);
    if (engine::GameObject* e = m->CreateWaterEffect_Wave(parent, 5)) {
      ++waves;
      EXPECT_EQ(e->transform()->parent(), parent);
      EXPECT_NEAR(e->transform()->localPosition().x, -0.65f, 1e-6);
      EXPECT_NEAR(e->transform()->localEulerAngles().y, 90, 1e-3);
    }
  }
  // At a chance of 0.35, 400 tries give about 140 waves, and the tolerance accepts 108 to 172.
  // That is more than three standard deviations of about 0.024 either way.
  EXPECT_NEAR(waves / 400.0, 0.35, 0.08);

  // The centre effect draws its number first, whatever the shape.
  TerrainUtils::SeedRandom(7);
  std::vector<bool> draws;
  for (int i = 0; i < 20; ++i) draws.push_back(TerrainUtils::RandomBool(0.35f));
  TerrainUtils::SeedRandom(7);
  for (int i = 0; i < 20; ++i) {
    // Even turns use shape 3, which never yields an effect but must still use up one number. If it
    // did not, turn 1 would be decided by draws[0] instead of draws[1] and the comparison would
    // slip.
    engine::GameObject* e = m->CreateWaterEffect_Center(parent, i % 2 == 0 ? 3u : 0u, 0);
    if (i % 2 == 0) {
      EXPECT_EQ(e, nullptr);
    } else {
      EXPECT_EQ(e != nullptr, draws[static_cast<std::size_t>(i)]) << i;
      if (e) EXPECT_NEAR(e->transform()->localEulerAngles().y, 45, 1e-3);
    }
  }
  pools->offerEffects = false;
  // Fifty tries make it practically certain that some draws succeed (0.65 to the power 50 is below
  // one in a billion), so the nulls come from the missing template and not from chance.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(m->CreateWaterEffect_Center(parent, 0, 0), nullptr) << "no template";
}

TEST_F(TerrainManagerTest, ScriptsQueryAndSwitchThroughTheManager) {
  LuaManager::SetExportList([] {
    return std::vector<engine::lua::RegisterFunction>{&RegisterMyTerrain, &RegisterTerrainManager};
  });
  Scripts({{"Terrain", testsupport::kTerrainModule}});
  TerrainManager* m = Start();
  TerrainMapData::SetBlockType(3, 3, BlockType::eRoad);
  auto* state = LuaManager::Instance().GetMainState();
  state->SetGlobal("manager", engine::lua::ObjectValue(m));
  // The last expression is a pcall that fails on the non-numeric key and expands to false plus a
  // message, so five plain values and these two make seven results.
  auto r = state->DoString(
      "manager:ShowMap_Normal() manager:ToBigMap(true) "
      "return manager:IsGridXZCanPass(3, 3), manager:IsRectValid(2, 2, 2, 2), manager:GetTerrainType(100, "
      "100), "
      "manager.terrain ~= nil, manager:GetCacheManager() ~= nil, pcall(manager.AddFadeOutDecos, manager, "
      "{'x'})",
      "test");
  ASSERT_TRUE(r && r->size() == 7);
  EXPECT_EQ(*(*r)[0].As<bool>(), true);
  // The rectangle starts at (2, 2) and covers 2 x 2 cells, so it includes the road set at (3, 3)
  // and is refused.
  EXPECT_EQ(*(*r)[1].As<bool>(), false);
  EXPECT_EQ(*(*r)[2].As<double>(), 2);
  EXPECT_EQ(*(*r)[3].As<bool>(), true);
  EXPECT_EQ(*(*r)[4].As<bool>(), true);
  EXPECT_EQ(*(*r)[5].As<bool>(), false);
  EXPECT_EQ(pools->bigMap, (std::vector<bool>{true}));
}

TEST_F(TerrainManagerTest, ScriptsReadAndWriteTheShownTilesDecorationsAndTileTemplate) {
  LuaManager::SetExportList([] {
    return std::vector<engine::lua::RegisterFunction>{&RegisterMyTerrain, &RegisterTerrainManager};
  });
  Scripts({{"Terrain", testsupport::kTerrainModule}});
  TerrainManager* m = Start();
  PutDeco(104, 104, 5);
  PutDeco(105, 105, 6);
  view->OnGridXZUpdate();
  ASSERT_EQ(m->decoList.size(), 2u);
  const auto tiles = Tiles();
  ASSERT_FALSE(tiles.empty());
  auto* state = LuaManager::Instance().GetMainState();
  state->SetGlobal("manager", engine::lua::ObjectValue(m));
  auto template_ = std::make_shared<engine::JsonAsset>(engine::AssetKind::Prefab, "AutoGrid", "{}");
  state->SetGlobal("template", engine::lua::ObjectValue(template_.get()));
  const std::int32_t key = tiles.begin()->first;
  // The length of d is taken after manager.decoList was replaced and is still 2, so reading the
  // property gives the script its own table and not a live view. Assigning {d[2]} keeps the second
  // decoration, and the tile is stored under key 7 whatever its cell is.
  auto r = state->DoString(
      "local n = 0 for k, t in pairs(manager.autoGrids) do n = n + 1 end "
      "local d = manager.decoList "
      "local first = manager.autoGrids[" +
          std::to_string(key) +
          "] "
          "manager.decoList = {d[2]} "
          "manager.autoGrids = {[7] = first} "
          "local before = manager.autoGridPrefab "
          "manager.autoGridPrefab = template "
          "return n, #d, first ~= nil, before == nil, manager.autoGridPrefab == template, "
          "pcall(function() manager.decoList = {1} end)",
      "test");
  ASSERT_TRUE(r) << testing::PrintToString(Lines(engine::LogType::Error));
  ASSERT_EQ(r->size(), 7u);
  EXPECT_EQ(*(*r)[0].As<double>(), static_cast<double>(tiles.size()));
  EXPECT_EQ(*(*r)[1].As<double>(), 2);
  EXPECT_TRUE(*(*r)[2].As<bool>());
  EXPECT_TRUE(*(*r)[3].As<bool>());
  EXPECT_TRUE(*(*r)[4].As<bool>());
  EXPECT_FALSE(*(*r)[5].As<bool>()) << "a list entry that is no decoration";
  // The list still holds the decoration from (105, 105), so the rejected assignment of {1} left
  // the earlier contents untouched.
  ASSERT_EQ(m->decoList.size(), 1u);
  EXPECT_EQ(m->decoList[0]->gridX, 105);
  EXPECT_EQ(m->autoGrids.size(), 1u);
  EXPECT_EQ(m->autoGrids.Find(7), tiles.begin()->second);
  EXPECT_EQ(m->autoGridPrefab, template_);
}

}  // namespace
