/*
 * Checks a store that keeps each record as a file of its own in a private folder, apart from the
 * preference file. The tests write through ProtectedStore and then look at the disk directly for
 * permissions, stray copies and links. The fixture's temporary data folder holds both stores, so a
 * search of that folder covers all they write there.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/core/application.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/protected_store.h"
#include "prefs_persistent_folder.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using engine::ProtectedStore;

class ProtectedStoreTest : public PersistentFolderTest {
 protected:
  // Uses lstat so that a link would be described itself, not its target. The 07777 mask also keeps
  // the setuid, setgid and sticky bits, so an exact match requires them to be clear.
  static mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
  }
};

TEST_F(ProtectedStoreTest, RecordsAreWrittenReadReplacedAndDeleted) {
  EXPECT_FALSE(ProtectedStore::Get("credential").has_value());
  ASSERT_TRUE(ProtectedStore::Set("credential", "key-1;42"));
  EXPECT_EQ(ProtectedStore::Get("credential").value_or(""), "key-1;42");
  // The length is passed because a C string would end at the zero byte. The new value is also
  // shorter than the old one, so leftover bytes would show.
  ASSERT_TRUE(ProtectedStore::Set("credential", std::string("k\0y", 3)));
  EXPECT_EQ(ProtectedStore::Get("credential").value_or(""), std::string("k\0y", 3));
  EXPECT_TRUE(ProtectedStore::Delete("credential"));
  EXPECT_FALSE(ProtectedStore::Get("credential").has_value());
  EXPECT_TRUE(ProtectedStore::Delete("credential"));  // already gone
}

TEST_F(ProtectedStoreTest, FolderAndFilesArePrivateWhateverTheUmask) {
  // With a mask of 0 the system removes no permission bits, so the modes come from the store
  // alone. The mask belongs to the whole process and is put back before an ASSERT can leave the
  // test.
  mode_t oldMask = ::umask(0);
  bool written = ProtectedStore::Set("credential", "secret");
  ::umask(oldMask);
  ASSERT_TRUE(written);
  EXPECT_EQ(ModeOf(ProtectedStore::FolderPath()), 0700u);
  EXPECT_EQ(ModeOf(ProtectedStore::FolderPath() + "/credential"), 0600u);

  // A folder left too open (by an earlier build, say) is tightened on the next use.
  ::chmod(ProtectedStore::FolderPath().c_str(), 0755);
  ::chmod((ProtectedStore::FolderPath() + "/credential").c_str(), 0644);
  // The read itself tightens both modes, which the two checks after it rely on.
  EXPECT_EQ(ProtectedStore::Get("credential").value_or(""), "secret");
  EXPECT_EQ(ModeOf(ProtectedStore::FolderPath()), 0700u);
  EXPECT_EQ(ModeOf(ProtectedStore::FolderPath() + "/credential"), 0600u);
}

TEST_F(ProtectedStoreTest, SecretNeverReachesThePreferenceFileOrTheLog) {
  const std::string secret = "s3cr3t-credential-value";
  testsupport::LogCapture log;
  engine::PlayerPrefs::SetString("language", "en");
  ASSERT_TRUE(ProtectedStore::Set("credential", secret));
  ASSERT_TRUE(ProtectedStore::Get("credential").has_value());
  EXPECT_FALSE(ProtectedStore::Set("../escape", secret));  // refused, and logged without the value
  ASSERT_TRUE(engine::PlayerPrefs::Save());

  EXPECT_EQ(testsupport::ReadFile(dir_ / engine::kPlayerPrefsFileName).find(secret), std::string::npos);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path())) {
    if (!entry.is_regular_file()) continue;
    bool inProtectedFolder =
        entry.path().parent_path() == std::filesystem::path(ProtectedStore::FolderPath());
    // Holds in both directions: files directly in the protected folder must contain the secret,
    // and files elsewhere must not.
    EXPECT_EQ(testsupport::ReadFile(entry.path()).find(secret) != std::string::npos, inProtectedFolder)
        << entry.path();
  }
  for (const auto& line : log.messages()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
  // The refused name is the one error; the successful calls log none.
  EXPECT_EQ(log.messages(engine::LogType::Error).size(), 1u);
}

TEST_F(ProtectedStoreTest, NamesThatCouldLeaveTheFolderAreRefused) {
  testsupport::LogCapture log;
  // The last name needs its explicit length, as a C string would be cut to the valid-looking "a".
  // The others cover an empty name, path separators, leading dots, a "~tmp" ending and a length of
  // 65.
  const std::string names[] = {
      "", "../x", "a/b", ".hidden", "..", "x~tmp", std::string(65, 'a'), std::string("a\0b", 3)};
  for (const std::string& name : names) {
    EXPECT_FALSE(ProtectedStore::IsValidName(name)) << name;
    EXPECT_FALSE(ProtectedStore::Set(name, "v"));
    EXPECT_FALSE(ProtectedStore::Get(name).has_value());
    EXPECT_FALSE(ProtectedStore::Delete(name));
  }
  // From a folder directly under dir_, "../x" would land here.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "x"));
  EXPECT_TRUE(ProtectedStore::IsValidName("auth.record_v2-1"));
}

TEST_F(ProtectedStoreTest, ALinkInPlaceOfTheFolderIsNotFollowed) {
  testsupport::TempDir elsewhere;
  // Planted before the store is first used, while the path is still free; creating the link would
  // throw if the folder were already there.
  std::filesystem::create_directory_symlink(elsewhere.path(), ProtectedStore::FolderPath());
  testsupport::LogCapture log;
  EXPECT_FALSE(ProtectedStore::Set("credential", "secret"));
  EXPECT_FALSE(ProtectedStore::Get("credential").has_value());
  // Nothing was written through the link.
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
  EXPECT_TRUE(log.contains("not a private folder"));
}

}  // namespace
