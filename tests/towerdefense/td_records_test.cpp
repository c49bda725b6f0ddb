// The level set and the wave tables as stored records: strict reads with the path of a bad value,
// fixed-point properties, lookups by name and index, the level set loaded through the bundle
// loader (and again once its asset is gone), and the wave tables as scripts use them.
#include <gtest/gtest.h>

#include "platform/lua/bind_lists.h"
#include "platform/lua/engine_object.h"
#include "platform/lua/lua_client.h"
#include "platform/lua/lua_state.h"
#include "platform/scene/record_registry.h"
#include "support/bundle_manager_fixture.h"
#include "towerdefense/td_map_data.h"
#include "towerdefense/td_spawn_data.h"
#include "towerdefense/td_spawn_data_lua.h"

namespace {

using engine::lua::LuaClient;
using engine::lua::LuaValue;

// Three levels whose names are Level1, level1 and Level1 again, to test case and duplicates.
// Positions, angles and scales are whole thousandths, while the camera values are plain floats.
// The second decoration has only a name, one level has null paths and the last has an unknown
// field, so defaults and tolerated input are covered too.
const char* kTwoLevels = R"({"TDDecorateFullMap": {"_datas": [
  {"_name": "Level1", "_mapSizeX": 10, "_mapSizeZ": 8, "_cameraX": 4.5, "_cameraZ": -2.25,
   "_data": [{"_posX": 2000, "_posZ": 3000, "_posY": -250, "_angleY": 90000, "_scaleX": 1500,
              "_decoName": "road_a"},
             {"_decoName": "towerBase_1"}],
   "_theme": 2,
   "_paths": [{"_points": [{"_posX": 1000, "_posZ": 500}, {"_posX": 1000, "_posZ": 7500}], "_index": 1}]},
  {"_name": "level1", "_mapSizeX": 3, "_mapSizeZ": 3, "_paths": null},
  {"_name": "Level1", "_mapSizeX": 99, "_mapSizeZ": 99, "_unknownField": [1, 2, 3]}]}})";

// The properties divide the stored integers: positions, angles and scales by 1000, so 2000 reads
// as 2.0 and 90000 as 90 degrees, but a wave's time by 100, so 250 reads as 2.5.
TEST(TDRecords, FixedPointFieldsReadAsScaledFloats) {
  auto levels = TDDecorateFullMap::FromBytes(kTwoLevels);
  ASSERT_EQ(levels->_datas.size(), 3u);
  const TDDecorateMapData& level = (*levels)[0];
  EXPECT_EQ(level.Name(), "Level1");
  EXPECT_EQ(level.MapSizeX(), 10);
  EXPECT_EQ(level.MapSizeZ(), 8);
  EXPECT_FLOAT_EQ(level.CameraX(), 4.5f);
  EXPECT_FLOAT_EQ(level.CameraZ(), -2.25f);
  EXPECT_EQ(level.Theme(), 2);
  ASSERT_EQ(level.Count(), 2);
  // Indexing a level gives a pointer that is null outside the array, while indexing the level set
  // gives a reference and throws. Callers of the first must check for null.
  const TDDecorate* road = level[0];
  ASSERT_NE(road, nullptr);
  EXPECT_FLOAT_EQ(road->PosX(), 2.0f);
  EXPECT_FLOAT_EQ(road->PosZ(), 3.0f);
  EXPECT_NEAR(road->PosY(), -0.25f, 1e-6);
  EXPECT_NEAR(road->AngleY(), 90.0f, 1e-4);
  EXPECT_NEAR(road->ScaleX(), 1.5f, 1e-6);
  EXPECT_FLOAT_EQ(road->ScaleY(), 1.0f);  // absent: the value a new record holds
  EXPECT_EQ(road->Name(), "road_a");
  const TDDecorate* place = level[1];
  ASSERT_NE(place, nullptr);
  // A missing scale reads as 1 because a new record stores 1000 there, while a missing position
  // reads as 0.
  EXPECT_FLOAT_EQ(place->ScaleZ(), 1.0f);
  EXPECT_FLOAT_EQ(place->PosX(), 0.0f);
  EXPECT_EQ(level[-1], nullptr);
  EXPECT_EQ(level[level.Count()], nullptr);

  ASSERT_EQ(level._paths.size(), 1u);
  EXPECT_EQ(level._paths[0]._index, 1);
  ASSERT_EQ(level._paths[0]._points.size(), 2u);
  EXPECT_FLOAT_EQ(level._paths[0]._points[1].PosX(), 1.0f);
  EXPECT_FLOAT_EQ(level._paths[0]._points[1].PosZ(), 7.5f);
  EXPECT_TRUE((*levels)[1]._paths.empty());  // null: no paths

  auto waves = TDSpawnDatas::FromBytes(
      R"({"TDSpawnDatas": {"_levelDatas": [{"_level": 3, "_datas": [{"_wave": 2, "_time": 250, "_data": [7, -1]}]}]}})");
  ASSERT_EQ(waves->Count(), 1);
  const auto& entry = waves->GetData(0)->GetData(0);
  EXPECT_EQ(waves->GetData(0)->Level(), 3);
  EXPECT_EQ(entry->Wave(), 2);
  EXPECT_NEAR(entry->Time(), 2.5f, 1e-6);
  EXPECT_EQ(entry->Data(), (std::vector<int>{7, -1}));
  EXPECT_EQ(&entry->Data(), &entry->_data);  // the stored values themselves
}

// Each case uses the first index past the end and, where tested, -1. The level set has three
// entries, so 3 is already outside.
TEST(TDRecords, IndicesOutsideAnArrayAreErrors) {
  auto levels = TDDecorateFullMap::FromBytes(kTwoLevels);
  EXPECT_THROW((*levels)[3], std::out_of_range);
  EXPECT_THROW((*levels)[-1], std::out_of_range);
  auto waves = TDSpawnDatas::FromBytes(
      R"({"TDSpawnDatas": {"_levelDatas": [{"_level": 1, "_datas": [{"_wave": 1}]}]}})");
  EXPECT_THROW(waves->GetData(1), std::out_of_range);
  EXPECT_THROW(waves->GetData(-1), std::out_of_range);
  EXPECT_THROW(waves->GetData(0)->GetData(1), std::out_of_range);
  // The same entry reads well at index 0, so the throw above comes from the index and not from the
  // fields this entry leaves out.
  EXPECT_NO_THROW(waves->GetData(0)->GetData(0));
}

// The message names the record type, then the fields joined by dots, with array positions in
// brackets counted from 0. The cases work inwards, from bytes that are not JSON to a value four
// levels deep.
TEST(TDRecords, BadBytesAreRefusedWithThePathOfTheValue) {
  struct Case {
    const char* bytes;
    const char* message;
  };
  // Numbers are refused, not rounded or wrapped: 1.5 is no integer, 2147483648 is one above the
  // largest 32-bit value, -2147483649 is one below the smallest, and 1e300 does not fit a float.
  const Case cases[] = {
      {"not json", "TDDecorateFullMap: not JSON"},
      {"[1]", "TDDecorateFullMap: not a JSON object"},
      {R"({"TDSpawnDatas": {}})", "TDDecorateFullMap: no record of that type"},
      {R"({"TDDecorateFullMap": []})", "TDDecorateFullMap: not a record"},
      {R"({"TDDecorateFullMap": {"_datas": {}}})", "TDDecorateFullMap._datas: not an array"},
      {R"({"TDDecorateFullMap": {"_datas": [null]}})", "TDDecorateFullMap._datas[0]: not a record"},
      {R"({"TDDecorateFullMap": {"_datas": [{"_name": 5}]}})",
       "TDDecorateFullMap._datas[0]._name: not a string"},
      {R"({"TDDecorateFullMap": {"_datas": [{"_mapSizeX": 1.5}]}})",
       "TDDecorateFullMap._datas[0]._mapSizeX: not an integer"},
      {R"({"TDDecorateFullMap": {"_datas": [{"_mapSizeX": 2147483648}]}})",
       "TDDecorateFullMap._datas[0]._mapSizeX: not a 32-bit integer"},
      {R"({"TDDecorateFullMap": {"_datas": [{"_mapSizeZ": -2147483649}]}})",
       "TDDecorateFullMap._datas[0]._mapSizeZ: not a 32-bit integer"},
      {R"({"TDDecorateFullMap": {"_datas": [{"_cameraX": "1"}]}})",
       "TDDecorateFullMap._datas[0]._cameraX: not a number"},
      {R"({"TDDecorateFullMap": {"_datas": [{"_cameraZ": 1e300}]}})",
       "TDDecorateFullMap._datas[0]._cameraZ: outside the float range"},
      {R"({"TDDecorateFullMap": {"_datas": [{"_paths": [{"_points": [{"_posX": true}]}]}]}})",
       "TDDecorateFullMap._datas[0]._paths[0]._points[0]._posX: not an integer"},
  };
  for (const Case& c : cases) {
    try {
      TDDecorateFullMap::FromBytes(c.bytes);
      // Reached only when the read returns, so bytes that are wrongly accepted fail the test
      // instead of skipping the message check.
      ADD_FAILURE() << "read: " << c.bytes;
    } catch (const engine::RecordError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.bytes;
    }
  }
  try {
    // A list of plain integers is checked element by element: the 1 passes and the string after it
    // is reported at position 1.
    TDSpawnDatas::FromBytes(R"({"TDSpawnDatas": {"_levelDatas": [{"_datas": [{"_data": [1, "2"]}]}]}})");
    ADD_FAILURE() << "read a string among the values";
  } catch (const engine::RecordError& e) {
    EXPECT_STREQ(e.what(), "TDSpawnDatas._levelDatas[0]._datas[0]._data[1]: not an integer");
  }
}

// Writing puts out every field of a decoration, so those missing from the input appear with their
// defaults, such as _angleX as 0 and _scaleY as 1000. Unknown fields are dropped on reading and do
// not come back.
TEST(TDRecords, WrittenRecordsKeepTheirFieldOrderAndReadBackTheSame) {
  auto levels = TDDecorateFullMap::FromBytes(kTwoLevels);
  const std::string bytes = levels->ToBytes();
  // A find result of 0 means the text begins with this prefix, which pins the order of the fields
  // as well as their values.
  EXPECT_EQ(bytes.find(R"({"TDDecorateFullMap":{"_datas":[{"_name":"Level1","_mapSizeX":10,"_mapSizeZ":8,)"
                       R"("_cameraX":4.5,"_cameraZ":-2.25,"_data":[{"_posX":2000,"_posZ":3000,"_posY":-250,)"
                       R"("_angleX":0,"_angleY":90000,"_angleZ":0,"_scaleX":1500,"_scaleY":1000,)"
                       R"("_scaleZ":1000,"_decoName":"road_a"})"),
            0u)
      << bytes;
  // Compared with the first written text and not with the input, because the first read has
  // already filled in defaults and dropped the unknown field.
  EXPECT_EQ(TDDecorateFullMap::FromBytes(bytes)->ToBytes(), bytes);
  EXPECT_EQ(bytes.find("_unknownField"), std::string::npos);
}

// The level set is held statically, so it is reset both before and after each test; otherwise one
// test's levels would be served to the next.
class TDLevelSetLoad : public bundletest::BundleManagerTest {
 protected:
  TDLevelSetLoad() { TDDecorateFullMap::Reset(); }
  ~TDLevelSetLoad() override { TDDecorateFullMap::Reset(); }
  // Puts the given bytes into a bundle under the level set's path, records that bundle in the
  // catalogue and only then puts the catalogue to use. It reads nothing itself, so broken bytes
  // show up at the first Instance() call.
  void UseLevels(const std::string& bytes) {
    testsupport::BundleBuilder bundle("td_data_p");
    bundle.Add("assets/hotres/td/td_map_data.asset", bytes);
    WriteLocal(bundle);
    catalogue->InternalAddAB(bundletest::Record("td_data_p", {"Assets/HotRes/td/td_map_data.asset"}));
    UseCatalogue();
  }
};

// A lookup by name compares the whole name with case and returns the first match in array order,
// so the third level, also called Level1, cannot be reached by name, only by index.
TEST_F(TDLevelSetLoad, LooksLevelsUpByExactNameFirstInArrayOrder) {
  UseLevels(kTwoLevels);
  ASSERT_NE(TDDecorateFullMap::Instance(), nullptr);
  EXPECT_EQ(TDDecorateFullMap::Length(), 3);
  const TDDecorateMapData* first = TDDecorateFullMap::GetData("Level1");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->MapSizeX(), 10);  // the earlier of two equal names
  // Both lookups give the same stored record and not copies, which is why the addresses are equal.
  EXPECT_EQ(first, &TDDecorateFullMap::GetData(0));
  EXPECT_EQ(TDDecorateFullMap::GetData("level1")->MapSizeX(), 3);  // case matters
  // An unknown name gives null, whereas an index outside the array throws, as the check on
  // Length() below shows.
  EXPECT_EQ(TDDecorateFullMap::GetData("LEVEL1"), nullptr);
  EXPECT_EQ(TDDecorateFullMap::GetData("Level"), nullptr);
  EXPECT_THROW(TDDecorateFullMap::GetData(TDDecorateFullMap::Length()), std::out_of_range);
  // Held: the same level set on every read while its asset lives.
  EXPECT_EQ(TDDecorateFullMap::Instance(), TDDecorateFullMap::Instance());
}

// The held level set is tied to the life of its asset: once that is destroyed, the next Instance()
// must load a new one instead of returning the old.
TEST_F(TDLevelSetLoad, AGoneAssetIsLoadedAgain) {
  UseLevels(kTwoLevels);
  auto held = TDDecorateFullMap::Instance();
  ASSERT_NE(held, nullptr);
  auto asset = manager().GetAsset(TDDecorateFullMap::kAssetName, engine::AssetKind::Object);
  ASSERT_NE(asset, nullptr);
  // The asset is destroyed and the manager cleared before the next read, so the new level set has
  // to come from the bundle again.
  asset->Destroy();
  manager().Clear(true);
  auto again = TDDecorateFullMap::Instance();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, held);
  EXPECT_EQ(TDDecorateFullMap::Length(), 3);
}

// Instance() reports a failed load as null with a log line, but the reads built on it throw
// std::runtime_error. A caller can thus tell a missing level set from a missing level, which gives
// null.
TEST_F(TDLevelSetLoad, AMissingOrBrokenLevelSetIsNoneAndItsReadsFail) {
  testsupport::LogCapture log;
  // The catalogue is put to use without any bundle recorded for the level set, so the asset cannot
  // be found.
  UseCatalogue();
  EXPECT_EQ(TDDecorateFullMap::Instance(), nullptr);
  EXPECT_TRUE(log.contains("td_map_data.asset"));
  EXPECT_THROW(TDDecorateFullMap::Length(), std::runtime_error);
  EXPECT_THROW(TDDecorateFullMap::GetData("Level1"), std::runtime_error);
  EXPECT_THROW(TDDecorateFullMap::GetData(0), std::runtime_error);
}

// A failed read is not remembered: each Instance() call tries again and logs again until the asset
// can be read.
TEST_F(TDLevelSetLoad, ABrokenLevelSetIsLoggedAndTriedAgainOnTheNextRead) {
  testsupport::LogCapture log;
  UseLevels(R"({"TDDecorateFullMap": {"_datas": [{"_mapSizeX": "ten"}]}})");
  EXPECT_EQ(TDDecorateFullMap::Instance(), nullptr);
  EXPECT_TRUE(
      log.contains("Cannot read td_map_data.asset: TDDecorateFullMap._datas[0]._mapSizeX: not an integer"));
  // Emptied so that the line looked for below can only come from the second read.
  log.clear();
  EXPECT_EQ(TDDecorateFullMap::Instance(), nullptr);
  EXPECT_TRUE(log.contains("Cannot read td_map_data.asset"));
}

// Builds the main Lua state with the engine's classes plus the three wave-table classes, and
// disposes of it after each test so that no globals carry over.
class TDSpawnLua : public bundletest::BundleManagerTest {
 protected:
  TDSpawnLua() {
    engine::lua::LuaState& s = LuaClient::CreateMainState();
    std::vector<engine::lua::RegisterFunction> list = engine::lua::EngineBindList();
    list.push_back(&RegisterTDSpawnDatas);
    list.push_back(&RegisterTDLevelSpawnData);
    list.push_back(&RegisterTDSpawnData);
    s.Register(list);
    s.OpenLibraries();
  }
  ~TDSpawnLua() override { LuaClient::DisposeMainState(); }
};

// The path from a bundle asset through FromAsset to plain Lua values, including an index error and
// an asset that cannot be read.
TEST_F(TDSpawnLua, ScriptsReadTheWaveTablesOfALoadedAsset) {
  testsupport::BundleBuilder bundle("td_data_p");
  bundle.Add("assets/hotres/td/waves.asset",
             R"({"TDSpawnDatas": {"_levelDatas": [{"_level": 1, "_datas": []},
                 {"_level": 2, "_datas": [{"_wave": 1, "_time": 0, "_data": []},
                                          {"_wave": 3, "_time": 250, "_data": [11, 12, 13]}]}]}})");
  // A number where the array of levels belongs. The asset itself still loads, because its bytes
  // are read as a record only when the script calls FromAsset.
  bundle.Add("assets/hotres/td/broken.asset", R"({"TDSpawnDatas": {"_levelDatas": 4}})");
  WriteLocal(bundle);
  catalogue->InternalAddAB(
      bundletest::Record("td_data_p", {"Assets/HotRes/td/waves.asset", "Assets/HotRes/td/broken.asset"}));
  UseCatalogue();
  auto waves = manager().GetAsset("waves.asset", engine::AssetKind::Object);
  auto broken = manager().GetAsset("broken.asset", engine::AssetKind::Object);
  ASSERT_TRUE(waves && broken);
  auto& state = *LuaClient::MainState();
  // The script gets the asset through a raw pointer, so the local handles must stay alive until it
  // has run.
  state.SetGlobal("wavesAsset", engine::lua::ObjectValue(state.Classes(), waves.get()));
  state.SetGlobal("brokenAsset", engine::lua::ObjectValue(state.Classes(), broken.get()));

  testsupport::LogCapture log;
  // GetData counts from 0 as in C++, so GetData(1) is the second level and then its second wave,
  // while the Data list is indexed from 1 as Lua tables are: data[1] is 11 and data[3] is 13.
  // GetData(2) raises a Lua error that pcall catches, and the broken asset gives nil.
  auto r = state.DoString(R"(
    local t = TDSpawnDatas.FromAsset(wavesAsset)
    local level = t:GetData(1)
    local e = level:GetData(1)
    local data = e.Data
    local ok, err = pcall(function() return level:GetData(2) end)
    return t.Count, level.Level, level.Count, e.Wave, e.Time, #data, data[1], data[3],
           ok, tostring(err):find("no entry 2") ~= nil, TDSpawnDatas.FromAsset(brokenAsset) == nil)",
                          "td_spawn_test");
  ASSERT_TRUE(r.has_value()) << testing::PrintToString(log.messages());
  // Checked before the single values, since a shorter result would make the indexing below run
  // past the end.
  ASSERT_EQ(r->size(), 11u);
  EXPECT_EQ((*r)[0], LuaValue(2.0));
  EXPECT_EQ((*r)[1], LuaValue(2.0));
  EXPECT_EQ((*r)[2], LuaValue(2.0));
  EXPECT_EQ((*r)[3], LuaValue(3.0));
  // As gives null when the value is of another type, so it is checked before being dereferenced.
  // The time is compared with a tolerance because 2.5 comes from scaling the stored 250.
  ASSERT_NE((*r)[4].As<double>(), nullptr);
  EXPECT_NEAR(*(*r)[4].As<double>(), 2.5, 1e-6);
  EXPECT_EQ((*r)[5], LuaValue(3.0));
  EXPECT_EQ((*r)[6], LuaValue(11.0));
  EXPECT_EQ((*r)[7], LuaValue(13.0));
  EXPECT_EQ((*r)[8], LuaValue(false));
  EXPECT_EQ((*r)[9], LuaValue(true));
  EXPECT_EQ((*r)[10], LuaValue(true));
  // The script sees only nil for the broken asset; the reason, with the path of the bad value,
  // goes to the log.
  EXPECT_TRUE(log.contains("TDSpawnDatas._levelDatas: not an array"));
}

}  // namespace
