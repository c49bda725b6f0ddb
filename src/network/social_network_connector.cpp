/*
 * Connects the game to Facebook, Google Play Games and VK for log-in, log-out, sharing and
 * invites. Each service has one static log-in callback, while share, invite and app-link requests
 * carry their own callback in the lambda. Facebook and Google completions are moved to the main
 * thread before they touch those callbacks. VK's answer takes another path: the bridge is given an
 * object and method name, and the result enters through VKHelper::ReceiveMessage, which hands it
 * to VKLoginFinish.
 */
#include "network/social_network_connector.h"

#include <nlohmann/json.hpp>

#include "core/logger.h"
#include "network/android_bridges.h"
#include "network/apple_signin_helper.h"
#include "platform/core/log.h"
#include "platform/core/main_thread.h"
#include "platform/scene/game_object.h"
#include "platform/scene/type_registry.h"
#include "platform/services/sdk.h"

namespace facebook = engine::services::facebook;
namespace playgames = engine::services::playgames;

bool SocialNetworkConnector::GPGS_INITED = false;
engine::GameObject* SocialNetworkConnector::googlePlusObj = nullptr;
SocialNetworkConnector::Answer SocialNetworkConnector::loginResultCallback;
SocialNetworkConnector::Answer SocialNetworkConnector::vkResultCallback;
SocialNetworkConnector::Answer SocialNetworkConnector::googleResultCallback;
VKHelper* VKHelper::instance_ = nullptr;

namespace {

// Runs the action at once when already on the main thread, so a callback can fire before the call
// that requested it has returned.
void OnMainThread(std::function<void()> action) {
  if (engine::MainThread::IsMainThread()) action();
  else engine::MainThread::Post(std::move(action));
}

// Facebook initialisation, then `next` whatever came of it.
void EnsureFacebook(std::function<void()> next) {
  if (facebook::IsInitialized()) {
    next();
    return;
  }
  facebook::Init([next = std::move(next)](bool) { OnMainThread(next); });
}

// What a share dialog's raw result says; only "didComplete" is read.
struct ShareResult {
  bool readable = false;
  bool didComplete = false;
};
ShareResult ReadShareResult(const std::string& raw) {
  // With exceptions turned off, malformed JSON yields a discarded value, which the next line turns
  // into an unreadable result.
  nlohmann::json j = nlohmann::json::parse(raw, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return {};
  auto it = j.find("didComplete");
  // A missing or non-boolean field still counts as readable, but as not completed.
  return {true, it != j.end() && it->is_boolean() && it->get<bool>()};
}

}  // namespace

void SocialNetworkConnector::LoginFacebook(Answer cb) {
  loginResultCallback = std::move(cb);  // a later request replaces it
  // Reads the static callback when the answer arrives, not when the request starts: if a second
  // log-in begins while the first is pending, both completions go to the second callback.
  auto answer = [](const std::string& id) {
    Logger::Log("loginInternal 9 uid = " + id);
    if (loginResultCallback) loginResultCallback(id);
  };
  auto loginInternal = [answer] {
    if (facebook::IsLoggedIn()) {
      Logger::Log("loginInternal already logged in ");
      answer(facebook::AccessTokenUserId());
      return;
    }
    Logger::Log("loginInternal LogInWithReadPermissions ");
    try {
      facebook::LogInWithReadPermissions({"public_profile"}, [answer](const facebook::Result& result) {
        // The result is captured by value because the posted action may run after the SDK's
        // completion has returned.
        OnMainThread([answer, result] {
          try {
            // A present result with an error answers with an empty id; with no result at all, the
            // current access token supplies the id.
            if (result.present) answer(result.error.empty() ? result.userId : "");
            else answer(facebook::AccessTokenUserId());
          } catch (const std::exception&) {
            answer("");
          }
        });
      });
    } catch (const std::exception&) {
      // A log-in that throws at once still gets an answer, the same empty id as a failed one.
      answer("");
    }
  };
  if (facebook::IsInitialized()) {
    loginInternal();
    return;
  }
  Logger::Log("Initialize facebook ");
  facebook::Init([answer, loginInternal](bool) {
    OnMainThread([answer, loginInternal] {
      // Success is judged by the SDK's own state; the completion's flag is ignored.
      if (facebook::IsInitialized()) {
        Logger::Log("Initialize facebook success");
        facebook::ActivateApp();
        loginInternal();
      } else {
        Logger::Log("Initialize facebook failed");
        answer("");
      }
    });
  });
}

void SocialNetworkConnector::GetFacebookAppLinkData(Answer cb) {
  EnsureFacebook([cb] {
    facebook::GetAppLink([cb](std::optional<std::string> url) {
      OnMainThread([cb, url] {
        if (cb) cb(url.value_or(""));
      });
    });
  });
}

void SocialNetworkConnector::InviteFacebookFriends(const std::string& url, const std::string& imgUrl,
                                                   Answer cb) {
  EnsureFacebook([url, imgUrl, cb] {
    // An empty image address is passed as no photo at all.
    std::optional<std::string> photo = imgUrl.empty() ? std::nullopt : std::optional<std::string>(imgUrl);
    facebook::ShareLink(url, "", "", photo, [cb](const facebook::Result& result) {
      OnMainThread([cb, result] {
        std::string answer;
        // An absent, failed, cancelled or blank result leaves the answer empty, which the callback
        // still receives.
        if (result.present && result.error.empty() && !result.cancelled && !result.rawResult.empty()) {
          Logger::Log("Facebook Invite " + result.rawResult);
          ShareResult share = ReadShareResult(result.rawResult);
          // {"didComplete":true} gives "success", {} gives "fail", and text that is not a JSON
          // object leaves the answer empty.
          if (share.readable) answer = share.didComplete ? "success" : "fail";
        }
        if (cb) cb(answer);
      });
    });
  });
}

void SocialNetworkConnector::ShareToFacebook(const std::string& contentUrl, const std::string& title,
                                             const std::string& des, const std::string& imgUrl, Answer cb) {
  std::optional<std::string> photo = imgUrl.empty() ? std::nullopt : std::optional<std::string>(imgUrl);
  facebook::ShareLink(contentUrl, title, des, photo, [cb](const facebook::Result& result) {
    OnMainThread([cb, result] {
      // Unlike the invite, a share calls back only when it has a raw result to hand over, so
      // callers must not wait for an answer after a cancelled or failed dialog.
      if (!result.present) return;
      Logger::Log("ShareToFacebook " + result.rawResult);
      if (!result.error.empty() || result.cancelled || result.rawResult.empty()) return;
      if (cb) cb(result.rawResult);
    });
  });
}

void SocialNetworkConnector::LogoutFacebook() {
  if (facebook::IsInitialized() && facebook::IsLoggedIn()) facebook::LogOut();
}

void SocialNetworkConnector::LoginGooglePlus(Answer cb) {
  googleResultCallback = std::move(cb);
  // Configuration runs once per process; the flag stays set after signing out, so a later log-in
  // goes straight to authentication.
  if (!GPGS_INITED) {
    playgames::Config config;
    config.requestEmail = true;
    config.requestServerAuthCode = true;
    config.forceRefresh = false;
    config.requestIdToken = true;
    playgames::Configure(config);
    playgames::SetDebugLog(true);
    playgames::Activate();
    GPGS_INITED = true;
  }
  if (playgames::IsAuthenticated()) {
    // An existing session is answered synchronously, inside this call.
    if (googleResultCallback) googleResultCallback(playgames::LocalUserId());
    return;
  }
  playgames::Authenticate([](bool success) {
    OnMainThread([success] {
      if (googleResultCallback) googleResultCallback(success ? playgames::LocalUserId() : "");
    });
  });
}

void SocialNetworkConnector::LogoutGooglePlus() {
  // The flag is tested first, so Play Games is not queried before a log-in has activated it.
  if (GPGS_INITED && playgames::IsAuthenticated()) playgames::SignOut();
}

void SocialNetworkConnector::LoginVK(Answer cb) {
  vkResultCallback = std::move(cb);
  engine::Debug::Log("VKHelper Login");
  engine::Debug::Log("VKHelper android Login 1");
  VKHelper::Instance().Login();
}

void SocialNetworkConnector::VKLoginFinish(const std::string& id) {
  // The callback stays in place after an answer; a result that comes before any request is dropped
  // here.
  if (!vkResultCallback) return;
  try {
    vkResultCallback(id);
  } catch (const std::exception&) {
    // A failing script answer is dropped, as the log-in itself went through.
  }
}

void SocialNetworkConnector::LogoutVK() { VKHelper::Instance().Logout(); }

void SocialNetworkConnector::DestoryAll() {
  if (googlePlusObj != nullptr) {
    engine::Object::Destroy(googlePlusObj);
    googlePlusObj = nullptr;
  }
}

void SocialNetworkConnector::ResetForTests() {
  // Clearing the flag makes the next Google log-in configure Play Games again. The object pointer
  // is only forgotten, not destroyed.
  GPGS_INITED = false;
  googlePlusObj = nullptr;
  loginResultCallback = {};
  vkResultCallback = {};
  googleResultCallback = {};
  VKHelper::ResetForTests();
}

VKHelper& VKHelper::Instance() {
  engine::Debug::Log("VKHelper.Instance 1");
  if (instance_ == nullptr) {
    engine::GameObject* holder = engine::GameObject::Create(_OBJ_NAME);
    // The holder must outlive scene changes, since the log-in result is addressed to it by name.
    engine::DontDestroyOnLoad(holder);
    instance_ = holder->AddComponent<VKHelper>();
    engine::Debug::Log("VKHelper.Instance 2");
  }
  return *instance_;
}

void VKHelper::Login() {
  engine::Debug::Log("VKHelper.Login 1");
  // The object name must be the one Instance() gave the holder, and the callback name the one
  // ReceiveMessage accepts, or the result finds no receiver.
  AndroidBridge::VKBridge::initSDK(_OBJ_NAME, _CALLBACK_NAME);
}

void VKHelper::Logout() {
  engine::Debug::Log("VKHelper.Logout 1");
  AndroidBridge::VKBridge::logout();
}

void VKHelper::LoginResult(const std::string& id) {
  engine::Debug::Log("VKHelper.LoginResult 1");
  SocialNetworkConnector::VKLoginFinish(id);
}

bool VKHelper::ReceiveMessage(const std::string& method, const engine::Value& arg) {
  // Returning false reports any other method as not handled here.
  if (method != _CALLBACK_NAME) return false;
  LoginResult(arg.string());
  return true;
}

void VKHelper::OnDestroy() {
  // Clears the pointer only for the registered instance, so destroying another copy does no harm
  // and the next Instance() call builds a new holder instead of using a destroyed one.
  if (instance_ == this) instance_ = nullptr;
}

// Scenes and scripts add the sign-in host by its class name.
ENGINE_REGISTER_TYPE(AppleSigninHelper, "AppleSigninHelper", LuaBehaviour, )
