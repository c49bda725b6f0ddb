// Reading and creating the client's own files: whatever stands in a file's place, the read returns
// at once (a FIFO with no writer never blocks it), and what the client creates is private.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/assets/asset_bundle.h"
#include "platform/codec/digest.h"
#include "platform/core/file_access.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/protected_store.h"
#include "prefs_persistent_folder.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::FileRead;

// Uses lstat, so a link would report its own mode and not its target's. The mask drops the file
// type and keeps the permission, set-id and sticky bits. If lstat fails, the test is marked failed
// and the zeroed struct gives 0.
mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

struct ReadCase {
  const char* name;
  std::function<void(const fs::path&)> make;  // puts something at the path
  FileRead expected;
  const char* reason;  // part of the error text
};

class RegularFileReadTest : public ::testing::TestWithParam<ReadCase> {
 protected:
  testsupport::TempDir dir;
};

TEST_P(RegularFileReadTest, ReadsOnlyARegularFileAndNeverBlocks) {
  const fs::path path = dir / "file";
  GetParam().make(path);
  // The preset text shows whether a refused read leaves the caller's buffer alone.
  std::string bytes = "untouched", error;
  // The limit is 16 bytes: "bytes" fits with 5, while the TooLarge case writes 17, one over.
  EXPECT_EQ(engine::ReadRegularFile(path.string(), bytes, error, 16), GetParam().expected);
  // An empty reason is found at position 0 of any text, so the Regular and Missing cases put no
  // demand on the message.
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
  if (GetParam().expected == FileRead::kRead) EXPECT_EQ(bytes, "bytes");
  else EXPECT_EQ(bytes, "untouched");
}

// The Device case reaches /dev/zero through a link, so it also shows that the read follows links
// and judges the target. A read of that device would never meet an end of file, and a plain
// blocking open of the FIFO would wait for a writer, so both have to be turned away by file type.
INSTANTIATE_TEST_SUITE_P(
    FileAccess, RegularFileReadTest,
    ::testing::Values(ReadCase{"Regular", [](const fs::path& p) { testsupport::WriteFile(p, "bytes"); },
                               FileRead::kRead, ""},
                      ReadCase{"Missing", [](const fs::path&) {}, FileRead::kMissing, ""},
                      ReadCase{"Folder", [](const fs::path& p) { fs::create_directory(p); },
                               FileRead::kNotRegular, "a folder"},
                      ReadCase{"Fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
                               FileRead::kNotRegular, "a FIFO"},
                      ReadCase{"Device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
                               FileRead::kNotRegular, "a device"},
                      ReadCase{"TooLarge",
                               [](const fs::path& p) { testsupport::WriteFile(p, std::string(17, 'x')); },
                               FileRead::kTooLarge, "larger than 16 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileAccess, OpenWithoutFollowingLinksRefusesALink) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir / "target", "x");
  fs::create_symlink(dir / "target", dir / "link");
  // Starts as kRead so that the kFailed expected below can only have been set by the call.
  FileRead status = FileRead::kRead;
  std::string error;
  // The last argument says whether links are followed. With false the link is refused even though
  // its target is a regular file.
  EXPECT_LT(engine::OpenRegularFile((dir / "link").string(), status, error, false), 0);
  EXPECT_EQ(status, FileRead::kFailed);
  EXPECT_EQ(error, "a symbolic link");
  // The same link opens once following is allowed, and status goes back from kFailed to kRead. The
  // caller owns the descriptor and has to close it.
  int fd = engine::OpenRegularFile((dir / "link").string(), status, error, true);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(status, FileRead::kRead);
  ::close(fd);
}

TEST(FileAccess, CreatedFoldersAndFilesArePrivate) {
  testsupport::TempDir dir;
  fs::create_directory(dir / "shared");
  // Sets the mode explicitly because the mode from create_directory depends on the process umask.
  fs::permissions(dir / "shared", fs::perms(0755));
  std::string error;
  // Two missing levels are created in one call, and the trailing slash must not upset it.
  ASSERT_TRUE(engine::CreatePrivateFolders((dir / "shared" / "a" / "b/").string(), error)) << error;
  EXPECT_EQ(ModeOf(dir / "shared"), 0755u);  // an existing folder keeps its mode
  EXPECT_EQ(ModeOf(dir / "shared" / "a"), 0700u);
  EXPECT_EQ(ModeOf(dir / "shared" / "a" / "b"), 0700u);
  // Asking for a folder that already exists counts as success.
  ASSERT_TRUE(engine::CreatePrivateFolders((dir / "shared" / "a").string(), error));

  // The file exists beforehand with wider permissions and longer contents. Opening it must
  // therefore tighten the mode of an old file, not just of a new one, and truncate it: without
  // truncation "new" would be followed by the rest of the old text.
  testsupport::WriteFile(dir / "log", "old contents");
  fs::permissions(dir / "log", fs::perms(0644));
  std::FILE* file = engine::OpenPrivateFileForWriting((dir / "log").string(), error);
  ASSERT_NE(file, nullptr) << error;
  std::fputs("new", file);
  std::fclose(file);
  EXPECT_EQ(testsupport::ReadFile(dir / "log"), "new");
  EXPECT_EQ(ModeOf(dir / "log"), 0600u);

  // A regular file stands where a parent folder is needed, so nothing can be created below it.
  testsupport::WriteFile(dir / "in_the_way", "");
  EXPECT_FALSE(engine::CreatePrivateFolders((dir / "in_the_way" / "sub").string(), error));
  // Opening a FIFO for writing normally blocks until a reader appears; a null result without delay
  // is expected instead.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(engine::OpenPrivateFileForWriting((dir / "fifo").string(), error),
            nullptr);  // no reader: no wait
}

// Each reader of the data folder with a FIFO where its file should be: it returns at once with an
// error line and behaves as for a file it cannot use.
struct ReaderCase {
  const char* name;
  const char* file;  // relative to the persistent folder
  // Holds both the call and the check of its result; the test runs it once the FIFO and the log
  // capture are in place.
  std::function<void()> read;
  const char* logged;
};

// Adds only WithParamInterface, because PersistentFolderTest already brings the gtest base class
// and TestWithParam would bring a second one.
class FifoInPlaceTest : public PersistentFolderTest, public ::testing::WithParamInterface<ReaderCase> {};

TEST_P(FifoInPlaceTest, RefusedWithAnErrorLine) {
  const fs::path path = dir_ / GetParam().file;
  // Needed for names with a folder in them, such as "protected/credential"; mkfifo does not create
  // parents.
  fs::create_directories(path.parent_path());
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // Must be in place before read() runs, or the error lines would be missed.
  testsupport::LogCapture log;
  GetParam().read();
  // The first text identifies the reader that reported the failure, the second the cause shared by
  // all the cases.
  EXPECT_TRUE(log.contains(GetParam().logged));
  EXPECT_TRUE(log.contains("a FIFO, not a regular file"));
}

INSTANTIATE_TEST_SUITE_P(
    FileAccess, FifoInPlaceTest,
    ::testing::Values(
        ReaderCase{"Preferences", "playerprefs",
                   [] { EXPECT_EQ(engine::PlayerPrefs::GetString("key", "default"), "default"); },
                   "Preferences: cannot read"},
        ReaderCase{"ProtectedRecord", "protected/credential",
                   [] { EXPECT_FALSE(engine::ProtectedStore::Get("credential")); },
                   "Protected storage: read failed"},
        ReaderCase{"Bundle", "bundle",
                   [] {
                     // The path is put together when the lambda runs, not when the suite is
                     // registered, so it uses the folder in force during the test.
                     EXPECT_FALSE(engine::AssetBundle::LoadFromFile(
                         engine::Application::persistentDataPath() + "/bundle"));
                   },
                   "Failed to read data for the AssetBundle"},
        ReaderCase{"BundleDigest", "bundle",
                   [] {
                     EXPECT_EQ(engine::Md5HexOfFile(engine::Application::persistentDataPath() + "/bundle"),
                               "");
                   },
                   "MD5: cannot open"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
