/*
 * Checks how BaseDefine obtains, stores and guards the device identifier, the sign-on credential
 * with its user id, and the country. The tests set up sources (files in the fixture's folder,
 * preferences, the protected store, programmed Android calls), call the static getters, and then
 * look at what was returned, written and logged. BaseDefine and the preference store keep their
 * state in memory between calls, so a test has to call Restart() before a getter can show what
 * really reached the disk. The credential tests also search logs and files for the clear text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <functional>

#include "core/base_define_fixture.h"
#include "platform/prefs/protected_store.h"
#include "support/log_capture.h"

namespace {

using engine::services::Services;
constexpr const char* kDeviceUtils = "der.aradurereri.device.DeviceUtils";
// Searched for verbatim in log lines and in the preference file, so it has to be a text that
// nothing else would produce. It holds no semicolon, because the stored records put one between
// the credential and the user id.
constexpr const char* kSecret = "s3cr3t-credential-value";

}  // namespace

// The first start finds neither file nor preference, so the Android call supplies the identifier
// and both places receive it. The preference is read after Restart() to show that it was saved to
// disk and not just set in memory.
TEST_F(BaseDefineTest, DeviceIdFromTheAndroidSideIsSavedAtFirstStartAndReadBackAfter) {
  Services::Program(kDeviceUtils, "GetDeviceID", "android-device-7");
  testsupport::LogCapture capture;
  EXPECT_EQ(BaseDefine::GetDeviceId(), "android-device-7");
  EXPECT_EQ(testsupport::ReadFile(File("dvid.bin")), "android-device-7");
  Restart();
  EXPECT_EQ(engine::PlayerPrefs::GetString("DeviceId"), "android-device-7");

  // Second start: the file answers; nothing is asked or written.
  Services::ClearCalls();
  std::filesystem::remove(File("dvid.bin"));
  // The file now differs from the preference, which still holds "android-device-7", so the
  // returned value tells which of the two answered.
  testsupport::WriteFile(File("dvid.bin"), "from-file");
  const auto prefsBefore = PrefsFileText();
  capture.clear();
  EXPECT_EQ(BaseDefine::GetDeviceId(), "from-file");
  EXPECT_EQ(BaseDefine::GetDeviceId(), "from-file");
  EXPECT_TRUE(capture.contains("Read DID from-file"));
  EXPECT_EQ(capture.count("Read DID"), 1u);  // cached after the first read
  EXPECT_TRUE(Services::Calls(kDeviceUtils).empty());
  EXPECT_EQ(PrefsFileText(), prefsBefore);
  // The file wins without being copied over the preference; the two may go on holding different
  // identifiers.
  EXPECT_EQ(engine::PlayerPrefs::GetString("DeviceId"), "android-device-7");
}

// An empty file is treated differently from the unusable ones further down: the preference
// answers, but the file stays empty instead of being replaced. The preference needs no Save()
// here, since nothing unloads the store before the read.
TEST_F(BaseDefineTest, EmptyDeviceIdFileFallsBackToThePreference) {
  testsupport::WriteFile(File("dvid.bin"), "");
  engine::PlayerPrefs::SetString("DeviceId", "from-prefs");
  EXPECT_EQ(BaseDefine::GetDeviceId(), "from-prefs");
  EXPECT_EQ(testsupport::ReadFile(File("dvid.bin")), "");  // nothing is written
  EXPECT_TRUE(Services::Calls(kDeviceUtils).empty());
}

// Something other than an identifier in "dvid.bin" is replaced with one warning, as a missing
// file is: by the preference's identifier, else a new one. The file is private to the user.
struct BadDeviceFile {
  // Becomes the suffix of the generated test's name, so it may hold only letters, digits and
  // underscores and must differ from row to row.
  const char* name;
  // Receives the path of "dvid.bin" and leaves the unusable thing there; nothing exists at that
  // path beforehand.
  std::function<void(const std::filesystem::path&)> make;
  // True when the preference holds the replacement identifier, false when the Android call has to
  // supply it.
  bool withPreference;
};

class BadDeviceFileTest : public BaseDefineTest, public ::testing::WithParamInterface<BadDeviceFile> {};

// Runs once per row. After the replacement a restart reads the file again without a warning, which
// shows that the new content is accepted as an identifier and the repair is not repeated at every
// start.
TEST_P(BadDeviceFileTest, IsReplacedWithOneWarning) {
  GetParam().make(File("dvid.bin"));
  if (GetParam().withPreference) engine::PlayerPrefs::SetString("DeviceId", "from-prefs");
  else Services::Program(kDeviceUtils, "GetDeviceID", "android-device-7");
  testsupport::LogCapture capture;
  const std::string expected = GetParam().withPreference ? "from-prefs" : "android-device-7";
  EXPECT_EQ(BaseDefine::GetDeviceId(), expected);
  EXPECT_EQ(capture.count("dvid.bin is replaced"), 1u);
  EXPECT_EQ(testsupport::ReadFile(File("dvid.bin")), expected);
  // Compares the whole mode, so a bit for group or others fails the test just as a missing owner
  // bit would.
  EXPECT_EQ(std::filesystem::status(File("dvid.bin")).permissions(), std::filesystem::perms(0600));
  Restart();
  capture.clear();
  EXPECT_EQ(BaseDefine::GetDeviceId(), expected);
  EXPECT_TRUE(capture.contains("Read DID " + expected));
  EXPECT_FALSE(capture.contains("replaced"));
}

// The length 7 in the first row is needed because the text holds a zero byte: without it the
// string would end after three bytes. The folder and the FIFO cannot be overwritten like a regular
// file, and a plain blocking open of a FIFO without a writer would hang the test, so the kind of
// file matters before its content does.
INSTANTIATE_TEST_SUITE_P(
    DeviceId, BadDeviceFileTest,
    ::testing::Values(
        BadDeviceFile{
            "RandomBytes",
            [](const auto& p) { testsupport::WriteFile(p, std::string("\x9c\x01\xff\x00zz\n", 7)); }, false},
        BadDeviceFile{"OverTheSizeOfAnIdentity",
                      [](const auto& p) { testsupport::WriteFile(p, std::string(4096, 'a')); }, true},
        BadDeviceFile{"Folder", [](const auto& p) { std::filesystem::create_directory(p); }, false},
        BadDeviceFile{"Fifo", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// No Android identifier is programmed here, so one is generated. Its form is 32 lower-case
// hexadecimal digits in groups of 8, 4, 4, 4 and 12, which with four dashes makes 36 characters.
TEST_F(BaseDefineTest, WithoutAnAndroidIdentifierAGuidIsMadeLoggedAndSaved) {
  testsupport::LogCapture capture;
  const std::string id = BaseDefine::GetDeviceId();
  ASSERT_EQ(id.size(), 36u);
  for (std::size_t i = 0; i < id.size(); ++i) {
    // The dashes follow from the group lengths: 8, then 8+1+4 = 13, 13+1+4 = 18 and 18+1+4 = 23.
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    EXPECT_TRUE(dash ? id[i] == '-'
                     : std::isxdigit(static_cast<unsigned char>(id[i])) && !std::isupper(id[i]))
        << id;
  }
  EXPECT_TRUE(capture.contains("Create DID " + id));
  EXPECT_EQ(testsupport::ReadFile(File("dvid.bin")), id);
  Restart();
  EXPECT_EQ(engine::PlayerPrefs::GetString("DeviceId"), id);
  EXPECT_EQ(BaseDefine::GetDeviceId(), id);
}

// A call that fails is not the same as a call without an identifier: the exception passes through
// and no GUID is made in its place. Neither the file nor the preference may be left behind, or a
// later start would take it for the real identifier.
TEST_F(BaseDefineTest, FailingAndroidCallReachesTheCallerAndSavesNothing) {
  Services::ProgramFailure(kDeviceUtils, "GetDeviceID", "no device service");
  EXPECT_THROW(BaseDefine::GetDeviceId(), engine::services::ServiceError);
  EXPECT_FALSE(std::filesystem::exists(File("dvid.bin")));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("DeviceId"));
}

TEST_F(BaseDefineTest, CredentialIsKeptInProtectedStorageOnly) {
  testsupport::LogCapture capture;
  EXPECT_EQ(BaseDefine::GetAuthKey(), "");
  EXPECT_EQ(BaseDefine::GetUserId(), "0");

  BaseDefine::SaveAuthKey("", 5);  // an empty credential changes nothing
  EXPECT_EQ(BaseDefine::UserId, 0);
  EXPECT_FALSE(engine::ProtectedStore::Get(BaseDefine::CREDENTIAL_ENTRY));

  BaseDefine::SaveAuthKey(kSecret, 42);
  EXPECT_EQ(BaseDefine::UserId, 42);
  // The stored record is the credential, a semicolon and the user id, here
  // "s3cr3t-credential-value;42".
  EXPECT_EQ(engine::ProtectedStore::Get(BaseDefine::CREDENTIAL_ENTRY), std::string(kSecret) + ";42");
  // Drops the values held in memory, so the next two reads have to come from the protected record.
  Restart();
  EXPECT_EQ(BaseDefine::GetAuthKey(), kSecret);
  EXPECT_EQ(BaseDefine::GetUserId(), "42");
  BaseDefine::UserId = 77;  // the sign-on answer's id wins over the stored one
  EXPECT_EQ(BaseDefine::GetUserId(), "77");

  EXPECT_FALSE(capture.contains(kSecret));
  EXPECT_EQ(PrefsFileText().find(kSecret), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(File("uvid.bin")));
}

// Each row puts old clear copies in place, reads once, and expects the credential back with both
// clear copies gone. A credential in the preference wins over the one in the file, while the user
// id is taken from the file alone: "s3cr3t-credential-value;13" as a preference gives no user id.
// Empty parts are skipped, so "older-key;;42;" still gives user id 42.
TEST_F(BaseDefineTest, ClearCredentialOfEarlierInstallationsMovesAtFirstRead) {
  struct Case {
    const char* name;
    const char* pref;  // nullptr: no preference
    const char* file;  // nullptr: no file
    std::string authKey, userId;
  } cases[] = {
      {"file only", nullptr, "s3cr3t-credential-value;42", kSecret, "42"},
      {"preference only (its user id does not count)", "s3cr3t-credential-value;13", nullptr, kSecret, ""},
      {"preference credential, file user id", "s3cr3t-credential-value", "older-key;;42;", kSecret, "42"},
      {"empty preference, file", "", ";s3cr3t-credential-value;42", kSecret, "42"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the record moved by the previous row would answer and the old copies of this
    // row would not be needed.
    engine::ProtectedStore::Delete(BaseDefine::CREDENTIAL_ENTRY);
    std::filesystem::remove(File("uvid.bin"));
    Restart();
    if (c.pref) {
      engine::PlayerPrefs::SetString("AuthKey", c.pref);
      // Restart() unloads the preference store, so a value that was not saved would be lost before
      // the read under test.
      engine::PlayerPrefs::Save();
    }
    if (c.file) testsupport::WriteFile(File("uvid.bin"), c.file);
    Restart();

    testsupport::LogCapture capture;
    EXPECT_EQ(BaseDefine::GetAuthKey(), c.authKey);
    EXPECT_FALSE(std::filesystem::exists(File("uvid.bin")));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("AuthKey"));
    EXPECT_EQ(PrefsFileText().find(kSecret), std::string::npos);
    EXPECT_EQ(BaseDefine::GetUserId(), c.userId);
    EXPECT_FALSE(capture.contains(kSecret));
    EXPECT_FALSE(testsupport::ReadFile(File("_LOG.log")).find(kSecret) != std::string::npos);

    Restart();  // the moved record serves the next start
    EXPECT_EQ(BaseDefine::GetAuthKey(), c.authKey);
  }
}

// A regular file named "protected" occupies the place of the store's folder, so the store cannot
// write its record. The read must still return the credential from "uvid.bin" and keep that file,
// since it is the last copy; the failure is logged as an error without the credential in it.
TEST_F(BaseDefineTest, CredentialThatCannotBeMovedStaysWhereItWasAndIsNotLogged) {
  testsupport::WriteFile(File("uvid.bin"), std::string(kSecret) + ";42");
  testsupport::WriteFile(File("protected"), "a file where the private folder belongs");
  testsupport::LogCapture capture;
  EXPECT_EQ(BaseDefine::GetAuthKey(), kSecret);
  EXPECT_EQ(BaseDefine::GetUserId(), "42");
  EXPECT_TRUE(std::filesystem::exists(File("uvid.bin")));
  EXPECT_FALSE(capture.messages(engine::LogType::Error).empty());
  EXPECT_FALSE(capture.contains(kSecret));

  BaseDefine::SaveAuthKey("new-s3cr3t", 43);  // refused too: the old copy is not deleted
  EXPECT_TRUE(std::filesystem::exists(File("uvid.bin")));
  EXPECT_FALSE(capture.contains("new-s3cr3t"));
}

TEST_F(BaseDefineTest, SavingACredentialRemovesClearCopiesLeftBehind) {
  engine::PlayerPrefs::SetString("AuthKey", "old");
  engine::PlayerPrefs::Save();
  testsupport::WriteFile(File("uvid.bin"), "old;1");
  BaseDefine::SaveAuthKey(kSecret, 42);
  EXPECT_FALSE(std::filesystem::exists(File("uvid.bin")));
  // Reads the preferences from disk again, so the check shows that the removal of "AuthKey" was
  // saved too.
  Restart();
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("AuthKey"));
  EXPECT_EQ(BaseDefine::GetAuthKey(), kSecret);
}

// The second answer comes without a restart, so the country is asked for on each of the two calls
// and not cached. A failing call gives "US" here, whereas a failing GetDeviceID throws.
TEST_F(BaseDefineTest, CountryComesFromTheAndroidSideOrIsUS) {
  Services::Program(kDeviceUtils, "GetCountry", "BR");
  EXPECT_EQ(BaseDefine::GetCountry(), "BR");
  Services::ProgramFailure(kDeviceUtils, "GetCountry", "broken");
  EXPECT_EQ(BaseDefine::GetCountry(), "US");
}
