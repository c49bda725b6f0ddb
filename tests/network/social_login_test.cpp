// Social log-in as scripts use it, against the recording SDKs: Facebook log-in, invite and share
// answers, Play Games configured once, VK answered through its message object, and the
// platforms that are not there.
#include <gtest/gtest.h>

#include <thread>

#include "boot/export_table.h"
#include "network/social_network_connector.h"
#include "platform/core/main_thread.h"
#include "platform/scene/game_object.h"
#include "platform/services/android.h"
#include "platform/services/sdk.h"
#include "platform/services/services.h"
#include "support/frame_driver.h"
#include "support/lua_fixture.h"

namespace {

using engine::lua::LuaValue;
using engine::services::Services;
using engine::services::Value;
namespace sdk = engine::services;
// The recording services file calls to a Java class under its full name, so this serves as the
// service name in the VK test.
constexpr const char* kVKBridge = "der.aradurereri.vk.VKBridge";

class SocialLoginTest : public testsupport::LuaManagerFixture {
 protected:
  // Defines a script helper that makes callbacks: answer("a") returns a function that appends "a="
  // and its text to the global list "answers". Tests empty that list between steps by assigning a
  // new table.
  void SetUp() override {
    LuaManagerFixture::SetUp();
    BindCustom::Install();
    Ready({});
    ASSERT_TRUE(Run(R"(
      answers = {}
      function answer(tag) return function(text) answers[#answers + 1] = tag .. "=" .. text end end)"));
  }
  // Empty when the script raises an error, which also covers a failed assert inside the script.
  std::optional<std::vector<LuaValue>> Run(const std::string& code) {
    return LuaManager::Instance().GetMainState()->DoString(code, "social_test");
  }
  // Drains the main thread first, because an answer given on an SDK thread reaches its callback
  // only there. The result is the list joined with spaces in order of arrival, or "?" when the
  // script fails or returns no text, which matches none of the expected answers.
  std::string Answers() {
    engine::MainThread::Drain();
    auto r = Run("return table.concat(answers, ' ')");
    return r && !r->empty() && (*r)[0].As<std::string>() ? *(*r)[0].As<std::string>() : "?";
  }
  testsupport::FrameDriver frames;
};

TEST_F(SocialLoginTest, FacebookLogInAnswersTheUserIdOrEmpty) {
  // Already logged in: at once, without a dialog.
  Services::Program(sdk::kFacebook, "IsInitialized", true);
  Services::Program(sdk::kFacebook, "IsLoggedIn", true);
  Services::Program(sdk::kFacebook, "AccessTokenUserId", "fb-1");
  ASSERT_TRUE(Run(R"(SocialNetworkConnector.LoginFacebook(answer("a")))"));
  EXPECT_EQ(Answers(), "a=fb-1");
  EXPECT_TRUE(Services::Calls(sdk::kFacebook, "LogInWithReadPermissions").empty());

  // Two requests before the first answers: both answers go to the second callback.
  Services::Program(sdk::kFacebook, "IsLoggedIn", false);
  // Holding the call keeps the first log-in open, so the second request arrives while it is still
  // pending.
  Services::Hold(sdk::kFacebook, "LogInWithReadPermissions", true);
  ASSERT_TRUE(Run(R"(answers = {}
    SocialNetworkConnector.LoginFacebook(answer("first"))
    SocialNetworkConnector.LoginFacebook(answer("second")))"));
  // The double brackets are intended: the call has one argument, and that argument is a list of
  // permissions.
  EXPECT_EQ(Services::Calls(sdk::kFacebook, "LogInWithReadPermissions")[0].args,
            Value::parse(R"([["public_profile"]])"));
  // Each Release answers one held call, the first with a user and the second with an error. An
  // error gives an empty text, hence "second=fb-2 second=". The thread is joined before Answers
  // drains, so both answers are waiting by then.
  std::thread sdkThread([] {
    Services::Release(sdk::kFacebook, "LogInWithReadPermissions",
                      Value{{"userId", "fb-2"}, {"rawResult", "tok"}});
    Services::Release(sdk::kFacebook, "LogInWithReadPermissions", Value{{"error", "denied"}});
  });
  sdkThread.join();
  EXPECT_EQ(Answers(), "second=fb-2 second=");
  // The raw result of the log-in must not show up in the log.
  EXPECT_FALSE(capture.contains("tok"));

  // The SDK fails to initialise: "".
  Services::Program(sdk::kFacebook, "IsInitialized", false);
  // Lifts the hold from the previous step, so that the empty answer below does not depend on a
  // Release.
  Services::Hold(sdk::kFacebook, "LogInWithReadPermissions", false);
  ASSERT_TRUE(Run(R"(answers = {} SocialNetworkConnector.LoginFacebook(answer("c")))"));
  EXPECT_EQ(Answers(), "c=");
  EXPECT_TRUE(capture.contains("Initialize facebook failed"));
}

TEST_F(SocialLoginTest, InviteAndShareAnswers) {
  Services::Program(sdk::kFacebook, "IsInitialized", true);
  const struct {
    // The invite reads didComplete out of the raw result and answers success or fail, with an
    // empty text when it cannot tell. The share hands the raw text on unread, so even "not json"
    // arrives. After a cancel, an error or no result the share callback is not called at all, even
    // if a raw result came with the error.
    Value result;
    const char* invite;  // the invite's answer
    const char* share;   // the share's answer, empty: none
  } cases[] = {
      {Value{{"rawResult", R"({"didComplete":true})"}}, "i=success", R"(s={"didComplete":true})"},
      {Value{{"rawResult", R"({"didComplete":false})"}}, "i=fail", R"(s={"didComplete":false})"},
      {Value{{"cancelled", true}}, "i=", ""},
      {Value{{"error", "network"}, {"rawResult", "{}"}}, "i=", ""},
      {Value{{"rawResult", "not json"}}, "i=", "s=not json"},
      {nullptr, "i=", ""},  // no result object
  };
  for (const auto& c : cases) {
    // Invite and share both go through ShareLink, so one programmed result serves the two calls of
    // a round.
    Services::Program(sdk::kFacebook, "ShareLink", c.result);
    ASSERT_TRUE(Run(R"(answers = {}
      SocialNetworkConnector.InviteFacebookFriends("https://x/app", "", answer("i"))
      SocialNetworkConnector.ShareToFacebook("https://x/c", "T", "D", "https://x/p.png", answer("s")))"));
    // Joins the two expected answers as Answers does. For the first case that gives "i=success
    // s={"didComplete":true}", and for a cancelled one just "i=".
    EXPECT_EQ(Answers(), std::string(c.invite) + (*c.share ? std::string(" ") + c.share : ""))
        << c.result.dump();
  }
  auto shares = Services::Calls(sdk::kFacebook, "ShareLink");
  ASSERT_GE(shares.size(), 2u);
  // These two entries come from the first round. The invite sends an empty title and description,
  // and its empty second argument becomes null in the last place.
  EXPECT_EQ(shares[0].args, Value::parse(R"(["https://x/app","","",null])"));
  EXPECT_EQ(shares[1].args, Value::parse(R"(["https://x/c","T","D","https://x/p.png"])"));
}

TEST_F(SocialLoginTest, PlayGamesIsConfiguredOnceAndAnswersTheLocalUser) {
  Services::Program(sdk::kPlayGames, "Authenticate", true);
  Services::Program(sdk::kPlayGames, "LocalUserId", "g-5");
  ASSERT_TRUE(Run(R"(SocialNetworkConnector.LoginGooglePlus(answer("g")))"));
  // From here on the user counts as signed in, so the second request answers with the local user
  // id and does not authenticate again.
  Services::Program(sdk::kPlayGames, "IsAuthenticated", true);
  ASSERT_TRUE(Run(R"(SocialNetworkConnector.LoginGooglePlus(answer("again")))"));
  EXPECT_EQ(Answers(), "g=g-5 again=g-5");
  ASSERT_EQ(Services::Calls(sdk::kPlayGames, "Configure").size(), 1u);
  EXPECT_EQ(Services::Calls(sdk::kPlayGames, "Authenticate").size(), 1u);
  Services::Program(sdk::kPlayGames, "IsAuthenticated", false);
  // A refused sign-in still calls back, with an empty text, so a waiting script is not left
  // hanging.
  Services::Program(sdk::kPlayGames, "Authenticate", false);
  ASSERT_TRUE(Run(R"(answers = {} SocialNetworkConnector.LoginGooglePlus(answer("no")))"));
  EXPECT_EQ(Answers(), "no=");
}

TEST_F(SocialLoginTest, VKAnswersThroughItsMessageObject) {
  // Passes each message from the Android side to the object of that name in the scene, and drops
  // it when there is none. The receiver is shared state outside the fixture, so the test removes
  // it at its end.
  sdk::AndroidMessages::SetReceiver(
      [](const std::string& object, const std::string& method, const std::string& text) {
        if (engine::GameObject* target = engine::GameObject::Find(object))
          target->SendMessage(method, engine::Value(text));
      });
  ASSERT_TRUE(Run(R"(SocialNetworkConnector.VKLoginFinish("early"))"));  // no request yet: nothing
  ASSERT_TRUE(Run(R"(SocialNetworkConnector.LoginVK(answer("vk")))"));
  // The two names handed to initSDK are the object and the method the reply is addressed to, and
  // the message sent below uses the same pair.
  EXPECT_EQ(Services::Calls(kVKBridge, "initSDK")[0].args, Value::array({"VKHelper", "LoginResult"}));
  sdk::AndroidMessages::Send("VKHelper", "LoginResult", "vk-9");
  EXPECT_EQ(Answers(), "vk=vk-9");
  ASSERT_TRUE(Run("SocialNetworkConnector.LogoutVK()"));
  EXPECT_EQ(Services::Calls(kVKBridge, "logout").size(), 1u);
  sdk::AndroidMessages::SetReceiver(nullptr);
}

TEST_F(SocialLoginTest, AbsentPlatformsAnswerAsNotThere) {
  // Only Game Center calls back, with an empty text; the callbacks for Twitter and HMS stay
  // silent, which is why "gc=" is the whole answer. The result object is still usable and keeps
  // the values a script assigns.
  ASSERT_TRUE(Run(R"(
    SocialNetworkConnector.LoginGameCenter(answer("gc"))
    SocialNetworkConnector.LoginTwitter(answer("tw"))
    SocialNetworkConnector.LoginHMS(answer("hms"))
    local r = AppleSigninResult()
    r.UserID = "u" r.Success = true
    assert(r.UserID == "u" and r.Success == true)
    assert(AppleSigninHelper.Available == false)
    assert(SocialNetworkConnector.IsLoggin() == false and SocialNetworkConnector.GetiOSDeviceToken() == ""))"));
  EXPECT_EQ(Answers(), "gc=");
}

// The sign-in host is a component scripts add by name: its module wakes up and hears nothing
// more, and the sign-in it would offer is not there.
class AppleSigninHostTest : public testsupport::LuaManagerFixture {
 protected:
  // Hands Ready a module that notes each of five life-cycle steps in the global Heard, so a step
  // passed on by the host would show up there by name.
  void SetUp() override {
    LuaManagerFixture::SetUp();
    BindCustom::Install();
    Ready({{"lua2/AppleSignin/AppleSigninHandler.txt", R"(
      Heard = {}
      local M = {}
      for _, step in ipairs({"Awake", "Start", "OnEnable", "OnDisable", "OnDestroy"}) do
        M[step] = function(self) Heard[#Heard + 1] = step end
      end
      return M)"}});
  }
  testsupport::FrameDriver frames;
};

TEST_F(AppleSigninHostTest, ItsModuleHearsOnlyTheWakeUp) {
  auto* state = LuaManager::Instance().GetMainState();
  // The host is a global because the later chunks use it again. The four sign-in methods are
  // called to show that they do nothing visible and raise no error.
  ASSERT_TRUE(state->DoString(R"(
    host = engine.GameObject("signin"):AddComponent("AppleSigninHelper")
    host:Setup() host:CheckCredential("user") host:QuickLogin() host:NormalLogin(true, true))",
                              "apple"));
  // Runs a frame so that Start would have had its turn if the host passed it on.
  frames.Step();
  // Switching the component off and on would add OnDisable and OnEnable to the list.
  ASSERT_TRUE(state->DoString("host.enabled = false host.enabled = true", "apple"));
  // Result is compared with nil inside the script so that the answer is a plain true in the list
  // of values.
  auto r = state->DoString(R"(
    return table.concat(Heard, " "), host.gameObject.name, host.Checking, host.Loggedin, host.Result == nil,
           AppleSigninHelper.Available)",
                           "apple");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, (std::vector<LuaValue>{"Awake", "signin", false, false, true, false}));
  engine::GameObject::Destroy(engine::GameObject::Find("signin"));
  // The frame after Destroy gives the removal time to take effect, so the last check covers
  // OnDestroy as well.
  frames.Step();
  r = state->DoString("return table.concat(Heard, ' ')", "apple");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ((*r)[0], LuaValue("Awake"));
}

}  // namespace
