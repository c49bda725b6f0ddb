// Sample maps authored as text and built by the content builder into the map file the client
// reads, down to the project's own "streambytes_map" bundle.
#include "content/map_source.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/assets/asset_bundle.h"
#include "support/temp_dir.h"
#include "worldmap/terrain_map_data.h"

namespace {

using TMD = TerrainMapData;

// The comment line takes no map row, a line may end in CR LF, and cells are addressed as (column,
// row). Row 0 is .^_~, so (3, 0) is the ~ that becomes water; (2, 1) is the s of #=sT.
TEST(MapSource, CellsOfTheTextBecomeCellWords) {
  auto map = TMD::Decode(content::BuildMapFile("; a comment\n.^_~\r\n#=sT\n,o..\n", "m.map.txt"));
  ASSERT_TRUE(map);
  ASSERT_EQ(map->col(), 4);
  ASSERT_EQ(map->row(), 3);
  EXPECT_EQ(TMD::GetTerrainType((*map)(0, 0)), TerrainType::eGround);
  EXPECT_EQ(TMD::GetTerrainType((*map)(1, 0)), TerrainType::eHigh);
  EXPECT_EQ(TMD::GetTerrainType((*map)(2, 0)), TerrainType::eLow);
  EXPECT_EQ(TMD::GetLowType((*map)(3, 0)), LowLandType::eWater);
  EXPECT_EQ(TMD::GetBlockType((*map)(0, 1)), BlockType::eBlock);
  EXPECT_EQ(TMD::GetBlockType((*map)(1, 1)), BlockType::eRoad);
  EXPECT_EQ(TMD::GetTerrainType((*map)(2, 1)), TerrainType::eSlope);
  EXPECT_EQ(TMD::GetAutoData((*map)(2, 1)), 12u);
  EXPECT_EQ(TMD::GetDecorateID((*map)(3, 1)), 1u);
  EXPECT_EQ(TMD::GetTheme((*map)(0, 2)), static_cast<std::uint32_t>(ThemeType::eDirt));
  EXPECT_EQ(TMD::GetDecorateState((*map)(1, 2)), DecorateState::eOffset);
}

// Lines and columns count from 1. The x stands at 2:2; the short second row is reported at its
// start, 2:1; a text without rows has no position, so only the file name is expected.
TEST(MapSource, BadTextNamesTheLineAndColumn) {
  struct Case {
    const char* text;
    const char* where;
  } cases[] = {{"..\n.x\n", "m.map.txt:2:2"}, {"...\n..\n", "m.map.txt:2:1"}, {"; only\n", "m.map.txt"}};
  for (const Case& c : cases) {
    try {
      content::BuildMapFile(c.text, "m.map.txt");
      // Reached only if BuildMapFile did not throw.
      ADD_FAILURE() << c.text;
    } catch (const content::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
    }
  }
}

// Takes the whole path: the bundle is built from the source tree, written to a file, loaded by the
// engine and decoded.
TEST(MapSource, TheProjectContentCarriesTheSampleMapBundle) {
  const auto folder = std::filesystem::path(TORVIK_SOURCE_DIR) / "content/bundles/streambytes_map";
  const content::BuiltBundle bundle = content::BuildBundleFolder("streambytes_map", folder);
  ASSERT_EQ(bundle.assets, (std::vector<std::string>{"Assets/streambytes_map.bytes"}));
  testsupport::TempDir dir;
  const auto file = dir / "streambytes_map";
  testsupport::WriteFile(file, bundle.bytes);
  auto loaded = engine::AssetBundle::LoadFromFile(file.string());
  ASSERT_NE(loaded, nullptr);
  // The path is asked for in lower case although the bundle lists it under Assets, so letter case
  // must not matter to the lookup.
  auto text = loaded->LoadAsset<engine::TextAsset>("assets/streambytes_map.bytes", engine::AssetKind::Text);
  ASSERT_TRUE(text);
  auto map = TMD::Decode(text->bytes());
  ASSERT_TRUE(map);
  EXPECT_EQ(map->col(), 24);
  EXPECT_EQ(map->row(), 16);
  loaded->Unload(true);
}

}  // namespace
