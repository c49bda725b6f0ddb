/*
 * Loads built-in resources from one archive by their path below its resources/ root, and checks
 * how letter case, extension, kind and release affect the result. The fixture writes the archive,
 * points the application at its folder and then resets the resource state, so that a test starts
 * with nothing loaded from an earlier one. The archive is opened by a load, not by the setup,
 * which is why a test can still rename it first.
 */
#include <gtest/gtest.h>

#include "platform/assets/resources.h"
#include "platform/core/application.h"
#include "support/content_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using engine::AssetKind;
using engine::Resources;

class BuiltinResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The two config entries differ only in extension and kind, and outside/config.txt lies beside
    // the root, so it must not be reachable.
    testsupport::BundleBuilder("builtin")
        .Add("resources/Text/string_en.txt", R"([["OK","OK"]])")
        .Add("resources/GameButtonPanel.prefab", R"({"name":"GameButtonPanel"})")
        .Add("resources/default.png", testsupport::MakePng(1, 1, {1, 2, 3, 255}))
        .Add("resources/config.txt", "cfg")
        .Add("resources/config.prefab", R"({"name":"config"})")
        .Add("resources/Arial.ttf", AssetKind::Bytes, "font")
        .Add("outside/config.txt", "not under the root")
        .WriteTo(dir / engine::kBuiltinArchiveName);
    engine::Application::setBuiltinResourcesPath(dir.str());
    Resources::Reset();
  }
  void TearDown() override {
    engine::Application::Reset();
    Resources::Reset();
  }
  testsupport::TempDir dir;
};

TEST_F(BuiltinResourcesTest, FindsByNameWithoutExtension) {
  auto table = Resources::Load<engine::TextAsset>("Text/string_en", AssetKind::Text);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->text(), R"([["OK","OK"]])");
  EXPECT_EQ(table->name(), "string_en");
  EXPECT_TRUE(Resources::Load("text/STRING_EN", AssetKind::Text));  // without regard to case
  auto texture = Resources::Load<engine::Texture2D>("default", AssetKind::Texture);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 1);
  EXPECT_TRUE(Resources::Load("GameButtonPanel", AssetKind::Prefab));
  EXPECT_TRUE(Resources::Load("Arial.ttf"));                             // a name given with its extension
  EXPECT_EQ(table, Resources::Load("Text/string_en", AssetKind::Text));  // one object while alive

  EXPECT_FALSE(Resources::Load("string_en", AssetKind::Text));  // the path below the root, not the file name
  EXPECT_FALSE(Resources::Load("Text/string_en.txt.txt"));
  // Joined to the root, this would lead to outside/config.txt, which does exist in the archive.
  EXPECT_FALSE(Resources::Load("../outside/config"));
  // The name exists, but only as a prefab, so asking for text finds nothing.
  EXPECT_FALSE(Resources::Load("GameButtonPanel", AssetKind::Text));
}

TEST_F(BuiltinResourcesTest, OneNameWithTwoKindsIsChosenByKind) {
  EXPECT_EQ(Resources::Load("config", AssetKind::Text)->kind(), AssetKind::Text);
  EXPECT_EQ(Resources::Load("config", AssetKind::Prefab)->kind(), AssetKind::Prefab);
  // config.txt was added before config.prefab. Sorting by name would put the prefab first and
  // change this result.
  EXPECT_EQ(Resources::Load("config")->kind(), AssetKind::Text);  // first in archive order
}

TEST_F(BuiltinResourcesTest, ReleasedAssetIsReadAgainOnTheNextLoad) {
  auto table = Resources::Load("Text/string_en", AssetKind::Text);
  // Destroys the asset although table still points to it; the pointer keeps the object's memory,
  // so alive() can still be asked.
  Resources::UnloadAsset(table);
  EXPECT_FALSE(table->alive());
  auto again = Resources::Load<engine::TextAsset>("Text/string_en", AssetKind::Text);
  ASSERT_TRUE(again);
  // table is still held, so the new object cannot have received the same address by chance.
  EXPECT_NE(again, table);
  EXPECT_EQ(again->text(), R"([["OK","OK"]])");

  testsupport::LogCapture log;
  auto panel = Resources::Load("GameButtonPanel", AssetKind::Prefab);
  // A prefab is not an individual asset: the call is refused with a log message and the prefab
  // stays usable.
  Resources::UnloadAsset(panel);
  EXPECT_TRUE(panel->alive());
  EXPECT_TRUE(log.contains("UnloadAsset may only be used on individual assets"));
}

TEST_F(BuiltinResourcesTest, PathMayNameTheArchiveFileAndAMissingArchiveIsAnError) {
  // The setup has set the path but loaded nothing yet, so the first load below meets the missing
  // file.
  std::filesystem::rename(dir / engine::kBuiltinArchiveName, dir / "other.bundle");
  testsupport::LogCapture log;
  EXPECT_FALSE(Resources::Load("config"));
  EXPECT_TRUE(
      log.contains("Cannot read the built-in resources " + (dir / engine::kBuiltinArchiveName).string()));
  // The path now names the archive itself instead of its folder. No Reset follows, so the earlier
  // failure must not stick once the path changes.
  engine::Application::setBuiltinResourcesPath((dir / "other.bundle").string());
  EXPECT_TRUE(Resources::Load("config"));
}

}  // namespace
