// Map files: the stream a reader must take (other ids, any size within the cap) and the ones it
// must refuse, and loading through the cache file and the bundle.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/core/application.h"
#include "support/map_stream.h"
#include "support/temp_dir.h"
#include "worldmap/terrain_map_data.h"
#include "worldmap/terrain_utils.h"

namespace {

using testsupport::BuildMapStream;
using testsupport::CountingMap;
using testsupport::MapStreamSpec;

// Builds serialized map streams from a spec, feeds them to TerrainMapData and checks what comes
// back. The plain tests call Decode directly: a good stream must give the grid described by its
// spec, and a damaged one must give nothing plus a reason. The fixture tests go one level up, with
// a temporary folder holding the cache files and a callback standing in for the bundle; the
// callback counts its calls, which shows which source was used. Current map, map sizes, services
// and data path are process-wide state, so the fixture puts them back after each test.
TEST(TerrainMapFile, OtherIdsDecodeTheSameGridAndCellsAreRowMajor) {
  MapStreamSpec spec = CountingMap(3, 2);
  spec.rootId = 5;
  spec.libraryId = 7;
  // Both ids must change together, because the reference finds the array by its id; the "a
  // reference to no array" case below breaks just this link.
  spec.arrayId = spec.referencedId = 9;
  std::string why;
  auto map = TerrainMapData::Decode(BuildMapStream(spec), &why);
  ASSERT_TRUE(map) << why;
  EXPECT_EQ(map->row(), 3);
  EXPECT_EQ(map->col(), 2);
  // The stream stores rows first, while the map is indexed as (x, z). Cell (1, 2) is therefore
  // word 2 * 2 + 1 = 5, the last of the six.
  for (std::int32_t z = 0; z < 3; ++z)
    for (std::int32_t x = 0; x < 2; ++x)
      EXPECT_EQ((*map)(x, z), spec.words[static_cast<std::size_t>(z * 2 + x)]);
  // The range is checked per axis. Here x = 2 in row 0 would be flat index 2, which exists but
  // belongs to row 1.
  EXPECT_THROW((void)(*map)(2, 0), std::out_of_range);
  EXPECT_THROW((void)(*map)(0, 3), std::out_of_range);
  EXPECT_THROW((void)(*map)(-1, 0), std::out_of_range);
  // The library's writer gives a stream of the same shape, and the same grid back.
  auto again = TerrainMapData::Decode(map->Encode());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->blocks(), map->blocks());
  // The map was read with ids 5, 7 and 9, yet it is compared with a stream using the spec's
  // default ids, so ids that were read must not leak into what is written.
  EXPECT_EQ(map->Encode(testsupport::kMapLibrary), BuildMapStream(CountingMap(3, 2)))
      << "the writer's bytes are the record sequence written by hand";
}

// Each row spoils one good 3 by 2 stream, either through its spec or by cutting the finished
// bytes.
TEST(TerrainMapFile, BadStreamsAreRefusedWithoutAllocating) {
  struct Case {
    const char* what;
    std::function<void(MapStreamSpec&)> change;
    // Works on the finished bytes, for damage a spec cannot express. It defaults to null so that
    // rows changing only the spec can omit it.
    std::function<std::string(std::string)> cut = nullptr;
  } cases[] = {
      {"another class", [](MapStreamSpec& s) { s.className = "OtherData"; }},
      {"rank 1", [](MapStreamSpec& s) { s.lengths = std::vector<std::int32_t>{6}; }},
      {"rank 3",
       [](MapStreamSpec& s) {
         // 3 * 2 * 1 is still six words, so the word count fits and the rank has to be what is
         // checked.
         s.lengths = std::vector<std::int32_t>{3, 2, 1};
       }},
      {"a jagged array", [](MapStreamSpec& s) { s.arrayKind = 1; }},
      {"int32 elements", [](MapStreamSpec& s) { s.elementPrimitive = 8; }},
      {"byte elements", [](MapStreamSpec& s) { s.elementPrimitive = 2; }},
      {"elements that are not primitives", [](MapStreamSpec& s) { s.elementType = 1; }},
      {"row stored as int64", [](MapStreamSpec& s) { s.rowPrimitive = 9; }},
      {"a reference to no array", [](MapStreamSpec& s) { s.referencedId = 42; }},
      {"row differs from the array", [](MapStreamSpec& s) { s.row = 2; }},
      {"col differs from the array", [](MapStreamSpec& s) { s.col = 3; }},
      {"fewer words than the lengths", [](MapStreamSpec& s) { s.words.pop_back(); }},
      {"no message end", [](MapStreamSpec& s) { s.end = false; }},
      {"truncated in the header", nullptr, [](std::string b) { return b.substr(0, 9); }},
      {"truncated in the class", nullptr, [](std::string b) { return b.substr(0, 120); }},
      {"bytes after the end", nullptr, [](std::string b) { return b + '\0'; }},
      {"a negative length",
       [](MapStreamSpec& s) {
         // The product of -3 and -2 is again 6, so the sign of each length matters; a check of the
         // product alone would let this through.
         s.lengths = std::vector<std::int32_t>{-3, -2};
       }},
      {"huge lengths",
       [](MapStreamSpec& s) {
         // Row and col follow the lengths, so the mismatch check cannot be what refuses this. In
         // 32 bits the product would wrap round to 1, which looks harmless.
         s.row = s.col = 0x7FFFFFFF;
         s.lengths = std::vector<std::int32_t>{0x7FFFFFFF, 0x7FFFFFFF};
       }},
      {"lengths past the side cap",
       [](MapStreamSpec& s) {
         // One past 4096, the longest side that TheSideCapItselfIsAccepted decodes.
         s.row = 4097;
         s.col = 1;
         s.lengths = std::vector<std::int32_t>{4097, 1};
       }},
      {"a product larger than the stream",
       [](MapStreamSpec& s) {
         // Each side is within the cap, but together they claim 16,777,216 words while the spec
         // still holds six.
         s.row = s.col = 4096;
         s.lengths = std::vector<std::int32_t>{4096, 4096};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapStreamSpec spec = CountingMap(3, 2);
    // The order matters: spec changes go in before the bytes are built, cuts are made afterwards.
    // Either function may be null, and calling an empty std::function would throw.
    if (c.change) c.change(spec);
    std::string bytes = BuildMapStream(spec);
    if (c.cut) bytes = c.cut(bytes);
    std::string why;
    EXPECT_FALSE(TerrainMapData::Decode(bytes, &why));
    EXPECT_FALSE(why.empty());
  }
  // Every prefix of a good stream fails cleanly (the reader never reads past what it was given).
  const std::string good = BuildMapStream(CountingMap(3, 2));
  // Starts at the empty string and stops one byte short of the full stream, which would decode.
  for (std::size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(TerrainMapData::Decode(good.substr(0, n))) << n;
}

TEST(TerrainMapFile, TheSideCapItselfIsAccepted) {
  MapStreamSpec spec = CountingMap(1, 4096);
  auto map = TerrainMapData::Decode(BuildMapStream(spec));
  ASSERT_TRUE(map);
  EXPECT_EQ((*map)(4095, 0), 4095u);
}

// Loading through the cache in a temporary persistent folder, with the bundle's text assets
// handed in through the service.
class TerrainMapLoadTest : public ::testing::Test {
 protected:
  // The old path is read before it is replaced so that TearDown can restore it. Loaded maps are
  // dropped first, because a map kept from an earlier test would never reach this test's cache or
  // assets.
  void SetUp() override {
    saved_ = engine::Application::persistentDataPath();
    engine::Application::setPersistentDataPath(dir_.str());
    TerrainMapData::ResetForTests();
    TerrainMapData::Services s;
    s.textAssetBytes = [this](const std::string& name) -> std::optional<std::string> {
      // Counted before the lookup, so a request for a missing asset counts as well; the retry test
      // relies on that.
      ++asked_[name];
      auto it = assets_.find(name);
      if (it == assets_.end()) return std::nullopt;
      return it->second;
    };
    TerrainMapData::SetServices(std::move(s));
  }
  // The callback captures this fixture, so it has to be removed before the fixture is destroyed.
  void TearDown() override {
    TerrainMapData::ResetServices();
    TerrainMapData::ResetForTests();
    // SetCurrent_* overwrites these static sizes, and later tests would otherwise start with the
    // small ones.
    TerrainUtils::MapRowSize = TerrainUtils::MapColSize = 1200;
    engine::Application::setPersistentDataPath(saved_);
  }
  // The cache file carries the same name as the bundle asset.
  std::filesystem::path Cache(const std::string& map) const {
    return dir_ / ("streambytes_" + map + ".bytes");
  }

  testsupport::TempDir dir_;
  std::string saved_;
  std::map<std::string, std::string> assets_;
  // Reading with [] inserts a zero entry, so tests that expect no request use count() instead.
  std::map<std::string, int> asked_;
};

TEST_F(TerrainMapLoadTest, FromTheBundleTheCacheIsWrittenAndThenReadInstead) {
  const std::string bytes = BuildMapStream(CountingMap(3, 2));
  assets_["streambytes_map.bytes"] = bytes;
  auto map = TerrainMapData::TryLoadBinaryData("map");
  ASSERT_TRUE(map);
  EXPECT_EQ(testsupport::ReadFile(Cache("map")), bytes);
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
    EXPECT_EQ(entry.path().filename(), "streambytes_map.bytes") << "no temporary file stays";
  // The bundle changes, but the cache is what counts now.
  assets_["streambytes_map.bytes"] = BuildMapStream(CountingMap(2, 2));
  auto cached = TerrainMapData::TryLoadBinaryData("map");
  ASSERT_TRUE(cached);
  // Three rows can only come from the cache, since the bundle now holds a map with two.
  EXPECT_EQ(cached->row(), 3);
  EXPECT_EQ(asked_["streambytes_map.bytes"], 1);
}

TEST_F(TerrainMapLoadTest, ACorruptCacheGivesNoMapAndStays) {
  const std::string corrupt = BuildMapStream(CountingMap(3, 2)).substr(0, 80);
  testsupport::WriteFile(Cache("map_wild"), corrupt);
  // A good asset is on offer, so the failure below shows that a bad cache does not fall back to
  // the bundle.
  assets_["streambytes_map_wild.bytes"] = BuildMapStream(CountingMap(3, 2));
  EXPECT_FALSE(TerrainMapData::TryLoadBinaryData("map_wild"));
  EXPECT_EQ(testsupport::ReadFile(Cache("map_wild")), corrupt);
  EXPECT_EQ(asked_.count("streambytes_map_wild.bytes"), 0u) << "the bundle is not consulted";
  // A valid stream of another class is no map either.
  MapStreamSpec other = CountingMap(3, 2);
  other.className = "SomethingElse";
  testsupport::WriteFile(Cache("map_wild"), BuildMapStream(other));
  EXPECT_FALSE(TerrainMapData::TryLoadBinaryData("map_wild"));
}

TEST_F(TerrainMapLoadTest, ABadOrMissingAssetGivesNoMapAndWritesNoCache) {
  // Runs before the asset is added, so this is the missing case; the next call is the malformed
  // one.
  EXPECT_FALSE(TerrainMapData::TryLoadBinaryData("map_expe"));
  assets_["streambytes_map_expe.bytes"] = "not a map";
  EXPECT_FALSE(TerrainMapData::TryLoadBinaryData("map_expe"));
  EXPECT_FALSE(std::filesystem::exists(Cache("map_expe")));
  // The name is refused before the service is asked, as the zero count shows.
  EXPECT_FALSE(TerrainMapData::TryLoadBinaryData("../map")) << "names stay inside the folder";
  EXPECT_EQ(asked_.count("streambytes_../map.bytes"), 0u);
}

TEST_F(TerrainMapLoadTest, EachMapLoadsOnceAndBecomesCurrentWithItsSize) {
  assets_["streambytes_map.bytes"] = BuildMapStream(CountingMap(3, 2));
  assets_["streambytes_map_wild.bytes"] = BuildMapStream(CountingMap(4, 5));
  TerrainMapData::SetCurrent_Default();
  EXPECT_EQ(TerrainUtils::MapRowSize, 3);
  EXPECT_EQ(TerrainUtils::MapColSize, 2);
  // The argument does not select a map here: 99 and the later 0 both give the 4 by 5 one.
  TerrainMapData::SetCurrent_Wild(99);
  EXPECT_EQ(TerrainUtils::MapRowSize, 4);
  EXPECT_EQ(TerrainUtils::MapColSize, 5);
  const auto wild = TerrainMapData::Data();
  TerrainMapData::SetCurrent_Default();
  TerrainMapData::SetCurrent_Wild(0);
  EXPECT_EQ(TerrainMapData::Data(), wild);
  EXPECT_EQ(asked_["streambytes_map.bytes"], 1);
  EXPECT_EQ(asked_["streambytes_map_wild.bytes"], 1);
  // Without the cache file a reload would have to ask the bundle, raising the count to 2.
  std::filesystem::remove(Cache("map"));
  TerrainMapData::SetCurrent_Default();
  EXPECT_EQ(asked_["streambytes_map.bytes"], 1) << "a loaded map is kept, not reloaded";
}

TEST_F(TerrainMapLoadTest, AFailedLoadLeavesNoCurrentMapKeepsTheSizesAndTriesAgainNextTime) {
  assets_["streambytes_map.bytes"] = BuildMapStream(CountingMap(3, 2));
  TerrainMapData::SetCurrent_Default();
  // No asset exists yet, so the load fails. The default map stops being current, but the sizes it
  // set stay at 3.
  EXPECT_THROW(TerrainMapData::SetCurrent_Expe(0), std::invalid_argument);
  EXPECT_FALSE(TerrainMapData::Data());
  EXPECT_EQ(TerrainUtils::MapRowSize, 3);
  EXPECT_THROW(TerrainMapData::GetBlockType(0, 0), std::runtime_error);
  assets_["streambytes_map_expe.bytes"] = BuildMapStream(CountingMap(2, 2));
  TerrainMapData::SetCurrent_Expe(0);
  EXPECT_EQ(TerrainUtils::MapRowSize, 2);
  // One request for the failed load and one for the successful one: a failure is not remembered.
  EXPECT_EQ(asked_["streambytes_map_expe.bytes"], 2);
}

}  // namespace
