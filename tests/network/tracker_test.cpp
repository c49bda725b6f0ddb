/*
 * Tests the analytics facade against recording services. An event goes to AppsFlyer and, once the
 * Firebase dependency check has passed, to Firebase as well; the tests compare both copies in the
 * order they were received. Timed events use a clock that the test moves by hand, so their
 * durations are exact. Other tests cover the dependency check with its failures, the log lines,
 * the AdWords calls and the script object that starts the AppsFlyer SDK and receives its reports.
 */
#include "network/tracker.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/base_define.h"
#include "core/logger.h"
#include "core/runtime_data.h"
#include "network/appsflyer_object_script.h"
#include "platform/core/time.h"
#include "platform/services/sdk.h"
#include "support/debug_log_on.h"
#include "support/log_capture.h"
#include "support/singleton_reset.h"

namespace {

using engine::services::Services;
using engine::services::Value;
namespace sdk = engine::services;

class TrackerTest : public ::testing::Test {
 protected:
  // With manual time the clock moves only through AdvanceRealtime. TearDown resets it so that
  // later tests do not inherit a stopped clock.
  void SetUp() override {
    engine::Time::Reset();
    engine::Time::UseManualRealtime(true);
  }
  void TearDown() override { engine::Time::Reset(); }
  // An ASSERT that fails in here leaves only this helper and not the test that called it. The
  // calls are cleared last, so tests begin with an empty record.
  static void passDependencyCheck() {
    Tracker_FA::InitFirebase();
    ASSERT_TRUE(Tracker_FA::SupportFirebase());
    Services::ClearCalls();
  }
  // Every event as "service name params" in the order the services received them.
  static std::vector<std::string> events() {
    // SendEvent is the AppsFlyer call and LogEvent the Firebase one; calls of other kinds are left
    // out. The service name comes first in each entry, so a test also sees which of the two was
    // served first.
    std::vector<std::string> out;
    for (const auto& c : Services::Calls()) {
      if (c.method == "SendEvent" || c.method == "LogEvent")
        out.push_back(c.service + " " + c.args[0].get<std::string>() + " " + c.args[1].dump());
    }
    return out;
  }

  testsupport::SingletonReset fresh_;
};

TEST_F(TrackerTest, EventsReachBothServicesInOrderOnceSupported) {
  passDependencyCheck();
  Tracker::PostAppsFlyerData("GameFailed", "GameFailed");
  Tracker::PostAppsFlyerData2("SSOConnectFailed", "uid,7,deviceId,d-1");
  // The pairs are given as 2, 1 and expected as 1, 2: they are sent in the order of their keys.
  Tracker::PostAppsFlyerData3("SSOConnectError", {{"2", "timeout"}, {"1", "refused"}});
  // Firebase gets a currency added to a recharge, and AppsFlyer gets the price alone.
  Tracker::PostAppsFlyerRecharge("purchase", "price", "4.99");
  EXPECT_EQ(events(), (std::vector<std::string>{
                          R"(AppsFlyer GameFailed {"v":"GameFailed"})",
                          R"(Firebase.Analytics GameFailed [["v","GameFailed"]])",
                          R"(AppsFlyer SSOConnectFailed {"uid":"7","deviceId":"d-1"})",
                          R"(Firebase.Analytics SSOConnectFailed [["uid","7"],["deviceId","d-1"]])",
                          R"(AppsFlyer SSOConnectError {"1":"refused","2":"timeout"})",
                          R"(Firebase.Analytics SSOConnectError [["1","refused"],["2","timeout"]])",
                          R"(AppsFlyer purchase {"price":"4.99"})",
                          R"(Firebase.Analytics purchase [["price","4.99"],["currency","USD"]])",
                      }));
}

TEST_F(TrackerTest, PairListsDropTheOddTailAndAppsFlyerKeepsTheFirstValue) {
  passDependencyCheck();
  // Splits into a, 1 and b; b has no value and is dropped for both services.
  Tracker::PostAppsFlyerData2("e1", "a,1,b");
  // AppsFlyer takes an object, where a key can stand once, and the first value stays. Firebase
  // takes a list of pairs and receives both.
  Tracker::PostAppsFlyerData2("e2", "a,1,a,2");
  Tracker::PostAppsFlyerData2("e3", "");
  Tracker::PostAppsFlyerData2("e4", "single");
  Tracker::PostAppsFlyerData2("e5", std::nullopt);
  EXPECT_EQ(events(), (std::vector<std::string>{
                          R"(AppsFlyer e1 {"a":"1"})",
                          R"(Firebase.Analytics e1 [["a","1"]])",
                          R"(AppsFlyer e2 {"a":"1"})",
                          R"(Firebase.Analytics e2 [["a","1"],["a","2"]])",
                          R"(AppsFlyer e3 {})",
                          R"(Firebase.Analytics e3 [])",
                          R"(AppsFlyer e4 {})",
                          R"(Firebase.Analytics e4 [])",
                          R"(AppsFlyer e5 {})",
                          R"(Firebase.Analytics e5 [])",
                      }));
}

TEST_F(TrackerTest, TimedEventsMeasureFromTheLastOneAndBothServicesGetTheSameTime) {
  passDependencyCheck();
  // Makes the events below carry isFirst as "True".
  BaseDefine::SetFirstLoadGame(true);
  // The clock starts at 0 after the reset, so the first event reports 2.5. The next comes at 7.5
  // and reports 7.5 - 2.5 = 5, and the third follows without an advance and reports 0.
  engine::Time::AdvanceRealtime(2.5);
  Tracker::PostAppsFlyerDataTime("SSOConnectSuccess");
  engine::Time::AdvanceRealtime(5);
  Tracker::PostAppsFlyerDataTime("ResourceDownloadStart", "size,1024");
  Tracker::PostAppsFlyerDataTime("ResourceDownloadSuccess", "");
  // The two services get the same pairs in different order: AppsFlyer has time and isFirst ahead
  // of the caller's own pairs, Firebase has them after, with time last.
  EXPECT_EQ(
      events(),
      (std::vector<std::string>{
          R"(AppsFlyer SSOConnectSuccess {"time":"2.5","isFirst":"True"})",
          R"(Firebase.Analytics SSOConnectSuccess [["isFirst","True"],["time","2.5"]])",
          R"(AppsFlyer ResourceDownloadStart {"time":"5","isFirst":"True","size":"1024"})",
          R"(Firebase.Analytics ResourceDownloadStart [["size","1024"],["isFirst","True"],["time","5"]])",
          R"(AppsFlyer ResourceDownloadSuccess {"time":"0","isFirst":"True"})",
          R"(Firebase.Analytics ResourceDownloadSuccess [["isFirst","True"],["time","0"]])",
      }));
  // What is stored is the moment of the last timed event and not a duration, so it equals the
  // total of the advances.
  EXPECT_FLOAT_EQ(BaseDefine::AppsFlyerTrackingTime(), 7.5f);
}

TEST_F(TrackerTest, BeforeTheDependencyCheckOnlyAppsFlyerHears) {
  // Nothing is held back for later: the id and the event go to AppsFlyer at once and Firebase
  // records no call.
  Tracker::SetUserID("u1");
  Tracker::PostAppsFlyerData("ManifestNotMatch", "");
  EXPECT_TRUE(Services::Calls(sdk::kFirebaseAnalytics).empty());
  EXPECT_EQ(Services::Calls(sdk::kAppsFlyer, "SetCustomerUserId")[0].args, Value::array({"u1"}));
  EXPECT_EQ(Services::Calls(sdk::kAppsFlyer, "SendEvent").size(), 1u);
  EXPECT_EQ(Tracker_FA::FirebaseInstanceId(), "");

  // The helper also clears the record, so the first SetUserId found below is the one for u2.
  passDependencyCheck();
  Tracker::SetUserID("u2");
  EXPECT_EQ(Services::Calls(sdk::kFirebaseAnalytics, "SetUserId")[0].args, Value::array({"u2"}));
}

TEST_F(TrackerTest, DependencyCheckAnswersOnAnSdkThread) {
  // Holding the check keeps its answer open, so the state between InitFirebase and the reply can
  // be observed.
  Services::Hold(sdk::kFirebase, "CheckAndFixDependencies", true);
  Services::Program(sdk::kFirebaseAnalytics, "GetAnalyticsInstanceId", "inst-9");
  testsupport::LogCapture capture;
  Tracker_FA::InitFirebase();
  EXPECT_FALSE(Tracker_FA::SupportFirebase());
  // The answer comes from another thread and is joined at once. Support and the instance id are
  // both there afterwards, although the test drains no main-thread queue.
  std::thread([] { Services::Release(sdk::kFirebase, "CheckAndFixDependencies"); }).join();
  EXPECT_TRUE(Tracker_FA::SupportFirebase());
  EXPECT_EQ(Tracker_FA::FirebaseInstanceId(), "inst-9");
  // The whole log is compared, so the order is fixed too: the instance id is requested only after
  // the check was started.
  EXPECT_EQ(capture.messages(),
            (std::vector<std::string>{"Start ChecnDependencies", "Start GetAnalyticsInstanceIdAsync",
                                      "GetAnalyticsInstanceIdAsync finished FirebaseInstanceId=inst-9"}));
}

TEST_F(TrackerTest, FailedDependencyChecksLeaveFirebaseOff) {
  struct Case {
    // A null answer stands for a task that did not complete, and a text for the status that the
    // check reported.
    Value answer;
    std::string line;
  } cases[] = {
      {nullptr, "ChecnDependencies task not completed"},
      {"UnavailableUpdaterequired",
       "ChecnDependencies could not resolve all Firebase dependencies: UnavailableUpdaterequired"},
  };
  for (const auto& c : cases) {
    // Each round starts afresh, so the answer programmed for the previous case cannot decide this
    // one.
    Services::Reset();
    Services::Program(sdk::kFirebase, "CheckAndFixDependencies", c.answer);
    testsupport::LogCapture capture;
    Tracker_FA::InitFirebase();
    EXPECT_FALSE(Tracker_FA::SupportFirebase());
    EXPECT_TRUE(capture.contains(c.line)) << c.line;
    EXPECT_TRUE(Services::Calls(sdk::kFirebaseAnalytics).empty());
  }
  // Here the call itself throws. The exception is caught and logged as an error, and Firebase
  // stays off just as it does after a bad status.
  Services::ProgramFailure(sdk::kFirebase, "CheckAndFixDependencies", "no play services");
  testsupport::LogCapture capture;
  Tracker_FA::InitFirebase();
  EXPECT_FALSE(Tracker_FA::SupportFirebase());
  EXPECT_EQ(capture.messages(engine::LogType::Error),
            (std::vector<std::string>{"ChecnDependencies caught exception: \nno play services\n"}));
}

TEST_F(TrackerTest, AppsFlyerLinesGoThroughTheLogger) {
  // Keeps debug logging switched on for the length of the test, since these lines pass through the
  // logger.
  testsupport::DebugLogOn debugLog;
  testsupport::LogCapture capture;
  Tracker::PostAppsFlyerData("n", "v");
  Tracker::PostAppsFlyerData2("n2", "a,1");
  Tracker::PostAppsFlyerData3("n3", {{"k", "x"}});
  // The recharge line shows the key and the value, not the event name, so n4 does not appear in
  // the log.
  Tracker::PostAppsFlyerRecharge("n4", "key", "9");
  EXPECT_EQ(capture.messages(), (std::vector<std::string>{"AppFlyer n:v", "AppFlyer n2:a,1",
                                                          "AppFlyer n3:{ [k]=x, }", "AppFlyer key:9"}));
}

TEST_F(TrackerTest, AdWordsConversionsGoToTheAndroidClassAndErrorsReachTheCaller) {
  const char* cls = "der.aradurereri.googleplatform.GoogleAdWordsTracker";
  Tracker::PostAdwroksEventConversion("c1", "label", "1.0", 1);
  Tracker::PostAdworkdsRemarketConversion("c2", "x=1");
  // The last argument stays a number, unlike event parameters, which are sent as text.
  EXPECT_EQ(Services::Calls(cls, "sendEventConversion")[0].args, Value::array({"c1", "label", "1.0", 1}));
  EXPECT_EQ(Services::Calls(cls, "sendRemarketConversion")[0].args, Value::array({"c2", "x=1"}));
  EXPECT_TRUE(Services::Calls(sdk::kAppsFlyer).empty());
  Services::ProgramFailure(cls, "sendEventConversion", "boom");
  // A failure in the Android class passes through to the caller, whereas InitFirebase catches its
  // own.
  EXPECT_THROW(Tracker::PostAdwroksEventConversion("c1", "l", "v", 0), engine::services::ServiceError);
}

// A whole number has no decimal point, 0.1 does not show its binary remainder, and 1234.5678 is
// rounded to seven digits as 1234.568. Small values use an exponent of at least two digits, as in
// 1E-05.
TEST(TrackerDetailTest, FloatTextHasSevenSignificantDigits) {
  EXPECT_EQ(detail::FloatText(5.0f), "5");
  EXPECT_EQ(detail::FloatText(0.1f), "0.1");
  EXPECT_EQ(detail::FloatText(1234.5678f), "1234.568");
  EXPECT_EQ(detail::FloatText(1e-5f), "1E-05");
  EXPECT_FALSE(Tracker::IOSOver14());
  EXPECT_FALSE(SKAdNetworkHelper::IOSOver14());
}

}  // namespace

namespace {

TEST(AppsFlyerObjectScriptTest, StartsWithTheBuildIdentifiersAndReceivesConversionReports) {
  testsupport::SingletonReset fresh;
  // The loader ignores the name it is asked for and always returns these identifiers, which must
  // then turn up in the InitSDK call.
  RuntimeData::SetLoader([](std::string_view) {
    return std::optional<std::string>(R"({"_afDevKey":"DEV-KEY-5","_appleID":"id42"})");
  });
  testsupport::LogCapture capture;
  {
    AppsFlyerObjectScript script;
    script.Awake();
    // The first report arrives on another thread, the second on the thread of the test; both must
    // be recorded.
    std::thread([] {
      Services::Notify(sdk::kAppsFlyer, "onConversionDataSuccess", R"({"af_status":"Organic"})");
    }).join();
    Services::Notify(sdk::kAppsFlyer, "onAppOpenAttributionFailure", "no link");
    // After this the script no longer listens, so the notification that follows adds no Log entry
    // behind StopSDK.
    script.OnDestroy();
    Services::Notify(sdk::kAppsFlyer, "onConversionDataSuccess", "after destroy");
  }
  std::vector<std::string> seen;
  for (const auto& c : Services::Calls(sdk::kAppsFlyer)) seen.push_back(c.method + " " + c.args.dump());
  // The order matters here: the SDK is initialised and its debug mode set before it is started.
  // The argument list shows the object name that is registered with it.
  EXPECT_EQ(seen, (std::vector<std::string>{
                      R"(InitSDK ["DEV-KEY-5","id42","AppsFlyerObject"])",
                      R"(SetIsDebug [false])",
                      R"(StartSDK [])",
                      R"(Log ["didReceiveConversionData","{\"af_status\":\"Organic\"}"])",
                      R"(Log ["onAppOpenAttributionFailure","no link"])",
                      R"(StopSDK [true])",
                  }));
  // The conversion data outlives the script object, and the report sent after OnDestroy has not
  // overwritten it.
  EXPECT_EQ(AppsFlyerObjectScript::AFConversionData(), R"({"af_status":"Organic"})");
  // The key is passed to the SDK but must not be written to the log.
  EXPECT_FALSE(capture.contains("DEV-KEY-5"));
}

}  // namespace
