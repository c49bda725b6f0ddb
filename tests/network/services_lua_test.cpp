// The analytics facade, the customer-support service and the blocking GET as scripts call them, in the script
// state bound with the game's export table.
#include <gtest/gtest.h>

#include "boot/export_table.h"
#include "network/aihelp_service.h"
#include "network/tracker.h"
#include "platform/services/sdk.h"
#include "platform/services/services.h"
#include "signon/loopback_http_server.h"
#include "support/lua_fixture.h"
#include "support/wait.h"

namespace {

using engine::services::Services;
namespace sdk = engine::services;

class ServicesLuaTest : public testsupport::LuaManagerFixture {
 protected:
  // The order matters. The export table is installed before Ready, and the Firebase check has to
  // pass before ClearCalls, which then throws away what the start-up itself recorded. A test can
  // therefore expect an empty call list, or read the first entry as its own.
  void SetUp() override {
    LuaManagerFixture::SetUp();
    BindCustom::Install();
    Ready({});
    Tracker_FA::InitFirebase();
    ASSERT_TRUE(Tracker_FA::SupportFirebase());
    Services::ClearCalls();
  }
  // The result is empty when the script fails, so EXPECT_FALSE(Run(...)) is the check for a script
  // error. The second argument names the chunk, and error messages carry it as "services_test:1:".
  std::optional<std::vector<engine::lua::LuaValue>> Run(const std::string& code) {
    return LuaManager::Instance().GetMainState()->DoString(code, "services_test");
  }
  // What AppsFlyer received, one "name params" per event.
  static std::vector<std::string> AppsFlyerEvents() {
    std::vector<std::string> out;
    // Argument 0 of a recorded event is its name and argument 1 its parameters, so the text of one
    // entry reads like: opened {"v":"shop"}.
    for (const auto& c : Services::Calls(sdk::kAppsFlyer, "SendEvent"))
      out.push_back(c.args[0].get<std::string>() + " " + c.args[1].dump());
    return out;
  }
};

TEST_F(ServicesLuaTest, ScriptEventsReachTheServices) {
  // A text list is read as alternating keys and values, so "a,1,b,2" becomes a=1 and b=2, and nil
  // gives an event without parameters. In the table case the number 12 arrives as the text "12",
  // and city comes before level although the script wrote level first.
  ASSERT_TRUE(Run(R"(
    Tracker.SetUserID("u-7")
    Tracker.PostAppsFlyerData("opened", "shop")
    Tracker.PostAppsFlyerData2("paired", "a,1,b,2")
    Tracker.PostAppsFlyerData2("none", nil)
    Tracker.PostAppsFlyerData3("mapped", {level = 12, city = "north"})
    Tracker.PostAppsFlyerRecharge("purchase", "price", "4.99"))"));
  EXPECT_EQ(AppsFlyerEvents(), (std::vector<std::string>{
                                   R"(opened {"v":"shop"})",
                                   R"(paired {"a":"1","b":"2"})",
                                   R"(none {})",
                                   R"(mapped {"city":"north","level":"12"})",
                                   R"(purchase {"price":"4.99"})",
                               }));
  EXPECT_EQ(Services::Calls(sdk::kFirebaseAnalytics, "SetUserId")[0].args, sdk::Value::array({"u-7"}));
}

TEST_F(ServicesLuaTest, AbsentServicesAnswerNothingAndBadMapsAreScriptErrors) {
  // IOSOver14 is read as a field, without a call. The three functions before it must neither raise
  // an error nor leave a record with a service.
  auto r = Run(R"(
    Tracker.TalkingDataPay("u", "o", 5, "USD", "card")
    Tracker.Kuaishou_Pay(1.5)
    Tracker.PopATTRequest()
    return Tracker.IOSOver14)");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->size(), 1u);
  EXPECT_EQ((*r)[0], engine::lua::LuaValue(false));
  EXPECT_TRUE(Services::Calls().empty());

  // The three refused forms are a table with integer keys, a table whose value is itself a table,
  // and a missing table.
  for (const char* call :
       {R"(Tracker.PostAppsFlyerData3("bad", {1, 2}))", R"(Tracker.PostAppsFlyerData3("bad", {k = {}}))",
        R"(Tracker.PostAppsFlyerData3("bad"))"}) {
    // Clearing first ties the message found below to this call and not to the one before it.
    capture.clear();
    EXPECT_FALSE(Run(call)) << call;
    EXPECT_TRUE(capture.contains("services_test:1:")) << call;
  }
  // No event was sent with part of a bad map: the arguments are refused before anything reaches
  // AppsFlyer.
  EXPECT_TRUE(AppsFlyerEvents().empty());
}

TEST_F(ServicesLuaTest, ScriptsReachTheSupportServiceThroughItsInstance) {
  auto r = Run(R"(
    local support = AIhelpService.Instance
    support:Initialize("KEY-1", "d.example", "app-1")
    support:ShowFAQs("", "uid-7", "", "", false, false)
    support:SetSDKLanguage("fr")
    support:CheckUnreadMessage()
    return support:GetUnReadCount(), support:GetVersion(), rawequal(support, AIhelpService.Instance))");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->size(), 3u);
  EXPECT_EQ((*r)[0], engine::lua::LuaValue(0));
  EXPECT_EQ((*r)[1], engine::lua::LuaValue("headless"));
  EXPECT_EQ((*r)[2], engine::lua::LuaValue(true));  // one object, pushed as the same instance
  std::vector<std::string> methods;
  for (const auto& c : Services::Calls(sdk::kAIHelp)) methods.push_back(c.method);
  // The list is compared whole and in order, so an extra call to the service fails the test as
  // well. GetUnReadCount adds no entry, because it answers from a count kept on this side.
  EXPECT_EQ(methods,
            (std::vector<std::string>{"EnableLogging", "Init", "UpdateUserInfo", "ShowAllFAQSections",
                                      "StartUnreadMessageCountPolling", "GetSDKVersion"}));
  // The service reports 4 by itself, and the getter then returns 4 where it returned 0 before.
  Services::Notify(sdk::kAIHelp, "UnreadMessageCount", 4);
  EXPECT_EQ((*Run("return AIhelpService.Instance:GetUnReadCount()"))[0], engine::lua::LuaValue(4));
  // A method called with '.' has no instance: an error at the script's line, nothing sent.
  Services::ClearCalls();
  capture.clear();
  // With '.' the first text takes the place of the instance, which is why the call is refused
  // before it reaches the service.
  EXPECT_FALSE(Run("AIhelpService.Instance.ShowFAQs('', 'u', '', '', false, false)"));
  EXPECT_TRUE(capture.contains("services_test:1:"));
  EXPECT_TRUE(Services::Calls(sdk::kAIHelp).empty());
}

TEST_F(ServicesLuaTest, ScriptGetReportsItsAnswerOnlyOnceFinished) {
  signon::LoopbackHttpServer http;
  http.server().Get("/text", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("body", "text/plain");
  });
  http.server().Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
  ASSERT_TRUE(http.Start());
  // The three requests are globals because the later chunks read them again. Calling the class and
  // calling New both create a request. The state is copied into "before" ahead of Start, so it
  // shows that a request counts as waiting even when it has not begun.
  ASSERT_TRUE(Run(
      "ok = MyHttpWebResponse('" + http.baseUrl() + "text')\n" + "missing = MyHttpWebResponse.New('" +
      http.baseUrl() + "missing')\n" + "notHttp = MyHttpWebResponse('ftp://127.0.0.1/x')\n" +
      "before = {ok.keepWaiting, ok.Success, ok.Result}\n" + "ok:Start() missing:Start() notHttp:Start()"));
  auto r = *Run("return before[1], before[2], before[3]");
  EXPECT_EQ(r, (std::vector<engine::lua::LuaValue>{true, false, ""}));
  // Lua's "or" gives false here only when all three requests have stopped waiting, so one
  // comparison covers them all.
  ASSERT_TRUE(testsupport::WaitFor([&] {
    return (*Run("return ok.keepWaiting or missing.keepWaiting or notHttp.keepWaiting"))[0] ==
           engine::lua::LuaValue(false);
  }));
  // The refused request still carries a text that mentions 404, and the address with another
  // scheme finishes as a failure instead of waiting for ever. Comparing find with nil turns a
  // position into a plain true or false.
  r = *Run(
      "return ok.Success, ok.Result, missing.Success, missing.Result:find('404') ~= nil, notHttp.Success");
  EXPECT_EQ(r, (std::vector<engine::lua::LuaValue>{true, "body", false, true, false}));
  http.Stop();
}

}  // namespace
