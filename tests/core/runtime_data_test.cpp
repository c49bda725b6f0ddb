/*
 * Checks how the build-time record is loaded, cached and replaced by defaults, using a loader
 * function in place of real resources. The first access asks the loader for the JSON text, and
 * later accessors read the same cached instance. That cache is static, so the fixture resets it
 * before and after each test, and a loader has to be set before the first access.
 */
#include "core/runtime_data.h"

#include <gtest/gtest.h>

#include "core/logger.h"
#include "support/debug_log_on.h"
#include "support/log_capture.h"

namespace {

class RuntimeDataTest : public ::testing::Test {
 protected:
  void SetUp() override { RuntimeData::ResetForTests(); }
  void TearDown() override { RuntimeData::ResetForTests(); }
};

TEST_F(RuntimeDataTest, WithoutARecordTheDefaultsHold) {
  EXPECT_EQ(RuntimeData::WiFiDownloadLimit(), 20480);
  EXPECT_EQ(RuntimeData::CellDownloadLimit(), 15360);
  EXPECT_EQ(RuntimeData::Version(), "");
  EXPECT_FALSE(RuntimeData::ReleaseBranch());
  EXPECT_TRUE(RuntimeData::ServerSSOUrls().empty());
}

TEST_F(RuntimeDataTest, LoadedOnceFromTheNamedResourceAndOmittedFieldsKeepDefaults) {
  int loads = 0;
  std::string asked;
  RuntimeData::SetLoader([&](std::string_view name) -> std::optional<std::string> {
    ++loads;
    // The name arrives as a view, so it is copied into a string that can be checked after the
    // call.
    asked = name;
    return R"({"_version":"1.4.2","_channel":"gp","_serverSSOUrls":["http://a/","http://b/"],
               "_aiHelperAppKey":"K","_releaseBranch":true,"_unknown":1})";
  });
  const RuntimeData* first = &RuntimeData::Instance();
  EXPECT_EQ(first, &RuntimeData::Instance());
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(asked, "RuntimeData");
  EXPECT_EQ(RuntimeData::Version(), "1.4.2");
  EXPECT_EQ(RuntimeData::Channel(), "gp");
  EXPECT_EQ(RuntimeData::ServerSSOUrls(), (std::vector<std::string>{"http://a/", "http://b/"}));
  EXPECT_EQ(RuntimeData::AIHelperAppKey(), "K");
  EXPECT_TRUE(RuntimeData::ReleaseBranch());
  EXPECT_EQ(RuntimeData::WiFiDownloadLimit(), 20480);
  EXPECT_EQ(RuntimeData::CellDownloadLimit(), 15360);
  // Counted again after the accessors above, to show that none of them triggers another load.
  EXPECT_EQ(loads, 1);
}

TEST_F(RuntimeDataTest, UnreadableRecordGivesDefaultsAndNoKeyReachesTheLog) {
  testsupport::DebugLogOn debugLog;
  const std::string key = "SECRET-AF-KEY-123";
  // In the first text the key itself is well formed and only the version has the wrong type. The
  // key must still come back empty, so one bad field discards the whole record instead of leaving
  // it half filled.
  for (const std::string& text : {R"({"_afDevKey":")" + key + R"(", "_version": 7})",  // wrong type
                                  R"({"_afDevKey":")" + key + R"(" oops)",             // not JSON
                                  R"(["_afDevKey",")" + key + R"("])"}) {              // not an object
    // Without this reset the record cached for the first text would answer for the other two.
    RuntimeData::ResetForTests();
    // A new capture for each text keeps the count below at exactly one message per failed load.
    testsupport::LogCapture capture;
    RuntimeData::SetLoader([&](std::string_view) { return std::optional<std::string>(text); });
    EXPECT_EQ(RuntimeData::AfDevKey(), "");
    EXPECT_EQ(RuntimeData::WiFiDownloadLimit(), 20480);
    EXPECT_EQ(capture.count("RuntimeData"), 1u);
    EXPECT_FALSE(capture.contains(key)) << text;
    // Looking for a fragment as well catches a message that quotes just the beginning of the key.
    EXPECT_FALSE(capture.contains("SECRET")) << text;
  }
}

}  // namespace
