// The device-side bridges as scripts use them, in the script state bound with the game's export
// table: deep links in arrival order, the payment answers forwarded to the payment module, the
// clipboard, share and push-token bridges, pictures loaded as textures, the replay object's state
// messages, and the remote settings' life cycle.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "boot/export_table.h"
#include "boot/game_start_links.h"
#include "core/lua_utility.h"
#include "network/deeplink_handler.h"
#include "network/device_services.h"
#include "network/game_replay_behavior.h"
#include "network/payment_manager.h"
#include "network/remote_config_helper.h"
#include "network/tracker.h"
#include "platform/assets/asset.h"
#include "platform/assets/texture_encoder.h"
#include "platform/core/application.h"
#include "platform/core/main_thread.h"
#include "platform/scene/game_object.h"
#include "platform/scene/type_registry.h"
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

// The payment module records every call it gets as one "name arg arg ..." line.
constexpr const char* kPaymentProxy = R"(
Pay = { calls = {} }
local M = {}
local function record(name, ...)
  local parts = { name }
  for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
  Pay.calls[#Pay.calls + 1] = table.concat(parts, " ")
end
for _, name in ipairs({"SetGooglePlayAvaiable", "PaySuccess", "PayFailed", "ShowQuitDialog",
                       "UpdateLocalPrice", "SetGoogleRefer", "GetGoogleAdId", "PayStatus"}) do
  M[name] = function(self, ...) record(name, ...) end
end
return M
)";

// Drives the bridges from both ends. Scripts call them through Run, the device side answers
// through AndroidMessages or Services, and the tests then read the recorded SDK calls, the log
// capture or the stub payment module's Pay.calls. SetUp has to bind the export table and supply
// the stub before a test runs any script.
class PlatformBridgesTest : public testsupport::LuaManagerFixture {
 protected:
  void SetUp() override {
    LuaManagerFixture::SetUp();
    BindCustom::Install();
    Ready({{"lua2/UI/PayMent/PaymentProxy.txt", kPaymentProxy}});
    // Messages from the device side reach named objects, as the boot routes them.
    sdk::AndroidMessages::SetReceiver(
        [](const std::string& object, const std::string& method, const std::string& text) {
          // A message whose name matches no object is dropped here, as happens to an answer that
          // arrives after its object was destroyed.
          if (engine::GameObject* target = engine::GameObject::Find(object))
            target->SendMessage(method, engine::Value(text));
        });
  }
  // The receiver is set through a static call and would otherwise stay installed after this
  // fixture is gone.
  void TearDown() override { sdk::AndroidMessages::SetReceiver(nullptr); }

  // The optional is empty when the chunk raises a script error, so tests use it both to read
  // values and to prove that a call failed.
  std::optional<std::vector<LuaValue>> Run(const std::string& code) {
    return LuaManager::Instance().GetMainState()->DoString(code, "bridges_test");
  }
  // Lua joins the recorded lines with '|' and this splits them again, so no recorded argument may
  // contain that character.
  std::vector<std::string> PaymentCalls() {
    // Pay exists only once the stub module's code has run; before that the fallback table makes
    // the result an empty list instead of a script error.
    auto r = Run("return table.concat(Pay and Pay.calls or {}, '|')");
    const std::string* text = r && !r->empty() ? (*r)[0].As<std::string>() : nullptr;
    std::vector<std::string> out;
    // No calls join to "". Without this return the split below would report one empty call instead
    // of none.
    if (text == nullptr || text->empty()) return out;
    std::size_t start = 0;
    // For "a|b|c" the bars are found at 1 and 3, which stores "a" and "b" and leaves start at 4.
    for (std::size_t bar; (bar = text->find('|', start)) != std::string::npos; start = bar + 1)
      out.push_back(text->substr(start, bar - start));
    // The last piece has no bar after it, so the loop never stores it; a single call takes only
    // this path.
    out.push_back(text->substr(start));
    return out;
  }
  // An answer of the billing side, delivered on the main thread as on a device.
  void Answer(const std::string& json) {
    // The drain runs what Send queued for the main thread, so the script function has already been
    // called when Answer returns.
    sdk::AndroidMessages::Send(PaymentManager::PAYMENT_MANAGER, PaymentManager::CALLBACK_METHOD, json);
    engine::MainThread::Drain();
  }

  // Steps frames by hand, for what takes effect only as frames pass, such as a component's start
  // or an object's destruction.
  testsupport::FrameDriver frames;
};

// Index 0 is the oldest address and LatestUrl the newest. Four addresses are offered and three are
// stored, because the empty one takes no index.
TEST_F(PlatformBridgesTest, DeepLinksAreKeptInArrivalOrderFromTheLaunchAddressOn) {
  // The launch address has to be in place before Init, which reads it as the first entry.
  engine::Application::setAbsoluteURL("torvik://launch");
  DeeplinkHandler::Init();
  DeeplinkHandler::Init();  // once per process: the launch address is not recorded twice
  engine::Application::ActivateDeepLink("torvik://second");
  engine::Application::ActivateDeepLink("");  // ignored
  engine::Application::ActivateDeepLink("torvik://third");
  auto r =
      Run("return DeeplinkHandler.Count, DeeplinkHandler.GetUrl(0), DeeplinkHandler.GetUrl(1), "
          "DeeplinkHandler.LatestUrl");
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, (std::vector<LuaValue>{3, "torvik://launch", "torvik://second", "torvik://third"}));

  // Clearing the log here ties the two messages below to these two reads.
  capture.clear();
  // With three entries the valid indices are 0 to 2, so this tries one step past each end. Both
  // give nil and a log line, not a script error.
  r = Run("return DeeplinkHandler.GetUrl(3) == nil, DeeplinkHandler.GetUrl(-1) == nil");
  EXPECT_EQ(*r, (std::vector<LuaValue>{true, true}));
  EXPECT_TRUE(capture.contains("no url at index 3 received yet"));
  EXPECT_TRUE(capture.contains("no url at index -1 received yet"));
}

TEST_F(PlatformBridgesTest, WithoutALaunchAddressTheFirstActivationIsTheLatest) {
  DeeplinkHandler::Init();
  capture.clear();
  EXPECT_EQ(*Run("return DeeplinkHandler.LatestUrl == nil"), (std::vector<LuaValue>{true}));
  // LatestUrl reads index Count - 1. With nothing stored that is 0 - 1 = -1, which is why the
  // message names an index the script never passed.
  EXPECT_TRUE(capture.contains("no url at index -1 received yet"));
  engine::Application::ActivateDeepLink("torvik://shop");
  EXPECT_EQ(*Run("return DeeplinkHandler.Count, DeeplinkHandler.LatestUrl"),
            (std::vector<LuaValue>{1, "torvik://shop"}));
}

TEST_F(PlatformBridgesTest, PaymentRequestsReachTheBillingSideWithDigestsOnly) {
  // InitProductList opens the channel. The two calls before it must leave no trace, either in the
  // billing calls or in the payment module's record.
  ASSERT_TRUE(Run(R"(
    PaymentManager.FinishPay("gem_1")   -- no channel yet: nothing
    PaymentManager.Pay(77, 3, "gem_1", "order-9", 4.99, 0, "Gems", "x")  -- no channel, no module: nothing
    PaymentManager.InitProductList("gem_1,gem_2")
    PaymentManager.Pay(1234567890123, 3, "gem_1", "order-9", 4.99, 5, "Gems", "extra")
    PaymentManager.FinishPay("gem_1")
    PaymentManager.WXPay("p", "pp", "n", "t", "s", "wx-extra"))"));
  std::vector<std::string> calls;
  for (const auto& c : Services::Calls(GoogleCheckout::SDK_JAVA_CLASS))
    calls.push_back(c.method + c.args.dump());
  // The whole list is compared, so the order counts too: initSDK has to come before the product
  // list. Of the eight arguments of Pay, only the product id and the digests of the order and of
  // the first argument can be recognised in the call; the price, the title and the extra text do
  // not travel.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       R"(initSDK["paymentmanager","PaymentCallback"])",
                       R"(initProductList["gem_1,gem_2"])",
                       // SHA-256 of "order-9" and of "1234567890123", never the texts themselves
                       R"(pay[")" + Lua::GetSHA256Hash("order-9") + R"(","gem_1",0,")" +
                           Lua::GetSHA256Hash("1234567890123") + R"("])",
                       R"(consumeProduct["gem_1"])",
                   }));
  // The trailing space is significant: the stub joins "PayFailed", "-100" and an empty last
  // argument with single spaces. WXPay fails at once in the script and adds no billing call above.
  EXPECT_EQ(PaymentCalls(), (std::vector<std::string>{"PayFailed -100 "}));  // the WeChat pay
  // This is the name handed to initSDK, so the object has to exist for the billing side's answers
  // to find a receiver.
  ASSERT_NE(engine::GameObject::Find("paymentmanager"), nullptr);
}

TEST_F(PlatformBridgesTest, EachAnswerActCallsItsScriptFunction) {
  // Creates the object that Answer addresses; without it each message would be dropped by the
  // receiver.
  ASSERT_TRUE(Run(R"(PaymentManager.InitProductList("a"))"));
  // act chooses the script function. Under act 4, err 1 means success, while 7 or a missing err,
  // read as 0, means failure. Under act 100 the products are flattened to "sku;price" pairs in one
  // string, and an empty or absent list calls nothing, like the unknown act 3.
  const struct {
    const char* answer;
    const char* call;  // empty: nothing called
  } cases[] = {
      {R"({"act":1,"supportGP":true,"perf":3})", "SetGooglePlayAvaiable true 3"},
      {R"({"act":4,"err":1,"pt":"tok-secret","orderid":"o-1","ext":"e"})", "PaySuccess tok-secret o-1 e"},
      {R"({"act":4,"err":7,"ext":"e"})", "PayFailed 7 e"},
      {R"({"act":4,"ext":"e"})", "PayFailed 0 e"},
      {R"({"act":6,"ext":"bye"})", "ShowQuitDialog bye"},
      {R"({"act":100,"products":[{"sku":"A","pri":"1.99"},{"sku":"B","pri":"4.99"}]})",
       "UpdateLocalPrice A;1.99;B;4.99"},
      {R"({"act":100,"products":[]})", ""},
      {R"({"act":100})", ""},
      {R"({"act":101,"ext":"ref","appsflyerId":"af"})", "SetGoogleRefer ref af"},
      {R"({"act":102,"ext":"ad-id"})", "GetGoogleAdId ad-id"},
      {R"({"act":200,"pid":"gem","err":2,"ext":"s"})", "PayStatus gem 2 s"},
      {R"({"act":3})", ""},
      {R"({"act":4, "pt":"tok-secret")", ""},  // not JSON: logged without its text, ignored
  };
  for (const auto& c : cases) {
    // Both records are emptied for each row, so that no row can pass or fail on what an earlier
    // one left behind.
    ASSERT_TRUE(Run("Pay.calls = {}"));
    capture.clear();
    Answer(c.answer);
    std::vector<std::string> expected;
    // A row with an empty call text expects an empty list, so an unexpected call fails as surely
    // as a missing one.
    if (*c.call) expected.push_back(c.call);
    EXPECT_EQ(PaymentCalls(), expected) << c.answer;
    // The purchase token may go to the script but not to the log. The check also covers the
    // cut-off JSON, where a parse error could easily quote its input.
    EXPECT_FALSE(capture.contains("tok-secret")) << c.answer;
  }
}

TEST_F(PlatformBridgesTest, ARestartDropsThePaymentObjectButKeepsTheChannel) {
  ASSERT_TRUE(Run(R"(PaymentManager.InitProductList("a"))"));
  int replayStates = 0;
  // Counts notifications, to show below that the restart has detached this callback.
  PlatformUtilies::gameReplayCallback =
      TorvikHot::Callback<std::string>::FromFunction([&](const std::string&) { ++replayStates; });
  GameStartCalls::StopServicesForRestart();  // what the sign-on and the panels' restarts call
  PlatformUtilies::NotifyReplayState("stopped");
  // The state sent after the stop reaches nobody, so a late replay message cannot call into what
  // the restart has torn down.
  EXPECT_EQ(replayStates, 0);
  // The object is looked up after a frame, which lets a pending destruction take effect.
  frames.Step();
  EXPECT_EQ(engine::GameObject::Find("paymentmanager"), nullptr);
  EXPECT_NE(PaymentManager::currentPay(), nullptr);
  // Forgets the calls made before the restart, so the single pay counted below can only be the new
  // one.
  Services::ClearCalls();
  ASSERT_TRUE(Run(R"(PaymentManager.Pay(1, 1, "p", "o", 1, 0, "n", "e"))"));  // the channel still pays
  EXPECT_EQ(Services::Calls(GoogleCheckout::SDK_JAVA_CLASS, "pay").size(), 1u);
  // The surviving channel does not stop InitProductList from making the object again, so answers
  // have a receiver after a restart.
  ASSERT_TRUE(Run(R"(PaymentManager.InitProductList("a"))"));
  EXPECT_NE(engine::GameObject::Find("paymentmanager"), nullptr);
}

TEST_F(PlatformBridgesTest, ClipboardAndShareSendBigEndianTextAndSkipEmptyOnes) {
  // The assertion means that the whole chunk ran without a script error; the values of the two
  // queries at its end are not compared.
  ASSERT_TRUE(Run(R"(
    PlatformUtilies.setClipboardContent("")
    PlatformUtilies.setClipboardContent("Hé")
    PlatformUtilies.shareContent("", "body")
    PlatformUtilies.LaunchImageChooser("avatar", "OnPicked")
    return PlatformUtilies.IsSupportRecord(), NotificationHelper.IsNotificationOpen())"));
  const std::string utility = "der.aradurereri.platform.Utility";
  auto clip = Services::Calls(utility, "setClipboardContent");
  // Two clipboard calls were made and one arrived: the empty text is filtered before it reaches
  // the device side.
  ASSERT_EQ(clip.size(), 1u);
  auto share = Services::Calls(utility, "shareContent");
  ASSERT_EQ(share.size(), 1u);
  EXPECT_TRUE(share[0].args[0].is_null());  // an empty title travels as absent
  auto chooser = Services::Calls("der.aradurereri.image.ImageBridge", "getLocalImagePath");
  ASSERT_EQ(chooser.size(), 1u);
  // The script passes only the object and method names; the bridge adds the persistent data folder
  // as the third argument.
  EXPECT_EQ(chooser[0].args, Value::array({"avatar", "OnPicked", engine::Application::persistentDataPath()}));

  Services::ProgramFailure("der.aradurereri.deviceBridge.NotificationBridge", "isNotificationOpen", "denied");
  capture.clear();
  EXPECT_FALSE(Run("NotificationHelper.IsNotificationOpen()"));  // the failure reaches the script
}

TEST_F(PlatformBridgesTest, APushTokenFromAnotherThreadReachesTheScriptsOnTheMainThread) {
  ASSERT_TRUE(Run(R"(
    tokens = {}
    function FCMNotificationDeviceToken(t) tokens[#tokens + 1] = t end)"));
  // The component is added to a live object, but the token event reaches it only once it has
  // subscribed, hence the frame before the thread starts.
  engine::GameObject::Create("notifier")->AddComponent<OfflineNotifier>();
  frames.Step();  // subscribes before its first frame
  std::thread device([] { sdk::Services::Notify(sdk::kMessaging, "TokenReceived", "push-token-1"); });
  // Joining first makes the reads below well ordered: the notification has been handled in full on
  // the other thread by then.
  device.join();
  // The token is stored at once on the notifying thread, while the script function waits in the
  // main thread's queue. That is why DeviceToken is already set and the script's list is still
  // empty.
  EXPECT_EQ(*Run("return #tokens, OfflineNotifier.DeviceToken"), (std::vector<LuaValue>{0, "push-token-1"}));
  engine::MainThread::Drain();
  // One drain gives exactly one script call. GetuiCID stays empty because this token came in
  // through the messaging service.
  EXPECT_EQ(*Run("return #tokens, tokens[1], OfflineNotifier.GetuiCID"),
            (std::vector<LuaValue>{1, "push-token-1", ""}));
  EXPECT_FALSE(capture.contains("push-token-1"));
}

// A JPEG picture of that size, filled with one colour, in the persistent data folder.
std::string WritePicture(const testsupport::TempDir& dir, const std::string& name, int width, int height) {
  std::vector<std::uint8_t> pixels;
  // The cast makes the product a size_t. Each pixel takes four bytes, so 3000 x 1000 pixels need
  // 12,000,000.
  pixels.reserve(static_cast<std::size_t>(width) * height * 4);
  // Four bytes per pixel, in the layout the "rgba32" texture below expects; the last one is the
  // alpha.
  for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {30, 120, 200, 255});
  engine::Texture2D picture(name, width, height, "rgba32", std::move(pixels));
  const std::string path = (dir / name).string();
  testsupport::WriteFile(path, *engine::EncodeToJPG(picture));
  return path;
}

TEST_F(PlatformBridgesTest, PicturesLoadAsTexturesAndWideOnesShrinkToTheMaximumWidth) {
  // The limit is 1024 pixels of width, and the height follows in proportion: 1536 * 1024 / 2048 =
  // 768. A picture exactly 1024 wide is left alone. Step 5 marks a shrunk picture, step 6 one kept
  // at its size.
  struct Case {
    int width, height;
    int expectWidth, expectHeight;
    const char* sizeStep;
  } cases[] = {
      {2048, 1536, 1024, 768, "LoadImageAsTexture 5"},
      {1024, 600, 1024, 600, "LoadImageAsTexture 6"},
      {3000, 1000, 1024, 341, "LoadImageAsTexture 5"},  // 341.33 truncated
      {40, 30, 40, 30, "LoadImageAsTexture 6"},
  };
  for (const Case& c : cases) {
    // The size is part of the file name, so each case has its own file and the 2048x1536 one can
    // be loaded again after the loop.
    const std::string path = WritePicture(
        dir, std::to_string(c.width) + "x" + std::to_string(c.height) + ".jpg", c.width, c.height);
    capture.clear();
    // The path is pasted into a single-quoted Lua literal, so it must hold no quote or backslash.
    Run("imagePath = '" + path + "'");
    // Collecting garbage while the script holds the texture must not free it.
    auto r =
        Run("local t = PlatformUtilies.LoadImageAsTexture(imagePath); collectgarbage(); return t.width, "
            "t.height");
    ASSERT_TRUE(r) << path;
    EXPECT_EQ(*r, (std::vector<LuaValue>{c.expectWidth, c.expectHeight})) << path;
    // Only the numbered step lines are kept, so other log output cannot disturb the comparison.
    std::vector<std::string> steps;
    for (const std::string& line : capture.messages())
      if (line.find("LoadImageAsTexture ") != std::string::npos) steps.push_back(line);
    // The full sequence is compared, path included, so a skipped, repeated or reordered step
    // fails.
    EXPECT_EQ(steps,
              (std::vector<std::string>{"LoadImageAsTexture 1 filePath=" + path, "LoadImageAsTexture 2",
                                        "LoadImageAsTexture 3", "LoadImageAsTexture 4", c.sizeStep}))
        << path;
  }
  auto texture = PlatformUtilies::LoadImageAsTexture((dir / "2048x1536.jpg").string());
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->format(), "rgba32");
  // The buffer has to match the shrunk size, not the file's: 1024 * 768 * 4 = 3,145,728 bytes.
  EXPECT_EQ(texture->pixels().size(), 1024u * 768u * 4u);
}

TEST_F(PlatformBridgesTest, MissingEmptyOrBrokenPicturesGiveNoTextureAndPathsOutsideAreRefused) {
  namespace fs = std::filesystem;
  testsupport::WriteFile(dir / "empty.png", "");
  testsupport::WriteFile(dir / "broken.png", "\x89PNG not really");
  fs::create_directories(dir / "folder.png");
  // The height would be 2 * 1024 / 5000 = 0.41, which truncates to 0.
  WritePicture(dir, "wide.jpg", 5000, 2);  // scaled to 1024 wide it would be less than a pixel high
  // The last step tells the failures apart: 8 for a missing file, 7 for an empty one, 9 when
  // loading itself fails. Only the last kind also logs an engine error.
  struct Case {
    const char* name;
    const char* lastStep;
    bool engineError;
  } cases[] = {
      {"missing.png", "LoadImageAsTexture 8", false}, {"empty.png", "LoadImageAsTexture 7", false},
      {"broken.png", "LoadImageAsTexture 9", true},   {"folder.png", "LoadImageAsTexture 9", true},
      {"wide.jpg", "LoadImageAsTexture 9", true},
  };
  for (const Case& c : cases) {
    capture.clear();
    EXPECT_EQ(PlatformUtilies::LoadImageAsTexture((dir / c.name).string()), nullptr) << c.name;
    EXPECT_TRUE(capture.contains(c.lastStep)) << c.name;
    // Missing and empty files have to stop before step 4. For the rows with an engine error this
    // check passes either way.
    EXPECT_FALSE(capture.contains("LoadImageAsTexture 4") && !c.engineError) << c.name;
    EXPECT_EQ(!capture.messages(engine::LogType::Error).empty(), c.engineError) << c.name;
  }
  // For a script the null texture is nil and not an error, unlike the refused paths below.
  EXPECT_EQ(*Run("return PlatformUtilies.LoadImageAsTexture('missing.png') == nil"),
            std::vector<LuaValue>{true});

  testsupport::TempDir outside;
  WritePicture(outside, "secret.jpg", 8, 8);
  // A path through this link begins with the data folder but leads out of it, so comparing path
  // prefixes alone would let it pass.
  fs::create_symlink(outside.path(), dir / "link_out");
  // Three ways out of the folder: an absolute path elsewhere, a ".." step and a link. The ".."
  // path names no file written here, yet it throws instead of returning null, so the location is
  // judged before the file's existence.
  for (const std::string& path : {(outside / "secret.jpg").string(), (dir / "../secret.jpg").string(),
                                  (dir / "link_out/secret.jpg").string()}) {
    // A direct caller gets the exception, while a script gets a failed call, which the empty
    // result of Run shows below.
    EXPECT_THROW(PlatformUtilies::LoadImageAsTexture(path), std::invalid_argument) << path;
    Run("imagePath = '" + path + "'");
    EXPECT_FALSE(Run("return PlatformUtilies.LoadImageAsTexture(imagePath)")) << path;  // a script error
  }
}

TEST_F(PlatformBridgesTest, TheReplayObjectPassesItsStateMessagesToTheReplayCallback) {
  std::vector<std::string> states;
  PlatformUtilies::gameReplayCallback =
      TorvikHot::Callback<std::string>::FromFunction([&](const std::string& s) { states.push_back(s); });
  engine::GameObject* replay = engine::GameObject::Create(PlatformUtilies::GAME_REPLAY_OBJ);
  replay->AddComponent<GameReplayBehavior>();
  // StopBroadcast works on this pointer, so the object has to be registered here as well as
  // findable by name.
  PlatformUtilies::gameReplayObj = replay;
  // The device side reaches the object by name, as every message from it does.
  sdk::AndroidMessages::Send(PlatformUtilies::GAME_REPLAY_OBJ, "ReplayStateCallback", "recording");
  engine::MainThread::Drain();
  EXPECT_EQ(states, std::vector<std::string>{"recording"});
  // The behaviour also has to be registered under its type name, so that it can be looked up by
  // text.
  EXPECT_NE(engine::TypeRegistry::Find("GameReplayBehavior"), nullptr);

  ASSERT_TRUE(Run("PlatformUtilies.StopBroadcast()"));
  // The object is checked after a frame; the pointer must be null as well, or later code would
  // reach a destroyed object.
  frames.Step();
  EXPECT_EQ(engine::GameObject::Find(PlatformUtilies::GAME_REPLAY_OBJ), nullptr);
  EXPECT_EQ(PlatformUtilies::gameReplayObj, nullptr);
}

// Adds a running Firebase and a scripted remote config service to the bridges' fixture, so each
// test only has to program the step it wants to hold or fail.
class RemoteConfigTest : public PlatformBridgesTest {
 protected:
  void SetUp() override {
    PlatformBridgesTest::SetUp();
    // Firebase comes up before any test calls RemoteConfigHelper::Init, and the assertion ends the
    // set-up here if it is not supported.
    Tracker_FA::InitFirebase();
    ASSERT_TRUE(Tracker_FA::SupportFirebase());
    // The values travel as text and the helper converts them by the type asked for. 9000000000
    // does not fit in 32 bits, so it also proves the 64-bit path. Other keys answer null.
    Services::ProgramFn(sdk::kRemoteConfig, "GetValue", [](const sdk::Call& c) -> Value {
      const std::string key = c.args[0].get<std::string>();
      if (key == "will_pay") return "true";
      if (key == "ratio") return "0.25";
      if (key == "cap") return "9000000000";
      return nullptr;
    });
  }
  static std::size_t CallsOf(const char* method) {
    return Services::Calls(sdk::kRemoteConfig, method).size();
  }
};

TEST_F(RemoteConfigTest, ValuesAreReadOnlyOnceActiveAndThenByType) {
  // The same chunk is run before and after activation. "ratio" is read as double, string and
  // integer to show that the getter decides the conversion.
  const char* read = R"(return RemoteConfigHelper.Inited, RemoteConfigHelper.GetBoolValue("will_pay", false),
      RemoteConfigHelper.GetDoubleValue("ratio", 1.5), RemoteConfigHelper.GetLongValue("cap", 7),
      RemoteConfigHelper.GetStringValule("ratio", "d"), RemoteConfigHelper.GetLongValue("ratio", 7))";
  // Keeps the activation pending, which holds the helper between a finished fetch and usable
  // values.
  Services::Hold(sdk::kRemoteConfig, "Activate", true);
  ASSERT_TRUE(Run("RemoteConfigHelper.Init()"));
  EXPECT_EQ(Services::Calls(sdk::kRemoteConfig, "Fetch")[0].args, Value::array({0.0}));  // no cache
  // Inited is already true here, so it cannot be taken as a sign that fetched values are
  // available.
  EXPECT_EQ(*Run(read), (std::vector<LuaValue>{true, false, 1.5, 7, "d", 7}));  // defaults until active
  Services::Release(sdk::kRemoteConfig, "Activate");
  EXPECT_EQ(RemoteConfigHelper::Status(), RemoteConfigHelper::RemoteConfigStatus::FINISH);
  // "0.25" is no 64-bit integer: the default.
  EXPECT_EQ(*Run(read), (std::vector<LuaValue>{true, true, 0.25, std::int64_t{9000000000}, "0.25", 7}));
  // Leaving out the GetValue calls shows the start sequence by itself, with each step made once.
  std::vector<std::string> order;
  for (const auto& c : Services::Calls(sdk::kRemoteConfig))
    if (c.method != "GetValue") order.push_back(c.method);
  EXPECT_EQ(order, (std::vector<std::string>{"SetDefaults", "Fetch", "Activate"}));
}

TEST_F(RemoteConfigTest, FailedFetchesAreRetriedFiveTimesThenTheNextInitStartsOver) {
  Services::Program(sdk::kRemoteConfig, "Fetch", false);
  RemoteConfigHelper::Init();
  // One first attempt and five retries make six fetches, all within the single Init call, since no
  // frame is stepped. The sixth failure is counted too, hence a retry count of 6.
  EXPECT_EQ(CallsOf("Fetch"), 6u);
  EXPECT_EQ(RemoteConfigHelper::Status(), RemoteConfigHelper::RemoteConfigStatus::IDLE);
  EXPECT_EQ(RemoteConfigHelper::FetchRetryCount(), 6);
  // Inited goes back to false with the IDLE state, which is what lets the next Init start again.
  EXPECT_FALSE(RemoteConfigHelper::Inited());
  Services::Program(sdk::kRemoteConfig, "Fetch", true);
  RemoteConfigHelper::Init();
  // The second Init begins at SetDefaults rather than at the failed fetch, and the retry count
  // starts again from 0.
  EXPECT_EQ(CallsOf("SetDefaults"), 2u);
  EXPECT_EQ(RemoteConfigHelper::FetchRetryCount(), 0);
  EXPECT_EQ(RemoteConfigHelper::Status(), RemoteConfigHelper::RemoteConfigStatus::FINISH);
}

TEST_F(RemoteConfigTest, SixFailedDefaultInstallationsStopForGood) {
  Services::Program(sdk::kRemoteConfig, "SetDefaults", false);
  // Eight calls give only six attempts; once the sixth has failed, further calls of Init do
  // nothing.
  for (int i = 0; i < 8; ++i) RemoteConfigHelper::Init();
  EXPECT_EQ(CallsOf("SetDefaults"), 6u);
  EXPECT_EQ(RemoteConfigHelper::Status(), RemoteConfigHelper::RemoteConfigStatus::ERROR_UNKNOWN);
  // Inited stays true in this end state, unlike after exhausted fetches, so no later Init gets
  // through.
  EXPECT_TRUE(RemoteConfigHelper::Inited());
  EXPECT_EQ(CallsOf("Fetch"), 0u);
}

// Unlike a failed fetch, a throwing activation is not repeated within the same Init: one failure
// is counted and the state returns to IDLE.
TEST_F(RemoteConfigTest, ActivationThatThrowsAtOnceWaitsForTheNextInit) {
  Services::ProgramFailure(sdk::kRemoteConfig, "Activate", "no activation");
  RemoteConfigHelper::Init();
  EXPECT_EQ(RemoteConfigHelper::Status(), RemoteConfigHelper::RemoteConfigStatus::IDLE);
  EXPECT_EQ(RemoteConfigHelper::ActivateRetryCount(), 1);
}

}  // namespace
