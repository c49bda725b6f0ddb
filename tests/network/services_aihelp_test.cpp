/*
 * Checks AIhelpService through the calls it makes to a recorded SDK, whose answers, failures and
 * notifications the tests program themselves. Both the service and the Services record are shared
 * by the whole process, so the fixture resets them before and after each test; otherwise an
 * earlier initialisation or call would show up in the next one.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/logger.h"
#include "network/aihelp_service.h"
#include "platform/services/sdk.h"
#include "support/debug_log_on.h"
#include "support/log_capture.h"

namespace {

using engine::services::Services;
using engine::services::Value;
namespace sdk = engine::services;

class AIhelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AIhelpService::ResetForTests();
    Services::Reset();
  }
  void TearDown() override {
    AIhelpService::ResetForTests();
    Services::Reset();
  }
};

TEST_F(AIhelpTest, InitialisesOnceWithLoggingOffAndNeverLogsTheKey) {
  testsupport::DebugLogOn debugLog;
  testsupport::LogCapture capture;
  auto& s = AIhelpService::Instance();
  EXPECT_EQ(&s, &AIhelpService::Instance());
  s.Initialize("SUPPORT-KEY-1", "d.example", "app-1");
  s.Initialize("OTHER-KEY", "other", "app-2");
  auto calls = Services::Calls(sdk::kAIHelp);
  // The second Initialize adds no calls, and its different key is ignored. Logging is turned off
  // before Init, so the order of the two calls matters.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].method, "EnableLogging");
  EXPECT_EQ(calls[0].args, Value::array({false}));
  EXPECT_EQ(calls[1].method, "Init");
  EXPECT_EQ(calls[1].args, Value::array({"SUPPORT-KEY-1", "d.example", "app-1", ""}));
  EXPECT_FALSE(capture.contains("SUPPORT-KEY-1"));
}

TEST_F(AIhelpTest, FailedInitialisationReachesTheCallerAndMayBeRetried) {
  Services::ProgramFailure(sdk::kAIHelp, "Init", "bad domain");
  EXPECT_THROW(AIhelpService::Instance().Initialize("k", "d", "a"), engine::services::ServiceError);
  // Replaces the programmed failure with a success. The failed attempt must not mark the service
  // as initialised, or the retry would be skipped and Init counted once.
  Services::Program(sdk::kAIHelp, "Init", nullptr);
  AIhelpService::Instance().Initialize("k", "d", "a");
  EXPECT_EQ(Services::Calls(sdk::kAIHelp, "Init").size(), 2u);
}

TEST_F(AIhelpTest, FaqViewPassesTheUserAndAlwaysOffersConversation) {
  AIhelpService::Instance().ShowFAQs("", "uid-7", "", "", false, false);
  auto calls = Services::Calls(sdk::kAIHelp);
  ASSERT_EQ(calls.size(), 2u);
  // Comparing the dumped text pins the key order as well as the values. The user details go out
  // before the view is opened.
  EXPECT_EQ(calls[0].args[0].dump(), R"({"userId":"uid-7","userName":"","serverId":"","userTags":""})");
  EXPECT_EQ(calls[1].method, "ShowAllFAQSections");
  EXPECT_EQ(calls[1].args[0].dump(),
            R"({"showConversationAlways":true,"botSupport":true,"alwaysShowHumanSupportInBot":true})");
}

TEST_F(AIhelpTest, UnreadCountFollowsTheSdkReports) {
  auto& s = AIhelpService::Instance();
  EXPECT_EQ(s.GetUnReadCount(), 0);
  s.CheckUnreadMessage();
  s.CheckUnreadMessage();
  EXPECT_EQ(Services::Calls(sdk::kAIHelp, "StartUnreadMessageCountPolling").size(), 1u);
  // The report arrives on another thread; joining it first makes the count certain to be set
  // before it is read.
  std::thread([] { Services::Notify(sdk::kAIHelp, "UnreadMessageCount", 3); }).join();
  EXPECT_EQ(s.GetUnReadCount(), 3);
  // A report replaces the count instead of adding to it: 3 followed by 0 reads 0.
  Services::Notify(sdk::kAIHelp, "UnreadMessageCount", 0);
  EXPECT_EQ(s.GetUnReadCount(), 0);
  EXPECT_EQ(s.GetVersion(), "headless");
}

}  // namespace
