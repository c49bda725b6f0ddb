/*
 * Checks that preferences stay in memory until Save writes them to a file in the persistent data
 * folder, and that the same values come back from it. Unloading the store drops the memory copy,
 * so the next access reads the disk again; the tests use this as a restart. Because the fixture
 * points the store at a temporary folder, a test can also plant a damaged file or block a write
 * there.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <limits>
#include <thread>
#include <vector>

#include "platform/core/application.h"
#include "platform/prefs/player_prefs.h"
#include "prefs_persistent_folder.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using engine::PlayerPrefs;

// Restart throws away whatever was not saved, so a test has to Save before it can expect a value
// afterwards.
class PlayerPrefsTest : public PersistentFolderTest {
 protected:
  // What a new process would see.
  static void Restart() { PlayerPrefs::Unload(); }
};

TEST_F(PlayerPrefsTest, ValuesSurviveARestartOnlyOnceSaved) {
  PlayerPrefs::SetInt("MusicOn", 0);
  PlayerPrefs::SetFloat("volume", 0.1f);
  PlayerPrefs::SetString("language", "ar");
  Restart();
  EXPECT_FALSE(PlayerPrefs::HasKey("MusicOn"));  // never saved
  EXPECT_EQ(PlayerPrefs::GetInt("MusicOn", 1), 1);

  PlayerPrefs::SetInt("MusicOn", 0);
  PlayerPrefs::SetInt("min", std::numeric_limits<int>::min());
  PlayerPrefs::SetFloat("volume", 0.1f);
  PlayerPrefs::SetFloat("inf", std::numeric_limits<float>::infinity());
  // Tabs separate the fields, line breaks end a record and a backslash escapes, so each of them
  // would break the file if written raw. The \xFF byte is not valid UTF-8 and must come back
  // unchanged as well.
  const std::string awkward = "tab\tline\nbreak\r\\back \xE4\xB8\xAD \xFF";
  PlayerPrefs::SetString("language", "ar");
  PlayerPrefs::SetString("key with\ttab\nand line", awkward);
  PlayerPrefs::SetString("empty", "");
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(PlayerPrefs::FilePath(), (dir_ / engine::kPlayerPrefsFileName).string());

  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("MusicOn", 1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);  // bit-exact
  EXPECT_TRUE(std::isinf(PlayerPrefs::GetFloat("inf")));
  EXPECT_EQ(PlayerPrefs::GetString("language"), "ar");
  EXPECT_EQ(PlayerPrefs::GetString("key with\ttab\nand line"), awkward);
  EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
  // A stored empty string is a value, so the default is not used.
  EXPECT_EQ(PlayerPrefs::GetString("empty", "default"), "");
}

TEST_F(PlayerPrefsTest, ValueOfAnotherTypeReadsAsTheDefault) {
  PlayerPrefs::SetString("SSOIndex", "2");
  PlayerPrefs::SetInt("count", 3);
  PlayerPrefs::SetFloat("ratio", 0.5f);
  ASSERT_TRUE(PlayerPrefs::Save());
  Restart();
  // Reads never convert: the string "2" is not parsed, the int 3 is not widened to 3.0 and the
  // float 0.5 is not cut to 0. Each gives the caller's default.
  EXPECT_EQ(PlayerPrefs::GetInt("SSOIndex", 7), 7);
  EXPECT_EQ(PlayerPrefs::GetFloat("count", 1.5f), 1.5f);
  EXPECT_EQ(PlayerPrefs::GetString("ratio", "none"), "none");
  EXPECT_EQ(PlayerPrefs::GetInt("ratio", -1), -1);
  PlayerPrefs::SetInt("SSOIndex", 1);  // setting another type replaces the value
  EXPECT_EQ(PlayerPrefs::GetInt("SSOIndex"), 1);
  EXPECT_EQ(PlayerPrefs::GetString("SSOIndex", "gone"), "gone");
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAllPersistOnSave) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetInt("b", 2);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::DeleteKey("a");
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  // A deletion is like any other change and reaches the file only through Save.
  ASSERT_TRUE(PlayerPrefs::Save());
  Restart();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
  PlayerPrefs::DeleteAll();
  ASSERT_TRUE(PlayerPrefs::Save());
  Restart();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PlayerPrefsTest, FailedSaveLeavesTheOldFileAndReportsIt) {
  PlayerPrefs::SetString("FeedUrl", "old");
  ASSERT_TRUE(PlayerPrefs::Save());
  const std::string before = testsupport::ReadFile(dir_ / engine::kPlayerPrefsFileName);

  // A folder where the temporary file must go makes the write fail.
  std::filesystem::create_directory(dir_.str() + "/" + engine::kPlayerPrefsFileName + "~tmp");
  // Capturing starts after the good save, so the single error counted below belongs to the failed
  // one.
  testsupport::LogCapture log;
  PlayerPrefs::SetString("FeedUrl", "new");
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_EQ(testsupport::ReadFile(dir_ / engine::kPlayerPrefsFileName), before);
  EXPECT_EQ(log.messages(engine::LogType::Error).size(), 1u);
  // Until here memory still holds "new"; reloading shows that the file kept the old value.
  Restart();
  EXPECT_EQ(PlayerPrefs::GetString("FeedUrl"), "old");
}

TEST_F(PlayerPrefsTest, DamagedLinesAreSkippedAndTheRestIsKept) {
  // A record is a type letter, a key and a value split by tabs. Four are dropped: "five" is no
  // integer, x is no known type, "garbage" has no fields, and name ends in a lone backslash. The
  // ratio line after them must still load.
  testsupport::WriteFile(dir_ / engine::kPlayerPrefsFileName,
                         "# preferences v1\ni\tgood\t5\ni\tbad\tfive\nx\tunknown\t1\ngarbage\ns\tname\tok\\\n"
                         "f\tratio\t0.25\n");
  // Has to exist before the first read, since that read loads the file and logs the skipped count.
  testsupport::LogCapture log;
  EXPECT_EQ(PlayerPrefs::GetInt("good"), 5);
  EXPECT_FALSE(PlayerPrefs::HasKey("bad"));
  EXPECT_FALSE(PlayerPrefs::HasKey("name"));  // dangling escape
  EXPECT_EQ(PlayerPrefs::GetFloat("ratio"), 0.25f);
  EXPECT_TRUE(log.contains("skipped 4 unreadable entries"));
}

TEST_F(PlayerPrefsTest, FileIsPrivateAndCreatedWithItsFolder) {
  engine::Application::setPersistentDataPath(dir_.str() + "/not/yet");
  // Makes the store forget what belonged to the previous folder.
  PlayerPrefs::Unload();
  PlayerPrefs::SetInt("x", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  struct stat st {};
  ASSERT_EQ(::stat((dir_.str() + "/not/yet/" + engine::kPlayerPrefsFileName).c_str(), &st), 0);
  // The mask drops the file type bits; 0600 lets the owner alone read and write.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(std::filesystem::exists(dir_.str() + "/not/yet/" + engine::kPlayerPrefsFileName + "~tmp"));
}

TEST_F(PlayerPrefsTest, ConcurrentWritersAndSavesLoseNothing) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) {
        // Each thread writes its own keys, so no value depends on which thread comes last.
        PlayerPrefs::SetInt("k" + std::to_string(t) + "_" + std::to_string(i), i);
        // Saves at i = 0, 50, 100 and 150, so 16 saves in all overlap with the writes.
        if (i % 50 == 0) PlayerPrefs::Save();
      }
    });
  for (auto& th : threads) th.join();
  ASSERT_TRUE(PlayerPrefs::Save());
  Restart();
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 200; ++i)
      ASSERT_EQ(PlayerPrefs::GetInt("k" + std::to_string(t) + "_" + std::to_string(i), -1), i);
}

}  // namespace
