// Localization tables from a real text bundle and from the built-in resources.
#include <filesystem>
#include <set>

#include "core/json_helper.h"
#include "core/localization_manager.h"
#include "platform/prefs/player_prefs.h"
#include "support/bundle_manager_fixture.h"
#include "support/temp_dir.h"

namespace bundletest {
namespace {

using engine::PlayerPrefs;

// Supplies tables from two sources, a catalogued bundle and the built-in archive. Tests write
// their tables through these helpers before asking for a string.
class Localization : public BundleManagerTest {
 protected:
  // A bundle "text" holding the given tables ("string_xx" -> JSON text).
  void BundleTables(const std::vector<std::pair<std::string, std::string>>& tables) {
    // The bundle is built with lower-case paths and the catalogue record with mixed-case ones for
    // the same assets. UseCatalogue comes last, once the bundle is written and its record is
    // added.
    testsupport::BundleBuilder bundle("text");
    std::vector<std::string> assets;
    for (const auto& [name, json] : tables) {
      bundle.Add("assets/hotres/text/" + name + ".txt", json);
      assets.push_back("Assets/HotRes/text/" + name + ".txt");
    }
    WriteLocal(bundle);
    catalogue->InternalAddAB(Record("text", assets));
    UseCatalogue();
  }
  void BuiltinTables(const std::vector<std::pair<std::string, std::string>>& tables) {
    testsupport::BundleBuilder builtin("builtin");
    for (const auto& [name, json] : tables) builtin.Add("resources/text/" + name + ".txt", json);
    builtin.WriteTo(dir / engine::kBuiltinArchiveName);
    // Resets the built-in resources after the new archive is on disk, so that the next load reads
    // this one.
    engine::Resources::Reset();
  }
};

TEST_F(Localization, LanguageIdsPickTheirTables) {
  EXPECT_EQ(LocalizationManager::GetLanguage(), 39);  // nothing stored
  EXPECT_EQ(LocalizationManager::GetTextResName(), "string_vi");
  struct Case {
    int stored;
    int id;
    const char* table;
  };
  // Stored 6 is turned into 40, while the other values keep their id. The ids 0 and 77 have no
  // table of their own and get the English one.
  const Case cases[] = {{1, 1, "string_ar"},   {6, 40, "string_zh_CN"}, {10, 10, "string_en"},
                        {22, 22, "string_jp"}, {41, 41, "string_tw"},   {0, 0, "string_en"},
                        {77, 77, "string_en"}};
  for (const auto& c : cases) {
    PlayerPrefs::SetInt("language", c.stored);
    EXPECT_EQ(LocalizationManager::GetLanguage(), c.id) << c.stored;
    EXPECT_EQ(LocalizationManager::GetTextResName(), c.table) << c.stored;
  }
  // The loop ended with 77 stored, so 6 is set again. Reading the language has a side effect: it
  // replaces the stored 6 with 40.
  PlayerPrefs::SetInt("language", 6);
  LocalizationManager::GetLanguage();
  EXPECT_EQ(PlayerPrefs::GetInt("language"), 40);  // written back
}

TEST_F(Localization, ArabicTableSwitchesRightToLeftAndEnglishIsTheFallback) {
  BundleTables({{"string_en", R"([["ok","OK"],["bye","Bye"]])"}, {"string_ar", R"([["ok","حسنا"]])"}});
  PlayerPrefs::SetInt("language", 1);
  EXPECT_EQ(LocalizationManager::GetString("ok"), "حسنا");
  EXPECT_TRUE(LocalizationManager::RightToLeft());
  // English stands in for a missing table, not for a missing key: "bye" exists in English, but the
  // Arabic table was found, so the result is empty.
  EXPECT_EQ(LocalizationManager::GetString("bye"), "");  // not in the Arabic table

  // Clear comes before the switch of language, so the next lookup loads a table afresh and also
  // sets the reading direction anew.
  LocalizationManager::Clear();
  PlayerPrefs::DeleteKey("language");  // Vietnamese, which the bundles lack
  EXPECT_EQ(LocalizationManager::GetString("ok"), "OK");
  EXPECT_EQ(LocalizationManager::GetString("bye"), "Bye");
  EXPECT_FALSE(LocalizationManager::RightToLeft());

  // The table asset was released; the bundle still serves it afresh.
  auto table = manager().GetAsset<engine::TextAsset>("string_en.txt", engine::AssetKind::Text);
  ASSERT_TRUE(table);
  EXPECT_TRUE(table->alive());
  EXPECT_EQ(table->text(), R"([["ok","OK"],["bye","Bye"]])");
}

TEST_F(Localization, BuiltInTablesServeBeforeTheBundlesWithoutEnglishFallback) {
  BuiltinTables(
      {{"string_ru", R"([["ok","Да"],["both","from built-in"]])"}, {"string_en", R"([["ok","OK"]])"}});
  BundleTables({{"string_ru", R"([["both","from bundle"]])"}});
  PlayerPrefs::SetInt("language", 30);
  // The first lookup loads the built-in table. GetString then loads the bundle's table over it,
  // and the built-in lookup afterwards returns the bundle's text too, so both methods read the
  // same merged entries.
  EXPECT_EQ(LocalizationManager::GetStringFromResource("ok"), "Да");
  EXPECT_EQ(LocalizationManager::GetString("both"), "from bundle");  // the later table wins
  EXPECT_EQ(LocalizationManager::GetStringFromResource("both"), "from bundle");

  LocalizationManager::Clear();
  // The archive does hold an English table, but the built-in lookup doesn't fall back to it, so
  // the text is empty.
  PlayerPrefs::SetInt("language", 39);  // no built-in "string_vi"
  EXPECT_EQ(LocalizationManager::GetStringFromResource("ok"), "");
}

TEST_F(Localization, WithoutABundleTableTheBuiltInOneIsUsed) {
  BuiltinTables({{"string_en", R"([["ok","OK"]])"}});
  UseCatalogue();
  PlayerPrefs::SetInt("language", 10);
  EXPECT_EQ(LocalizationManager::GetString("ok"), "OK");
  EXPECT_EQ(LocalizationManager::GetString("ok"), "OK");  // read once
}

TEST_F(Localization, TableTextsAreReadAsJson) {
  // The English text starts with a byte order mark, has brackets inside a quoted string and an
  // entry with a third element; none of these may disturb the pairs.
  BundleTables({{"string_en", "\xEF\xBB\xBF[[\"a\",\"[1] of [2]\"],[\"b\",\"x\",\"extra\"]]"},
                {"string_fr", R"([["a","un"],["short"],["c","never read"]])"},
                {"string_de", R"([["a","eins"], oops)"}});
  PlayerPrefs::SetInt("language", 10);
  EXPECT_EQ(LocalizationManager::GetString("a"), "[1] of [2]");
  EXPECT_EQ(LocalizationManager::GetString("b"), "x");

  testsupport::LogCapture log;
  LocalizationManager::Clear();
  // Reading stops at the malformed entry, counted from zero as 1. The pair before it is kept, and
  // "c" after it is never stored.
  PlayerPrefs::SetInt("language", 14);
  EXPECT_EQ(LocalizationManager::GetString("a"), "un");
  EXPECT_EQ(LocalizationManager::GetString("c"), "");
  EXPECT_TRUE(log.contains("Localization table string_fr: entry 1 is not a pair of strings"));

  LocalizationManager::Clear();
  // This text is not valid JSON as a whole, so even its well-formed first pair is not kept, and
  // the failure is logged once.
  PlayerPrefs::SetInt("language", 15);
  EXPECT_EQ(LocalizationManager::GetString("a"), "");
  EXPECT_EQ(log.count("JSON table \"string_de\" could not be read"), 1u);
}

// The sample content's tables, as the content builder takes them. A fresh install asks for the
// default language's table, in the bundles and built in (the rescue panels have no English
// fallback): each must be there and carry every key English has, or a box shows an empty text.
TEST(SampleTables, TheFreshInstallLanguageHasEveryEnglishKeyInTheBundlesAndBuiltIn) {
  // The name is derived from the default language constant, so the test follows if that default
  // changes.
  const std::string table = LocalizationManager::TableNameOf(LocalizationManager::kDefaultLanguage);
  const std::filesystem::path content = std::filesystem::path(TORVIK_SOURCE_DIR) / "content";
  // Collects the keys that have a non-empty text, so an empty translation shows up as a missing
  // key. An entry that is not a pair fails the test and is skipped instead of being indexed.
  auto keysOf = [](const std::filesystem::path& file) {
    std::set<std::string> keys;
    for (const auto& pair : TorvikHot::JsonHelper::GetJsonArrays<std::string>(testsupport::ReadFile(file),
                                                                              file.filename().string())) {
      EXPECT_EQ(pair.size(), 2u) << file;
      if (pair.size() == 2 && !pair[1].empty()) keys.insert(pair[0]);
    }
    return keys;
  };
  for (const char* folder : {"bundles/text/Text", "builtin/Text"}) {
    const auto english = keysOf(content / folder / "string_en.txt");
    // Two empty sets would compare equal, so an empty English table must stop the test before the
    // comparison.
    ASSERT_FALSE(english.empty()) << folder;
    ASSERT_TRUE(std::filesystem::exists(content / folder / (table + ".txt"))) << folder << "/" << table;
    // Set equality works both ways: a key that only the default language has fails as well.
    EXPECT_EQ(keysOf(content / folder / (table + ".txt")), english) << folder << "/" << table;
  }
}

}  // namespace
}  // namespace bundletest
