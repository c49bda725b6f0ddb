/*
 * Checks the settings side of BaseDefine: rotation through sign-on and content server addresses,
 * the stored app version, feedback and offline addresses, the avatar folder and the file helpers.
 * Both address lists work with a current index that the Change calls advance and the URL getters
 * read. The sign-on list comes from the build configuration and its index can be saved, while the
 * content list arrives through SetCDNPath. Restart() separates what was saved from what was merely
 * held in memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "core/base_define_fixture.h"
#include "support/log_capture.h"

// With three addresses the index goes 0, 1, 2 and back to 0. One more change makes it 1, which is
// what gets saved and is found again after the restart.
TEST_F(BaseDefineTest, SignOnRotationStartsAtTheStoredIndexAndWraps) {
  EXPECT_EQ(BaseDefine::SSOLength(), 3);
  EXPECT_EQ(BaseDefine::SERVER_SSO_URL(), "https://sso-a");
  BaseDefine::ChangeSSOPath();
  BaseDefine::ChangeSSOPath();
  EXPECT_EQ(BaseDefine::SERVER_SSO_URL(), "https://sso-c");
  BaseDefine::ChangeSSOPath();
  EXPECT_EQ(BaseDefine::SSOUrlIndex(), 0);

  BaseDefine::ChangeSSOPath();
  testsupport::LogCapture capture;
  BaseDefine::SaveCurrentSSOIndex();
  EXPECT_TRUE(capture.contains("save index 1"));
  Restart();
  EXPECT_EQ(BaseDefine::SSOUrlIndex(), 1);
  EXPECT_EQ(BaseDefine::SERVER_SSO_URL(), "https://sso-b");
}

TEST_F(BaseDefineTest, StoredIndexBeyondTheListIsClampedNotWrapped) {
  engine::PlayerPrefs::SetInt("SSOIndex", 7);
  engine::PlayerPrefs::Save();
  Restart();
  EXPECT_EQ(BaseDefine::SSOUrlIndex(), 7);
  EXPECT_EQ(BaseDefine::SERVER_SSO_URL(), "https://sso-c");
  EXPECT_EQ(BaseDefine::SSOUrlIndex(), 2);
  Restart();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("SSOIndex"), 7);  // kept until the next save

  engine::PlayerPrefs::SetInt("SSOIndex", -4);
  // Resets BaseDefine alone. Restart() would also unload the preferences and lose the -4, which
  // was not saved.
  BaseDefine::ResetForTests();
  EXPECT_EQ(BaseDefine::SERVER_SSO_URL(), "https://sso-a");
}

TEST_F(BaseDefineTest, BuildWithoutSignOnAddressesFailsTheRead) {
  // The loader returns this member's value at the time it is called, so the record is changed
  // first and the configuration is then reset and given its loader again.
  runtimeRecord_ = R"({"_serverSSOUrls":[]})";
  RuntimeData::ResetForTests();
  RuntimeData::SetLoader([this](std::string_view) { return runtimeRecord_; });
  EXPECT_THROW(BaseDefine::SERVER_SSO_URL(), std::logic_error);
  // With no addresses there is nothing to take a remainder by, so the change must leave the index
  // at 0.
  BaseDefine::ChangeSSOPath();
  EXPECT_EQ(BaseDefine::SSOUrlIndex(), 0);
}

TEST_F(BaseDefineTest, ContentServerListDropsEmptyPartsAndRotates) {
  // Splitting at the semicolons gives four parts, two of them empty; the two addresses keep their
  // order. The getter then appends the platform's folder and a fixed one to the current address.
  BaseDefine::SetCDNPath("http://cdn-1/;;http://cdn-2/;");
  EXPECT_EQ(BaseDefine::server_CDN_URLs(), (std::vector<std::string>{"http://cdn-1/", "http://cdn-2/"}));
  EXPECT_EQ(BaseDefine::SERVER_CDN_URL(), "http://cdn-1/android/lz4_spinenew/");
  BaseDefine::ChangeCDNPath();
  EXPECT_EQ(BaseDefine::SERVER_CDN_URL(), "http://cdn-2/android/lz4_spinenew/");
  BaseDefine::ChangeCDNPath();
  EXPECT_EQ(BaseDefine::SERVER_CDN_URL(), "http://cdn-1/android/lz4_spinenew/");

  BaseDefine::ChangeCDNPath();
  BaseDefine::SetCDNPath(std::nullopt);  // an answer without a list keeps the last one
  EXPECT_EQ(BaseDefine::CdnUrlIndex(), 1);
  // The index was 1, which would lie beyond this list of one address, so a new list has to set it
  // back to 0.
  BaseDefine::SetCDNPath("http://cdn-3/");  // a new list starts at its first address
  EXPECT_EQ(BaseDefine::SERVER_CDN_URL(), "http://cdn-3/android/lz4_spinenew/");

  // The platform is looked up at each read, so changing it alters the address without a new list.
  engine::Application::setPlatform(engine::RuntimePlatform::LinuxPlayer);
  EXPECT_EQ(BaseDefine::SERVER_CDN_URL(), "http://cdn-3/webplayer/lz4_spinenew/");
  EXPECT_EQ(BaseDefine::GetServerPlatformType(), 2);
}

TEST_F(BaseDefineTest, EmptyContentServerListCountsAsNoList) {
  EXPECT_THROW(BaseDefine::SERVER_CDN_URL(), std::runtime_error);  // before any sign-on answer
  BaseDefine::ChangeCDNPath();
  for (const char* empty : {"", ";", ";;;"}) {
    SCOPED_TRACE(empty);
    // A usable list is set first so that the empty one is seen to replace it. That is the
    // difference from std::nullopt, which keeps the earlier list.
    BaseDefine::SetCDNPath("http://cdn-1/");
    BaseDefine::SetCDNPath(empty);
    EXPECT_TRUE(BaseDefine::server_CDN_URLs().empty());
    EXPECT_THROW(BaseDefine::SERVER_CDN_URL(), std::runtime_error);
    BaseDefine::ChangeCDNPath();  // must not divide or index into nothing
    EXPECT_EQ(BaseDefine::CdnUrlIndex(), 0);
  }
}

// With nothing stored the check reports no match. The update stores the build's version, "1.4.2"
// from the fixture's record, and the check after the restart compares against that stored value.
TEST_F(BaseDefineTest, AppVersionIsStoredOnceTheBuildChanges) {
  BaseDefine::CheckAppVersion();
  EXPECT_FALSE(BaseDefine::AppVersionMatching);
  BaseDefine::UpdateAppVersion();
  EXPECT_TRUE(BaseDefine::AppVersionMatching);
  Restart();
  BaseDefine::CheckAppVersion();
  EXPECT_TRUE(BaseDefine::AppVersionMatching);
  EXPECT_EQ(engine::PlayerPrefs::GetString(BaseDefine::AppVersionKey), "1.4.2");
}

TEST_F(BaseDefineTest, FeedbackAndOfflineAddresses) {
  EXPECT_EQ(BaseDefine::GetFeedUrl(), BaseDefine::feed_url);
  // An empty address is not saved, so the built-in one would go on being used.
  BaseDefine::SaveFeedUrl("");
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("FeedUrl"));
  BaseDefine::SaveFeedUrl("https://feed/form?");
  Restart();
  EXPECT_EQ(BaseDefine::GetFeedUrl(), "https://feed/form?");

  BaseDefine::OfflineNotifyUrl = "https://notice";
  EXPECT_EQ(BaseDefine::GetOfflineUrl(), "");  // no user id yet
  // Larger than 32 bits can hold (4294967295 at most), so the id has to stay 64 bits wide on its
  // way into the address.
  BaseDefine::UserId = 9000000001;
  EXPECT_EQ(BaseDefine::GetOfflineUrl(), "https://notice/getNoticeMsg?uid=9000000001");
  BaseDefine::OfflineNotifyUrl.clear();
  EXPECT_EQ(BaseDefine::GetOfflineUrl(), "");
}

// The first use of BaseDefine creates the folder, so its absence must be checked before any other
// call. The setters accept true on Android, yet the getters still answer false.
TEST_F(BaseDefineTest, FirstUseMakesTheAvatarFolderAndAttributionSwitchesStayOffOnAndroid) {
  EXPECT_FALSE(std::filesystem::exists(File("playericons")));
  BaseDefine::SetSkAdNetwork(true);
  BaseDefine::SetATT(true);
  EXPECT_TRUE(std::filesystem::is_directory(File("playericons")));
  EXPECT_FALSE(BaseDefine::SkAdNetwork());
  EXPECT_FALSE(BaseDefine::ATT());
  EXPECT_FALSE(BaseDefine::ATTAuthorized());
}

TEST_F(BaseDefineTest, FileHelpersFailQuietlyWithAnEmptyText) {
  testsupport::LogCapture capture;
  EXPECT_EQ(BaseDefine::LoadFromFile((File("missing.txt")).string()), "");
  BaseDefine::SaveToFile((File("no-folder") / "x.txt").string(), "text");
  // One exception from reading the missing file and one from writing into a folder that does not
  // exist; neither reaches the caller.
  EXPECT_EQ(capture.messages(engine::LogType::Exception).size(), 2u);
  // The explicit length keeps the zero byte and the "b" after it, so the round trip shows that the
  // content is not cut at a zero.
  BaseDefine::SaveToFile(File("x.txt").string(), std::string("a\0b", 3));
  EXPECT_EQ(BaseDefine::LoadFromFile(File("x.txt").string()), std::string("a\0b", 3));
}
