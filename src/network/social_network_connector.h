#pragma once
// Social log-in for the scripts: Facebook (log-in with read permission, app-link data, share and
// invite by link), Google Play Games and VK. Every answer is one text through a callback: the
// account's user id or a result text, and "" for a failure or a cancel. The services this
// platform lacks (Game Center, Twitter, HMS, leaderboards) answer as "not there". Main thread
// only; an SDK answer from another thread is handed to the main thread first. No access token
// or raw log-in result is ever logged.
#include <string>

#include "core/callbacks.h"
#include "platform/scene/mono_behaviour.h"

namespace engine {
class GameObject;
}

namespace Assets::Scripts::Channels {
struct ChannelErrors {
  static constexpr int SUCCESS = 1;
  static constexpr int INIT_FAIL = 10001;
  static constexpr int LOGIN_FAIL = 10002;
  static constexpr int NETWORK_ERROR = 20001;
};
}  // namespace Assets::Scripts::Channels

class SocialNetworkConnector : public engine::MonoBehaviour {
 public:
  using Answer = TorvikHot::Callback<std::string>;

  static void LoginFacebook(Answer cb);
  static void GetFacebookAppLinkData(Answer cb);
  static void InviteFacebookFriends(const std::string& url, const std::string& imgUrl, Answer cb);
  static void ShareToFacebook(const std::string& contentUrl, const std::string& title, const std::string& des,
                              const std::string& imgUrl, Answer cb);
  static void LogoutFacebook();

  static void LoginGooglePlus(Answer cb);
  static void LogoutGooglePlus();

  static void LoginVK(Answer cb);
  static void VKLoginFinish(const std::string& id);
  static void LogoutVK();

  static void LoginGameCenter(Answer cb) {
    if (cb) cb("");
  }
  static bool IsLoggin() { return false; }
  static std::string GetiOSDeviceToken() { return ""; }

  // The restart paths.
  static void DestoryAll();

  static bool GPGS_INITED;
  static engine::GameObject* googlePlusObj;
  static void ResetForTests();

 private:
  static Answer loginResultCallback;
  static Answer vkResultCallback;
  static Answer googleResultCallback;
};

// The VK bridge's answer object "VKHelper", kept across scene loads and made on first use.
class VKHelper : public engine::MonoBehaviour {
 public:
  static constexpr const char* _OBJ_NAME = "VKHelper";
  static constexpr const char* _JAVA_CLASS = "der.aradurereri.vk.VKBridge";
  static constexpr const char* _CALLBACK_NAME = "LoginResult";

  static VKHelper& Instance();
  void Login();
  void Logout();
  void LoginResult(const std::string& id);
  bool ReceiveMessage(const std::string& method, const engine::Value& arg) override;

  static void ResetForTests() { instance_ = nullptr; }

 protected:
  void OnDestroy() override;

 private:
  static VKHelper* instance_;
};
