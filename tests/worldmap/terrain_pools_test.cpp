// Tile pools: reuse before making, the trimming passes on and off the world map, the decoration
// pool, objects that died while pooled, and a pool object whose terrain manager is gone.
#include <gtest/gtest.h>

#include "support/terrain_tile_fixture.h"
#include "worldmap/list_recycler.h"
#include "worldmap/terrain_cache_manager.h"
#include "worldmap/terrain_deco.h"
#include "worldmap/terrain_patch.h"

namespace {

// Drives the pools through real tiles and simulated time: a test fills a pool, moves the trimming
// task on pass by pass and reads the pool sizes in between.
class TerrainPoolsTest : public terraintest::TerrainTileFixture {
 protected:
  // Makes all n tiles before giving one back. Recycling inside the first loop would hand the same
  // tile out again and leave one in the pool instead of n.
  void PoolTiles(int n) {
    std::vector<TerrainAutoGrid*> tiles;
    for (int i = 0; i < n; ++i) tiles.push_back(pools->CreateAutoGrid());
    for (TerrainAutoGrid* t : tiles) pools->RecycleAutoGrid(t);
  }
  // One trimming pass: the first waits a frame, then every pass waits 2 s.
  void Pass() { driver.StepSeconds(2.0 + 1.0 / 30); }
};

TEST_F(TerrainPoolsTest, OnTheWorldMapTheTilePoolTrimsTenPerPassDownTo120) {
  Start();
  PoolTiles(135);
  Pass();
  EXPECT_EQ(pools->autoGridCache.size(), 135u) << "no trimming before the first big-map switch";
  pools->ToBigMap(true);
  std::vector<std::size_t> sizes;
  for (int i = 0; i < 3; ++i) {
    Pass();
    sizes.push_back(pools->autoGridCache.size());
  }
  // 135 loses ten, then only five because trimming stops at the capacity of 120, and the third
  // pass has nothing left above it.
  EXPECT_EQ(sizes, (std::vector<std::size_t>{125, 120, 120}));
  // On the map an idle pass does not end the task; away from the map it does.
  EXPECT_TRUE(pools->recycler->running());
}

TEST_F(TerrainPoolsTest, AwayFromTheMapEveryPoolDrainsAndTheTaskEnds) {
  AddDecoBundle("terraindeco_01_p", {"rock_11", "bush_11"});
  Start();
  PoolTiles(300);
  std::vector<TerrainDeco*> decos;
  // Eleven is exactly the pool's cap, so no decoration is pushed out before the trimming starts.
  // Ids 36 and 37 are the two assets of bundle 01.
  for (int i = 0; i < 11; ++i) decos.push_back(pools->CreateDeco(i % 8, 0, 36 + i % 2));
  for (TerrainDeco* d : decos) d->Recycle();
  SetCell(1, 1, Cell(TerrainType::eHigh, 5, 0, 0, false, false, 2));
  pools->RecycleAutoGrid(Build(1, 1));  // an edge mesh and a high patch in their per-code pools
  ASSERT_EQ(pools->decoCache.size(), 11u);
  // The key holds the side in the low four bits and the code above them: side 2 with code 5 gives
  // 2 + 80 = 82.
  ASSERT_EQ(pools->highLowGridCache[2 | (5 << 4)].size(), 1u);
  ASSERT_EQ(pools->highlowPatchCache[5].size(), 1u);

  pools->ToBigMap(false);
  int passes = 0;
  std::vector<std::size_t> decoSizes;
  // The limit of 40 keeps the loop from running on if the pool stops shrinking.
  while (!pools->autoGridCache.empty() && passes < 40) {
    Pass();
    ++passes;
    decoSizes.push_back(pools->decoCache.size());
  }
  // 300 tiles in 15 passes fits 20 a pass, twice the rate used on the map; the decorations go five
  // at a time.
  EXPECT_EQ(passes, 15);
  EXPECT_EQ(std::vector<std::size_t>(decoSizes.begin(), decoSizes.begin() + 3),
            (std::vector<std::size_t>{6, 1, 0}));
  EXPECT_TRUE(pools->highLowGridCache[2 | (5 << 4)].empty());
  EXPECT_TRUE(pools->highlowPatchCache[5].empty());
  EXPECT_TRUE(pools->recycler->running());
  Pass();  // the first pass that destroys nothing ends the task
  EXPECT_FALSE(pools->recycler->running());
  // Back on the map: the per-code lists registered when leaving are dropped again.
  pools->ToBigMap(true);
  // The five lists registered at the start stay; the per-code ones came after them and are cut off
  // by index.
  EXPECT_EQ(pools->recycler->_recycleList.size(), 5u);
}

TEST_F(TerrainPoolsTest, RegistrationRulesAndTheCapacityFactor) {
  Start();
  ListRecycler* r = pools->recycler.get();
  EXPECT_EQ(r->_recycleFrequency, 2);
  EXPECT_EQ(r->_supposeCapacity, (std::vector<std::int32_t>{120, 90, 30, 10, 10}));
  EXPECT_EQ(r->_speed, (std::vector<std::int32_t>{10, 5, 3, 1, 1}));
  ListRecycler::Pool a;
  // Speed -1 with capacity 120 stores a tenth of it, 12. Speed 0 is raised to 1, and a negative
  // capacity is stored as 0.
  struct Case {
    std::int32_t capacity, speed, storedCapacity, storedSpeed;
  } cases[] = {{120, -1, 120, 12}, {50, 0, 50, 1}, {50, 1, 50, 1},
               {50, 2, 50, 2},     {-5, 4, 0, 4},  {-5, -3, 0, 1}};
  for (const Case& c : cases) {
    r->AddRecyclee(&a, c.capacity, c.speed);
    EXPECT_EQ(r->_supposeCapacity.back(), c.storedCapacity) << c.capacity << "/" << c.speed;
    EXPECT_EQ(r->_speed.back(), c.storedSpeed) << c.capacity << "/" << c.speed;
  }
  r->AddRecyclee(nullptr, 1, 1);
  // Five lists from the start plus the six cases. The same list counts each time it is added, and
  // null adds no entry to either array.
  EXPECT_EQ(r->_recycleList.size(), 11u);
  EXPECT_EQ(r->_speed.size(), 11u);
  r->RemoveRecycleListAfterIndex(5);
  EXPECT_EQ(r->_supposeCapacity.size(), 5u);

  // The scripts' factor applies to registrations made after it is set, not to the big-map switch.
  TerrainUtils::RecycleCapacityFactor = 1.5f;
  // The pools are made anew so that they register under the new factor. r belonged to the old
  // ones, so the checks below go through pools again.
  engine::Object::DestroyImmediate(poolObject);
  Start();
  // Each capacity times 1.5: 120 becomes 180 and 10 becomes 15.
  EXPECT_EQ(pools->recycler->_supposeCapacity, (std::vector<std::int32_t>{180, 135, 45, 15, 15}));
  pools->ToBigMap(true);
  EXPECT_EQ(pools->recycler->_supposeCapacity, (std::vector<std::int32_t>{120, 90, 30, 10, 10}));
}

TEST_F(TerrainPoolsTest, DecorationsAreReusedByIdLastInFirstOutAndCappedAtEleven) {
  AddDecoBundle("terraindeco_01_p", {"rock_11", "bush_11"});
  Start();
  TerrainDeco* first = pools->CreateDeco(0, 0, 36);
  TerrainDeco* second = pools->CreateDeco(1, 0, 36);
  TerrainDeco* other = pools->CreateDeco(2, 0, 37);
  first->Recycle();
  second->Recycle();
  other->Recycle();
  EXPECT_EQ(pools->CreateDeco(4, 4, 36), second);  // the one returned last
  EXPECT_EQ(pools->CreateDeco(4, 5, 36), first);
  // Both decorations with id 36 are out again, so a new one is made although one with id 37 is
  // waiting.
  EXPECT_NE(pools->CreateDeco(4, 6, 36), other);  // another id is never reused for this one
  EXPECT_EQ(pools->decoCache.size(), 1u);

  std::vector<TerrainDeco*> many;
  // The first of the twelve is other itself, taken from the pool. It is therefore also returned
  // first and is the oldest when the twelfth return exceeds the cap of eleven.
  for (int i = 0; i < 12; ++i) many.push_back(pools->CreateDeco(i % 8, 1, 37));
  for (TerrainDeco* d : many) d->Recycle();
  EXPECT_EQ(pools->decoCache.size(), 11u);
  // The reference is taken before the frame step, because other must not be dereferenced once its
  // object is destroyed.
  engine::Ref<engine::GameObject> oldest = other->gameObject();
  driver.Step();
  EXPECT_FALSE(oldest) << "the oldest decoration made room";
}

TEST_F(TerrainPoolsTest, WarmPoolsMakeNothingAndDeadObjectsAreNeverHandedOut) {
  Start();
  const std::uint32_t cells[] = {Cell(TerrainType::eHigh, 5, 0, 0, false, false, 2),
                                 Cell(TerrainType::eLow, 6, 0, 0, false, false, 1),
                                 Cell(TerrainType::eSlope, 12, 0, 1, true), Cell(TerrainType::eHigh, 15),
                                 Cell(TerrainType::eLow, 0, 0, 0, false, true)};
  for (int x = 0; x < 5; ++x) SetCell(x, 0, cells[x]);
  std::vector<TerrainAutoGrid*> tiles;
  for (int x = 0; x < 5; ++x) tiles.push_back(Build(x, 0));
  for (TerrainAutoGrid* t : tiles) pools->RecycleAutoGrid(t);
  const int made = stub->made;
  // Counts the live objects as well, so an object made without passing through the stub's counter
  // would still show.
  const std::size_t roots = engine::detail::AllGameObjects().size();
  tiles.clear();
  for (int x = 0; x < 5; ++x) tiles.push_back(Build(x, 0));
  EXPECT_EQ(stub->made, made) << "every piece came from a pool";
  EXPECT_EQ(engine::detail::AllGameObjects().size(), roots);
  for (TerrainAutoGrid* t : tiles) pools->RecycleAutoGrid(t);

  // The tiles die with their scene while pooled; the pool hands out a new one.
  std::vector<engine::Ref<engine::GameObject>> pooled(pools->autoGridCache.begin(),
                                                      pools->autoGridCache.end());
  engine::Object::DestroyImmediate(tileRoot);
  tileRoot = engine::GameObject::Create("autoGridRoot");
  // The pools need the new root before the next tile is made, since a new tile is parented to it.
  pools->SetManager(stub, tileRoot);
  TerrainAutoGrid* fresh = pools->CreateAutoGrid();
  ASSERT_NE(fresh, nullptr);
  for (const auto& p : pooled) EXPECT_NE(p.get(), fresh->gameObject());
  // The dead entries are thrown out during the search, not left for the next call.
  EXPECT_TRUE(pools->autoGridCache.empty());
  EXPECT_EQ(fresh->transform()->parent(), tileRoot->transform());
}

TEST_F(TerrainPoolsTest, APoolWhoseManagerIsGoneDrainsThenDestroysItself) {
  Start();
  // Thirty is far below the 120 kept on the map, so these tiles go only because the manager is
  // gone.
  PoolTiles(30);
  pools->ToBigMap(true);
  // Reads false once the object is destroyed, so the loop and the last check can ask it without
  // touching the pools.
  engine::Ref<engine::GameObject> pool = poolObject;
  engine::Object::DestroyImmediate(managerObject);
  driver.Step(2);
  EXPECT_TRUE(pool);
  EXPECT_TRUE(pools->recycler->checkStop);
  for (int i = 0; i < 4 && pool; ++i) Pass();
  EXPECT_FALSE(pool);
}

}  // namespace
