// The analytics facade as scripts call it, in the script state bound with the game's export table.
#include "network/tracker_lua.h"

#include <gtest/gtest.h>

#include "boot/export_table.h"
#include "network/tracker.h"
#include "platform/services/sdk.h"
#include "platform/services/services.h"
#include "support/lua_fixture.h"

namespace {

using engine::services::Services;
namespace sdk = engine::services;

class TrackerLuaTest : public testsupport::LuaManagerFixture {
 protected:
  // Brings Firebase up and then clears the record, so the calls made during start-up do not mix
  // with those of a test. Without the passed check the user id would not reach Firebase.
  void SetUp() override {
    LuaManagerFixture::SetUp();
    BindCustom::Install();
    Ready({});
    Tracker_FA::InitFirebase();
    ASSERT_TRUE(Tracker_FA::SupportFirebase());
    Services::ClearCalls();
  }
  // The chunk name given here is the one the error checks look for as "tracker_test:1:". An empty
  // result means the script failed.
  std::optional<std::vector<engine::lua::LuaValue>> Run(const std::string& code) {
    return LuaManager::Instance().GetMainState()->DoString(code, "tracker_test");
  }
  // What AppsFlyer received, one "name params" per event.
  static std::vector<std::string> AppsFlyerEvents() {
    std::vector<std::string> out;
    // Only AppsFlyer is listed; the copies that go to Firebase are left out.
    for (const auto& c : Services::Calls(sdk::kAppsFlyer, "SendEvent"))
      out.push_back(c.args[0].get<std::string>() + " " + c.args[1].dump());
    return out;
  }
};

TEST_F(TrackerLuaTest, ScriptEventsReachTheServices) {
  // Covers one value under the key "v", a comma list of keys and values, nil, a table and a
  // recharge. All values arrive as text, so 12 becomes "12" and the price stays "4.99".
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

TEST_F(TrackerLuaTest, AbsentServicesAnswerNothingAndBadMapsAreScriptErrors) {
  auto r = Run(R"(
    Tracker.TalkingDataPay("u", "o", 5, "USD", "card")
    Tracker.Kuaishou_Pay(1.5)
    Tracker.PopATTRequest()
    return Tracker.IOSOver14)");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->size(), 1u);
  EXPECT_EQ((*r)[0], engine::lua::LuaValue(false));
  // With no service named, this looks at the calls of all of them, and it relies on SetUp having
  // cleared the record.
  EXPECT_TRUE(Services::Calls().empty());

  // Integer keys, a nested table and a missing argument must each stop the script.
  for (const char* call :
       {R"(Tracker.PostAppsFlyerData3("bad", {1, 2}))", R"(Tracker.PostAppsFlyerData3("bad", {k = {}}))",
        R"(Tracker.PostAppsFlyerData3("bad"))"}) {
    // Keeps an earlier message from satisfying the check for this call.
    capture.clear();
    EXPECT_FALSE(Run(call)) << call;
    EXPECT_TRUE(capture.contains("tracker_test:1:")) << call;
  }
  // A refused call leaves no event behind, not even an empty one.
  EXPECT_TRUE(AppsFlyerEvents().empty());
}

}  // namespace
