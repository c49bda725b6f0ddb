/*
 * Drives sign-on from the first frame to the main object. Update waits for the permission check
 * and runs DoOnAwake once, which may start ConnectSSO. That method makes a new script state and
 * starts a host lookup; the answer arrives through atomic flags, LateUpdate picks it up and starts
 * Connect, and Connect fetches the server list. Failures meet in ReConnectSSO, which tries the
 * next address or shows a box. RestartGame tears the services down and enters the same path one
 * frame later. Captured error lines go through a locked queue to the scripts' callback.
 */
#include "boot/game_start.h"

#include <deque>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include "boot/export_table.h"
#include "boot/game_start_links.h"
#include "core/base_define.h"
#include "core/logger.h"
#include "core/lua_manager.h"
#include "core/lua_utility.h"
#include "core/runtime_data.h"
#include "guide/guide_manager_wrapper.h"
#include "network/aihelp_service.h"
#include "network/android_bridges.h"
#include "network/http_server_apis.h"
#include "network/tracker.h"
#include "network/web_client_timer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/net/http_url.h"
#include "platform/net/name_lookup.h"
#include "platform/prefs/player_prefs.h"
#include "platform/scene/game_object.h"
#include "platform/scene/type_registry.h"
#include "platform/threading/worker_pool.h"
#include "presentation/label_text.h"
#include "presentation/ui_label_hook.h"

ENGINE_REGISTER_TYPE(GameStart, "GameStart", engine::MonoBehaviour, )

namespace {

constexpr float kSignOnTimeout = 15;

// Empty until SetResolver is called; ConnectSSO then falls back to the system's resolver.
std::shared_ptr<engine::Resolver>& resolver() {
  static std::shared_ptr<engine::Resolver> r;
  return r;
}

// The error lines waiting for the scripts' callback; shared by every GameStart.
struct ErrorCapture {
  // Guards pendingErrors only. The callback and the handler id are used without it, so they must
  // stay on the main thread.
  std::mutex lockItem;
  std::deque<std::string> pendingErrors;
  GameStart::StringCallback errorCallBack;
  std::uint64_t handler = 0;
};
ErrorCapture& capture() {
  static ErrorCapture c;
  return c;
}

void StopCapture() {
  ErrorCapture& c = capture();
  // The handler goes first, so that lines logged from here on are not queued for a callback that
  // is gone. An id of 0 means none is installed.
  if (c.handler) engine::Debug::RemoveHandler(c.handler);
  c.handler = 0;
  c.errorCallBack = nullptr;
  std::lock_guard lock(c.lockItem);
  c.pendingErrors.clear();
}

// The host of a sign-on address ("http://[::1]:80/sso/" -> "::1").
std::string HostOf(const std::string& url) {
  std::string rest = url;
  if (auto scheme = rest.find("://"); scheme != std::string::npos) rest = rest.substr(scheme + 3);
  // The path and query are cut before the next steps, so that an '@' or ':' in them is not taken
  // for a user part or a port.
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (auto at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
  // Must come before the cut at ':', since an IPv6 address is full of colons. In "[::1]:80" the
  // ']' is at index 4, so 3 characters from index 1 are taken.
  if (!rest.empty() && rest.front() == '[') return rest.substr(1, rest.find(']') - 1);
  return rest.substr(0, rest.find(':'));
}

std::string FailurePairs() {
  // Alternating keys and values joined by commas, the form passed to PostAppsFlyerData2.
  return "uid," + BaseDefine::GetUserId() + ",deviceId," + BaseDefine::GetDeviceId();
}

}  // namespace

void GameStart::SetResolver(std::shared_ptr<engine::Resolver> r) { resolver() = std::move(r); }

void GameStart::ResetForTests() {
  StopCapture();
  resolver().reset();
}

// --- start-up ---

void GameStart::Update() {
  if (_awakeDone) return;
  try {
    if (AndroidBridge::MainActivity::CheckingPermission()) return;
  } catch (const std::exception& e) {
    // _awakeDone is still false here, so the check is tried again on the next frame.
    Logger::LogException(e);
    return;
  }
  DoOnAwake();
}

void GameStart::DoOnAwake() {
  // Set before the work, so that an exception below does not make start-up run again every frame.
  _awakeDone = true;
  Logger::LogFormat("Time since start up to enter login: {0}s", engine::Time::realtimeSinceStartup());
  engine::WorkerPool::Shared().SetMaxThreads(16, 16);
  // With a ResManager already present, only the sounds are cleared and no attempt starts from
  // here.
  if (!GameStartCalls::ResManagerExists()) ConnectSSO();
  else GameStartCalls::ClearSounds();
  // A player who never set the preference gets music, as the default is 1.
  if (engine::PlayerPrefs::GetInt("MusicOn", 1) == 1)
    if (auto* music = gameObject()->GetComponent<engine::AudioSource>()) music->set_enabled(true);
  AIhelpService::Instance().Initialize(RuntimeData::AIHelperAppKey(), RuntimeData::AIHelperDomain(),
                                       RuntimeData::AIHelperAppID());
}

// --- one attempt ---

void GameStart::ConnectSSO() {
  Logger::Log("ConnectSSO");
  // Every state the client runs is made here: bind it with the game's classes.
  BindCustom::Install();
  UILabelHook::Install();
  LabelText::Install();
  // Each attempt drops the previous manager, so nothing a failed attempt left in the script state
  // carries over.
  LuaManager::ClearInstance();
  LuaManager::Instance().StartInit();
  GameStartCalls::ShowLoading(true);

  // Being offline is not a failed attempt: retryCount and the sign-on address stay as they are.
  if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
    SignOnBox box;
    box.title = GameStartCalls::Text("connect_not_reachable");
    box.button1 = GameStartCalls::Text("retry");
    // The button may be pressed after this component is gone. The box then still closes, and the
    // step given to later is dropped.
    box.onButton1 = [later = Later()](const std::function<void()>& close) {
      close();
      later([](GameStart& self) { self.ConnectSSO(); });
    };
    box.button2 = GameStartCalls::Text("leave_game");
    box.onButton2 = [](const std::function<void()>&) { Lua::QuitGame(); };
    GameStartCalls::ShowBox(std::move(box));
    return;
  }

  // The callback holds the shared flags and not this component, because the answer can come from a
  // worker thread after the component was destroyed.
  std::shared_ptr<LookupFlags> flags = lookup_;
  auto onAnswer = [flags](const engine::LookupResult& result) {
    if (result.ok && !result.addresses.empty()) {
      // The first address alone decides the family.
      if (result.addresses.front().family() == engine::AddressFamily::InterNetworkV6)
        flags->isIPV6.store(true, std::memory_order_relaxed);
    } else {
      Logger::LogException(result.error.empty() ? std::string("sign-on host lookup gave no address")
                                                : result.error);
    }
    // Set on failure too, or the attempt would wait forever. The release store pairs with the
    // acquire load in LateUpdate, which makes the family written before it visible there.
    flags->checkIPV6.store(true, std::memory_order_release);
  };
  try {
    std::shared_ptr<engine::Resolver> r = resolver() ? resolver() : engine::Resolver::System();
    pendingLookup_ = r->Lookup(HostOf(BaseDefine::SERVER_SSO_URL()), onAnswer);
  } catch (const std::exception& e) {
    // A lookup that cannot even start is handled as a failed answer, so Connect still runs.
    onAnswer(engine::LookupResult{false, {}, e.what()});
  }
}

void GameStart::LateUpdate() {
  if (lookup_->checkIPV6.load(std::memory_order_acquire)) {
    // Lowered before Connect starts, so one answer starts one request; the next lookup raises it
    // again.
    lookup_->checkIPV6.store(false, std::memory_order_relaxed);
    pendingLookup_.reset();
    StartCoroutine(Connect());
  }
  DeliverCapturedErrors();
}

engine::Task GameStart::Connect() {
  std::string url;
  try {
    BaseDefine::IPV6CheckResult = isIPV6();
    SSOServerListQuery query;
    query.authKey = BaseDefine::GetAuthKey();
    query.version = RuntimeData::Version();
    query.channel = RuntimeData::Channel();
    query.deviceId = BaseDefine::GetDeviceId();
    query.platformType = BaseDefine::GetServerPlatformType();
    query.isIPV6 = isIPV6();
    query.firebaseInstanceId = Tracker_FA::FirebaseInstanceId();
    url = HttpServerApis::SSOGetServerList(BaseDefine::SERVER_SSO_URL(), query);
    BaseDefine::SetAppsFlyerTrackingTime(0);
    // The query is built from the auth key and device id, so it is kept out of the log.
    Logger::Log("SSO " + engine::UrlWithoutQuery(url));
  } catch (const std::exception& e) {
    Logger::LogException(e);
    ReConnectSSO(e.what());
    co_return;
  }

  TorvikHot::Network::WebClientTimer fetch(url, std::nullopt, kSignOnTimeout);
  co_await fetch;
  if (fetch.error) {
    ReConnectSSO(*fetch.error);
    co_return;
  }
  try {
    // A missing body is passed on as empty text. Anything thrown while the answer is applied,
    // including by InitMainGo, counts as a failed attempt.
    OnHttpRequestResponed(fetch.DownloadString.value_or(""));
  } catch (const std::exception& e) {
    Logger::LogException(e);
    ReConnectSSO(e.what());
  }
}

void GameStart::ReConnectSSO(const std::string& error) {
  reconnectErrors.clear();
  reconnectErrors["error"] = error;
  reconnectErrors["uid"] = BaseDefine::GetUserId();
  // Read before ChangeSSOPath below, so the report names the address that failed.
  reconnectErrors["ssoUrlIndex"] = std::to_string(BaseDefine::SSOUrlIndex());
  reconnectErrors["deviceId"] = BaseDefine::GetDeviceId();
  reconnectErrors["channelName"] = RuntimeData::Channel();
  Tracker::PostAppsFlyerData3("SSOConnectError", reconnectErrors);

  retryCount += 1;
  BaseDefine::ChangeSSOPath();
  // With three addresses, failures 1 and 2 start the next attempt at once; failure 3 gives 3 < 3,
  // which is false, and the player is asked.
  if (retryCount < BaseDefine::SSOLength()) {
    ConnectSSO();
    return;
  }
  // Back to zero, so that the box's retry button gets a full cycle again.
  retryCount = 0;
  Tracker::PostAppsFlyerData2("SSOConnectFailed", FailurePairs());
  Logger::Log("Failed connect for 3 times!");
  ShowConnectFail();
}

void GameStart::ShowConnectFail() {
  SignOnBox box;
  box.title = GameStartCalls::Text("connect_fail");
  box.button1 = GameStartCalls::Text("retry");
  box.onButton1 = [later = Later()](const std::function<void()>& close) {
    Tracker::PostAppsFlyerData2("SSOConnectFailed_Retry", FailurePairs());
    close();
    later([](GameStart& self) { self.ConnectSSO(); });
  };
  box.button2 = GameStartCalls::Text("leave_game");
  box.onButton2 = [](const std::function<void()>&) {
    Tracker::PostAppsFlyerData2("SSOConnectFailed_LeaveGame", FailurePairs());
    Lua::QuitGame();
  };
  box.contactButton = true;
  GameStartCalls::ShowBox(std::move(box));
}

void GameStart::InitMainGo() {
  // An existing main object is kept, and only the bundle download is started.
  if (engine::GameObject::Find(MainGOName) != nullptr) {
    GameStartCalls::DownloadBundles();
    return;
  }
  BaseDefine::SaveCurrentSSOIndex();
  engine::GameObject* main = GameStartCalls::CreateMain();
  if (main == nullptr) throw std::runtime_error("the main object could not be made from \"Main.prefab\"");
  // This is the name the search above looks for; with it, a later call finds this object and does
  // not make a second one.
  main->set_name(MainGOName);
}

// --- restart and account ---

void GameStart::ChangeAccount(const std::string& authKey, std::int64_t uid) {
  BaseDefine::SaveAuthKey(authKey, uid);
}

void GameStart::RestartGame() {
  // The callback comes from the scripts, so it is dropped before their state is destroyed.
  if (capture().errorCallBack) StopCapture();
  GameStartCalls::StopServicesForRestart();
  Guide::GuideManagerWrapper::DestroyAll();
  if (GameStartCalls::ResManagerExists()) GameStartCalls::DestroyDontDestroyGo();
  StartCoroutine(RestartInternal());
}

engine::Task GameStart::RestartInternal() {
  // RestartGame can be called by a script. Waiting a frame lets that call return before its state
  // is destroyed.
  co_await engine::NextFrame{};
  LuaManager::Instance().DestroyLuaState();
  ConnectSSO();
}

std::function<void(std::function<void(GameStart&)>)> GameStart::Later() {
  // self_ holds the only lasting strong reference, so once OnDestroy resets it, lock() fails and
  // the step is skipped.
  std::weak_ptr<GameStart*> weak = self_;
  return [weak](std::function<void(GameStart&)> step) {
    if (auto self = weak.lock()) step(**self);
  };
}

void GameStart::OnDestroy() {
  self_.reset();
  if (pendingLookup_) pendingLookup_->Abandon();
  pendingLookup_.reset();
}

// --- merge queries ---

void GameStart::SSOMergeQueryUser(const std::string& userId, const std::string& channel,
                                  const std::string& channelUID, const std::string& verificationCode,
                                  StringCallback callback) {
  std::string url = HttpServerApis::SSOMergeQueryUser(BaseDefine::SERVER_SSO_URL(), userId, channel,
                                                      channelUID, verificationCode);
  StartCoroutine(MergeQuery(std::move(url), "ssoMergeQueryUser", std::move(callback)));
}

void GameStart::SSOMergeQuerySMS(const std::string& userId, const std::string& cellId,
                                 StringCallback callback) {
  std::string url = HttpServerApis::SSOMergeQuerySMS(BaseDefine::SERVER_SSO_URL(), userId, cellId);
  StartCoroutine(MergeQuery(std::move(url), "ssoMergeQuerySMS", std::move(callback)));
}

// The arguments are taken by value because the coroutine outlives the call that started it. On a
// fetch error it ends without calling the callback.
engine::Task GameStart::MergeQuery(std::string url, std::string api, StringCallback callback) {
  TorvikHot::Network::WebClientTimer fetch(url, std::nullopt, kSignOnTimeout);
  co_await fetch;
  if (fetch.error) co_return;
  std::string answer = fetch.DownloadString.value_or("");
  // The answer may carry account data: its length only.
  Logger::Log(api + " answer: " + std::to_string(answer.size()) + " bytes");
  if (!callback) co_return;
  try {
    callback(answer);
  } catch (const std::exception& e) {
    Logger::LogException(e);
  }
}

// --- error capture ---

void GameStart::CaptureError(StringCallback callback) {
  Logger::LogGreen("open error");
  ErrorCapture& c = capture();
  // The first callback stays until StopCapture; later ones are ignored.
  if (c.errorCallBack) return;
  c.errorCallBack = std::move(callback);
  // Runs on whichever thread logs, so it only queues the text; the scripts are called later from
  // LateUpdate.
  c.handler = engine::Debug::AddHandler([](const engine::LogEntry& entry) {
    if (entry.type != engine::LogType::Error && entry.type != engine::LogType::Exception) return;
    ErrorCapture& cap = capture();
    std::lock_guard lock(cap.lockItem);
    cap.pendingErrors.push_back(entry.message);
  });
}

void GameStart::DeliverCapturedErrors() {
  ErrorCapture& c = capture();
  std::deque<std::string> texts;
  {
    std::lock_guard lock(c.lockItem);
    // The queue is emptied under the lock but delivered outside it. A callback that logs an error
    // re-enters the handler, which takes the same mutex and would deadlock; this way the new line
    // waits for the next frame.
    texts.swap(c.pendingErrors);
  }
  // The callback is tested for each line, since one call may restart the game and so clear it.
  for (const std::string& text : texts)
    if (c.errorCallBack) c.errorCallBack(text);
}
