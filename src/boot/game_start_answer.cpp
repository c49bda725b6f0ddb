// Applying the sign-on answer: settings, script globals, the server's bundle catalogue, then the
// main object or one of the upgrade and closed-server boxes.
#include <stdexcept>

#include "boot/game_start.h"
#include "boot/game_start_links.h"
#include "core/base_define.h"
#include "core/logger.h"
#include "core/lua_manager.h"
#include "core/lua_utility.h"
#include "core/runtime_data.h"
#include "network/http_protocol.h"
#include "network/tracker.h"
#include "platform/assets/asset.h"
#include "platform/assets/resources.h"
#include "platform/codec/base64.h"
#include "platform/core/application.h"
#include "platform/prefs/player_prefs.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object_graph.h"

namespace {

// Stands in when the answer gives no positive err_t. Passing 0 on to the box would not do, because
// SignOnBox takes 0 to mean no countdown.
constexpr int kClosedServerCountdown = 300;

// Shows the on-device log viewer once per process and turns the debug log on; true when it was
// made now (the scripts then get the global "OPEN_LOG").
bool OpenLogViewer() {
  // The guard is the object's name in the scene, not a flag, so while the viewer exists a later
  // sign-on gets false here.
  if (engine::GameObject::Find("DeviceReporter(Clone)") != nullptr) return false;
  auto prefab = engine::Resources::Load<engine::JsonAsset>("DeviceReporter", engine::AssetKind::Object);
  if (!prefab) return false;
  auto graph = prefab->graph();
  if (!graph) return false;
  Logger::SetDebug(true);
  // Shows the log for the rest of the process, whatever scenes come.
  if (engine::GameObject* viewer = engine::Instantiate(*graph)) engine::DontDestroyOnLoad(viewer);
  return true;
}

}  // namespace

// A succ of false, which is also its value when the key is absent, takes the error path. Nothing
// is caught here: exceptions from parsing or from either path reach the caller.
void GameStart::OnHttpRequestResponed(const std::string& answerText) {
  JsonObject answer = JsonObject::Parse(answerText);
  if (!answer.succ) {
    ApplyErrorAnswer(answer);
    return;
  }
  ApplyGoodAnswer(answer);
}

// The order matters. PushScriptGlobals reads the SkAdNetwork and ATT settings that ApplySettings
// stores, and the catalogue has to be in BaseDefine before ContinueOrUpgrade may start the main
// object. If a step throws, what the earlier steps stored stays in place, while the retry count
// and the success event are left untouched.
void GameStart::ApplyGoodAnswer(const JsonObject& a) {
  const bool logViewerOpened = ApplySettings(a);
  PushScriptGlobals(a, logViewerOpened);
  StoreCatalogue(a);
  ContinueOrUpgrade(a);
  // Counted as a success only now that the whole answer has been applied.
  retryCount = 0;
  Tracker::PostAppsFlyerDataTime("SSOConnectSuccess");
}

bool GameStart::ApplySettings(const JsonObject& a) {
  BaseDefine::SetFirstLoadGame(a.crn);
  BaseDefine::UseNewVerRes = a.n_v_res;
  BaseDefine::CheckAppVersion();
  if (a.autoGC) {
    engine::Resources::UnloadUnusedAssets();  // runs at the next drain; nothing waits for it
    LuaManager::Instance().LuaGC();
  }
  // Before the lines below, so that the log it turns on carries them.
  const bool logViewerOpened = a.open_log && OpenLogViewer();

  BaseDefine::SetBundleSize(a.bundle_size);
  // An absent bd_url keeps the CDN path set earlier, whereas the two game addresses below are
  // overwritten even when they are absent.
  if (a.bd_url) BaseDefine::SetCDNPath(*a.bd_url);
  BaseDefine::server_GAME_URL = a.s_url;
  BaseDefine::SERVER_GAME_URL_6 = a.s_url_6;
  // Throws while no content-server list was ever given: the attempt fails.
  Logger::Log("CDN " + BaseDefine::SERVER_CDN_URL());
  Logger::Log("GameURL " + a.s_url.value_or(""));
  Logger::Log("GameURL6 " + a.s_url_6.value_or(""));

  BaseDefine::SaveAuthKey(a.au_k.value_or(""), a.uid);
  BaseDefine::SaveFeedUrl(a.feed_url.value_or(""));

  // An absent address leaves both the setting and the stored preferences of an earlier sign-on as
  // they were.
  if (a.s_h_url) {
    BaseDefine::OfflineNotifyUrl = *a.s_h_url;
    Logger::Log("Offline Notification Server Url " + *a.s_h_url);
    engine::PlayerPrefs::SetString("NotifyUrl", *a.s_h_url);
    engine::PlayerPrefs::SetString("UserId", std::to_string(BaseDefine::UserId));
    engine::PlayerPrefs::SetString("SenderId", PushSenderId);
    engine::PlayerPrefs::Save();
  }
  if (a.up_icon) {
    BaseDefine::UploadHeaderImageURL = *a.up_icon;
    Logger::Log("Upload Image Server Url " + *a.up_icon);
  }
  if (a.down_icon) {
    std::string address = *a.down_icon;
    // The stored address must end in a slash: "host/icons" becomes "host/icons/", while
    // "host/icons/" stays as it is. The empty test comes first because back() on an empty string
    // is undefined; an empty text ends up as "/".
    if (address.empty() || address.back() != '/') address += '/';
    BaseDefine::DownloadHeaderImageURL = address;
    Logger::Log("Download Image Server Url " + address);
  }
  // Unlike the icon addresses, an empty text counts as absent here and keeps the earlier value.
  if (a.down_sound && !a.down_sound->empty()) BaseDefine::DorAzuzaUrl = *a.down_sound;
  BaseDefine::SetSkAdNetwork(a.skad);
  BaseDefine::SetATT(a.att);
  Tracker::SetUserID(std::to_string(BaseDefine::UserId));
  return logViewerOpened;
}

// Clears the old globals first, so that a flag from an earlier sign-on, such as FirstCreate,
// cannot linger. A flag that is off is not pushed, so scripts have to test for its presence rather
// than for a false value. Most flags carry their own name as value; ISMergeServer carries "true".
void GameStart::PushScriptGlobals(const JsonObject& a, bool logViewerOpened) {
  LuaManager& lua = LuaManager::Instance();
  lua.ClearGlobalValues();
  if (logViewerOpened) lua.AddGlobalValue("OPEN_LOG", "OPEN_LOG");
  lua.AddGlobalValue("CustomVideoPlayerAvailable", "CustomVideoPlayerAvailable");
  // Pushed even without a key, then as empty text, whereas SSOExtraData below is left out when
  // ext0 is absent.
  lua.AddGlobalValue("AuthKey", a.au_k.value_or(""));
  lua.AddGlobalValue("ChannelName", RuntimeData::Channel());
  lua.AddGlobalValue("DeviceId", BaseDefine::GetDeviceId());
  lua.AddGlobalValue("Country", BaseDefine::GetCountry());
  lua.AddGlobalValue("PkgVersion", RuntimeData::Version());
  if (BaseDefine::SkAdNetwork()) lua.AddGlobalValue("Enable_SkAdNetwork", "Enable_SkAdNetwork");
  if (BaseDefine::ATT()) lua.AddGlobalValue("Enable_ATT", "Enable_ATT");
  if (a.isServerMerge) lua.AddGlobalValue("ISMergeServer", "true");
  for (const char* name : {"ENABLE_VK", "VNREVIEW", "AIHELP", "DECODEMP_IN_CS"})
    lua.AddGlobalValue(name, name);
  if (a.crn) lua.AddGlobalValue("FirstCreate", "FirstCreate");
  if (a.ext0) lua.AddGlobalValue("SSOExtraData", *a.ext0);
  for (const char* name : {"NEW_REPORTER", "CAMSWITCH2", "RELEASE", "AdWorks", "AppsFlyer",
                           "FirebaseAnalytics", "FIREBASE_REMOTE_CONFIG"})
    lua.AddGlobalValue(name, name);
  lua.AddGlobalValue("ENABLE_DEEPLINK", "ENABLE_DEEPLINK");
}

// A catalogue that is missing or does not decode is logged but does not fail the sign-on:
// ManifestFromSSO then keeps whatever it held before. CheckBundleDownload is taken from the answer
// either way.
void GameStart::StoreCatalogue(const JsonObject& a) {
  Logger::Log("Get manifest from SSO");
  std::optional<std::string> catalogue = a.mf_d ? engine::Base64Decode(*a.mf_d) : std::nullopt;
  if (catalogue) BaseDefine::ManifestFromSSO = std::move(catalogue);
  else Logger::LogError("Get manifest from SSO failed");
  BaseDefine::CheckBundleDownload = a.ck_bd;
}

// In a successful answer the presence of c_d_url makes the upgrade optional. InitMainGo is then
// not called here but waits for the second button.
void GameStart::ContinueOrUpgrade(const JsonObject& a) {
  if (!a.c_d_url) {
    InitMainGo();
    return;
  }
  // A newer build exists: the player upgrades, or goes on with this one.
  SignOnBox box;
  box.title = GameStartCalls::Text("upgrade_msg");
  box.button1 = GameStartCalls::Text("upgrade");
  // The address is copied into the action because the answer may be gone by the time the button is
  // pressed. The closer is ignored, so the box stays up with both choices after the page has been
  // opened.
  box.onButton1 = [url = *a.c_d_url](const std::function<void()>&) { engine::Application::OpenURL(url); };
  box.button2 = GameStartCalls::Text("update_later");
  // The action outlives this call, so it does not capture this; the function obtained from Later()
  // hands the component to the inner callback instead.
  box.onButton2 = [later = Later()](const std::function<void()>& close) {
    close();
    later([](GameStart& self) {
      // By now the call that applied the answer has returned and can no longer catch anything, so
      // a failing start is logged here.
      try {
        self.InitMainGo();
      } catch (const std::exception& e) {
        Logger::LogException(e);
      }
    });
  };
  GameStartCalls::ShowBox(std::move(box));
}

// Only a forced upgrade with an address and the two closed-server codes end in a box and a normal
// return. Any other code, including a forced upgrade without c_d_url, reaches the throw at the
// end.
void GameStart::ApplyErrorAnswer(const JsonObject& a) {
  std::string code = std::to_string(a.err);
  Logger::LogError("Server SSO Error Code : " + code);
  Tracker::PostAppsFlyerData2("SSOConnectServerError", "error," + code);

  if (a.err == HttpProtocol::ErrorMustUpgrade && a.c_d_url) {
    SignOnBox box;
    box.title = GameStartCalls::Text("upgrade_msg");
    box.button1 = GameStartCalls::Text("upgrade");
    box.onButton1 = [url = *a.c_d_url](const std::function<void()>&) { engine::Application::OpenURL(url); };
    box.button2 = GameStartCalls::Text("leave_game");
    // The forced upgrade offers no way into the game: the second button quits instead of calling
    // InitMainGo.
    box.onButton2 = [](const std::function<void()>&) { Lua::QuitGame(); };
    GameStartCalls::ShowBox(std::move(box));
    return;
  }
  if (a.err == HttpProtocol::ErrorServerClosed || a.err == HttpProtocol::ErrorServerOsmirClosed) {
    SignOnBox box;
    box.title =
        GameStartCalls::Text(a.err == HttpProtocol::ErrorServerClosed ? "server_closed" : "osmir_closed");
    box.button1 = GameStartCalls::Text("leave_game");
    box.onButton1 = [](const std::function<void()>&) { Lua::QuitGame(); };
    // An err_t of 120 counts down from 120; 0 or a negative value gives 300.
    box.countdownSeconds = a.err_t > 0 ? a.err_t : kClosedServerCountdown;
    GameStartCalls::ShowBox(std::move(box));
    return;
  }
  // The message is the bare code in digits, so a caller that catches it can still tell which error
  // the server gave.
  throw std::runtime_error(code);
}
