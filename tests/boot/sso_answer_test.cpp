// Applying the sign-on answer: settings, script globals, the server catalogue, and the upgrade and
// closed-server boxes.
#include <gtest/gtest.h>

#include "boot/game_start_fixture.h"
#include "platform/assets/resources.h"
#include "platform/codec/base64.h"
#include "platform/scene/transform.h"
#include "support/content_fixture.h"

namespace {

// Hands answer texts straight to GameStart's response handler, so no request is sent and a test
// sees the effects of the answer alone.
class SSOAnswerTest : public GameStartTest {
 protected:
  void SetUp() override {
    GameStartTest::SetUp();
    engine::services::Services::Program(AndroidPermissionClass(), "CheckingPermission", true);
    start_ = MakeGameStart();
    LuaManager::Instance().StartInit();
  }
  // Built from the identifier at the time of the call: "a.b" gives "a.b.PlayerActivity".
  static std::string AndroidPermissionClass() {
    return engine::Application::identifier() + ".PlayerActivity";
  }
  // Exceptions from the handler pass through to the test, which the rejection checks rely on.
  void Apply(const std::string& answer) { start_->OnHttpRequestResponed(answer); }

  GameStart* start_ = nullptr;
};

TEST_F(SSOAnswerTest, ServerCodesShowTheirBoxesOrFail) {
  struct Case {
    const char* answer;
    const char* title;  // nullptr: a failed attempt
    const char* button1;
    // For a closed server this is err_t when it is positive, else 300: 90 stays 90, while 0 and -5
    // both give 300.
    int countdown;
  } cases[] = {
      {R"({"succ":false,"err":203,"c_d_url":"https://store.example/app"})", "<upgrade_msg>", "<upgrade>", 0},
      {R"({"succ":false,"err":203})", nullptr, nullptr, 0},
      {R"({"succ":false,"err":214,"err_t":0})", "<server_closed>", "<leave_game>", 300},
      {R"({"succ":false,"err":214,"err_t":90})", "<server_closed>", "<leave_game>", 90},
      {R"({"succ":false,"err":215,"err_t":-5})", "<osmir_closed>", "<leave_game>", 300},
      {R"({"succ":false,"err":7})", nullptr, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Boxes from the previous row would otherwise count towards the size check below.
    boxes_.clear();
    if (!c.title) {
      // A failed attempt is an exception with no box. Code 203 ends here when the answer carries
      // no store address, as does the unlisted code 7.
      EXPECT_THROW(Apply(c.answer), std::runtime_error);
      EXPECT_TRUE(boxes_.empty());
      continue;
    }
    Apply(c.answer);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].box.title, c.title);
    EXPECT_EQ(boxes_[0].box.button1, c.button1);
    EXPECT_EQ(boxes_[0].box.countdownSeconds, c.countdown);
  }
  EXPECT_TRUE(log_.contains("Server SSO Error Code : 214"));
  // The events are not cleared between rows, so all six answers add up here, those that showed a
  // box included.
  EXPECT_EQ(CountOf(Events(), "SSOConnectServerError"), 6);
  EXPECT_EQ(CountOf(Events(), "SSOConnectSuccess"), 0);
}

TEST_F(SSOAnswerTest, MustUpgradeBoxOpensTheStoreAndStays) {
  Apply(R"({"succ":false,"err":203,"c_d_url":"https://store.example/app"})");
  ASSERT_EQ(boxes_.size(), 1u);
  Press(1);
  // Opening the store must leave the box up, so the player cannot get past it; the second button
  // asks to quit, and "Main" is still not created.
  EXPECT_FALSE(boxes_[0].closed);
  EXPECT_EQ(engine::Application::openedUrls(), (std::vector<std::string>{"https://store.example/app"}));
  Press(2);
  EXPECT_TRUE(engine::Application::quitRequested());
  EXPECT_EQ(engine::GameObject::Find("Main"), nullptr);
}

// An empty c_d_url still offers the upgrade, unlike an absent one, which shows no box. "Main"
// appears once the second button is pressed, so the start is held until then.
TEST_F(SSOAnswerTest, OptionalUpgradeWithAnEmptyAddressThenLater) {
  Apply(R"({"succ":true,"bd_url":"http://cdn-a;http://cdn-b","c_d_url":""})");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].box.button2, std::optional<std::string>("<update_later>"));
  EXPECT_EQ(engine::GameObject::Find("Main"), nullptr);
  Press(1);
  EXPECT_EQ(engine::Application::openedUrls(), (std::vector<std::string>{""}));
  Press(2);
  EXPECT_TRUE(boxes_[0].closed);
  EXPECT_NE(engine::GameObject::Find("Main"), nullptr);
}

TEST_F(SSOAnswerTest, GlobalsArePushedInOrder) {
  Apply(R"({"succ":true,"bd_url":"http://cdn","au_k":"k-1","uid":5,"crn":true,"ext0":"x",
            "isServerMerge":true,"att":true,"skad":true})");
  LuaManager& lua = LuaManager::Instance();
  auto* state = lua.GetMainState();
  ASSERT_NE(state, nullptr);
  // __newindex fires for keys _G does not have yet: a first write of AuthKey is stored with rawset
  // and noted as "AuthKey=k-1", while a second write would go unnoted. `order` is created before
  // the metatable is set, so it does not list itself.
  ASSERT_TRUE(state->DoString(R"(
    order = {}
    setmetatable(_G, {__newindex = function(t, k, v) rawset(t, k, v); order[#order + 1] = k .. "=" .. tostring(v) end})
  )",
                              "watch"));
  // The globals are written here, from the settings Apply stored earlier, so the watch has to be
  // in place first.
  lua.Initiate();
  auto joined = state->DoString("setmetatable(_G, nil) return table.concat(order, ' ')", "read");
  ASSERT_TRUE(joined && !joined->empty());
  // The whole text is compared, so an added, lost or moved global fails the test. ext0 arrives as
  // SSOExtraData, and the uid from the answer is not among the globals.
  EXPECT_EQ(std::get<std::string>(joined->front()),
            "CustomVideoPlayerAvailable=CustomVideoPlayerAvailable AuthKey=k-1 ChannelName=googleplay "
            "DeviceId=" +
                BaseDefine::GetDeviceId() +
                " Country=US PkgVersion=1.4.2 ISMergeServer=true "
                "ENABLE_VK=ENABLE_VK VNREVIEW=VNREVIEW AIHELP=AIHELP DECODEMP_IN_CS=DECODEMP_IN_CS "
                "FirstCreate=FirstCreate SSOExtraData=x NEW_REPORTER=NEW_REPORTER CAMSWITCH2=CAMSWITCH2 "
                "RELEASE=RELEASE AdWorks=AdWorks AppsFlyer=AppsFlyer FirebaseAnalytics=FirebaseAnalytics "
                "FIREBASE_REMOTE_CONFIG=FIREBASE_REMOTE_CONFIG ENABLE_DEEPLINK=ENABLE_DEEPLINK");
}

TEST_F(SSOAnswerTest, SettingsTakeTheAnswerOrTheirDefaults) {
  std::string catalogue = "catalogue-bytes";
  Apply(R"({"succ":true,"bd_url":"http://cdn-a;;http://cdn-b","s_url":"10.0.0.1:1","uid":77,"au_k":"k",
            "down_icon":"http://img","up_icon":"http://up","s_h_url":"http://notice","down_sound":"",
            "ck_bd":true,"mf_d":")" +
        engine::Base64Encode(catalogue) + R"("})");
  // The default, as this answer has no bundle_size; the second answer sets 40.
  EXPECT_EQ(BaseDefine::BundleSize, 15);
  // The empty piece between the two semicolons is dropped, leaving two addresses.
  EXPECT_EQ(BaseDefine::server_CDN_URLs(), (std::vector<std::string>{"http://cdn-a", "http://cdn-b"}));
  EXPECT_EQ(BaseDefine::server_GAME_URL, std::optional<std::string>("10.0.0.1:1"));
  EXPECT_FALSE(BaseDefine::SERVER_GAME_URL_6.has_value());
  EXPECT_EQ(BaseDefine::UserId, 77);
  // The download address gains a closing "/", the upload address below is kept as sent, and an
  // empty down_sound stays empty.
  EXPECT_EQ(BaseDefine::DownloadHeaderImageURL, "http://img/");
  EXPECT_EQ(BaseDefine::UploadHeaderImageURL, "http://up");
  EXPECT_EQ(BaseDefine::DorAzuzaUrl, "");
  EXPECT_TRUE(BaseDefine::CheckBundleDownload);
  // mf_d travels as Base64 and is stored decoded.
  EXPECT_EQ(BaseDefine::ManifestFromSSO, std::optional<std::string>(catalogue));
  EXPECT_EQ(engine::PlayerPrefs::GetString("NotifyUrl"), "http://notice");
  EXPECT_EQ(engine::PlayerPrefs::GetString("UserId"), "77");
  EXPECT_EQ(engine::PlayerPrefs::GetString("SenderId").size(), 12u);
  ASSERT_NE(engine::GameObject::Find("Main"), nullptr);
  EXPECT_EQ(CountOf(Events(), "SSOConnectSuccess"), 1);

  // A later answer: bad Base64 keeps the catalogue, a trailing "/" stays single, absent texts
  // leave the content servers as they were.
  Apply(R"({"succ":true,"bundle_size":40,"down_icon":"http://img2/","mf_d":"***"})");
  EXPECT_EQ(BaseDefine::BundleSize, 40);
  EXPECT_EQ(BaseDefine::DownloadHeaderImageURL, "http://img2/");
  EXPECT_EQ(BaseDefine::ManifestFromSSO, std::optional<std::string>(catalogue));
  EXPECT_TRUE(log_.contains("Get manifest from SSO failed"));
  EXPECT_EQ(BaseDefine::server_CDN_URLs().size(), 2u);
}

TEST_F(SSOAnswerTest, OpenLogShowsTheLogViewerOncePerProcess) {
  testsupport::TempDir builtin;
  testsupport::BundleBuilder("builtin")
      .Add("resources/DeviceReporter.prefab", R"({"objects": [{"id": 1, "name": "DeviceReporter"}]})")
      .WriteTo(builtin / engine::kBuiltinArchiveName);
  engine::Application::setBuiltinResourcesPath(builtin.str());
  // Makes lookups start over with the archive path just set, so the prefab written above is found.
  engine::Resources::Reset();
  // Switched off so that Available() can turn true below only through the answer.
  Logger::SetDebug(false);

  const std::string answer = R"({"succ":true,"bd_url":"http://cdn","open_log":true})";
  Apply(answer);
  EXPECT_TRUE(Logger::Available());
  EXPECT_NE(engine::GameObject::Find("DeviceReporter(Clone)"), nullptr);
  LuaManager::Instance().Initiate();
  EXPECT_EQ(std::get<std::string>(LuaManager::Instance().GetMainState()->GetGlobal("OPEN_LOG")), "OPEN_LOG");

  // A second answer in the same process finds the viewer and changes nothing.
  Logger::SetDebug(false);
  // "Main" from the first answer is removed, and a frame stepped, before the second answer
  // arrives.
  engine::Object::Destroy(engine::GameObject::Find("Main"));
  driver_.Step(1);
  Apply(answer);
  // Still off: the second answer did not switch logging on again.
  EXPECT_FALSE(Logger::Available());
  int viewers = 0;
  // Counts every match, because Find returns a single object and would hide a second viewer.
  for (auto* t : engine::FindObjectsOfType<engine::Transform>())
    viewers += t->name() == "DeviceReporter(Clone)";
  EXPECT_EQ(viewers, 1);
  // Drops what was loaded from the temporary archive before its folder object goes out of scope.
  engine::Resources::Reset();
}

// Covers empty text, JSON that is not an object, a cut-off object, a fraction or a string where a
// whole number is expected, and a number in place of a flag. Each must throw before any box is
// shown.
TEST_F(SSOAnswerTest, AnswersThatAreNoRecordAreRejected) {
  for (const char* text : {"", "[1,2]", "\"text\"", "{\"succ\":true", "{\"err\":1.5}", "{\"uid\":\"7\"}",
                           "{\"succ\":8E91397625}"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(Apply(text), std::runtime_error);
  }
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
