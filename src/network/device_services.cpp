#include "network/device_services.h"

#include "core/logger.h"
#include "core/lua_manager.h"
#include "network/android_bridges.h"
#include "platform/core/application.h"
#include "platform/core/main_thread.h"
#include "platform/scene/game_object.h"
#include "platform/services/sdk.h"

engine::GameObject* PlatformUtilies::gameReplayObj = nullptr;
TorvikHot::Callback<std::string> PlatformUtilies::gameReplayCallback;

void PlatformUtilies::LaunchImageChooser(const std::string& objectName, const std::string& methodName) {
  AndroidBridge::ImageBridge::getLocalImagePath(objectName, methodName,
                                                engine::Application::persistentDataPath());
}

void PlatformUtilies::setClipboardContent(const std::string& text) {
  AndroidBridge::PlatformUtility::setClipboardContent(text);
}

void PlatformUtilies::shareContent(const std::string& title, const std::string& content) {
  AndroidBridge::PlatformUtility::shareContent(title, content);
}

void PlatformUtilies::StopBroadcast() {
  gameReplayCallback = {};
  if (gameReplayObj != nullptr) {
    engine::Object::Destroy(gameReplayObj);
    gameReplayObj = nullptr;
  }
}

void PlatformUtilies::NotifyReplayState(const std::string& state) {
  if (gameReplayCallback) gameReplayCallback(state);
}

bool NotificationHelper::IsNotificationOpen() {
  return AndroidBridge::NotificationBridge::isNotificationOpen();
}

namespace {
// The token arrives on the push service's thread; the scripts read it on the main thread.
std::mutex tokenMutex;
std::string deviceToken;
std::string getuiCid;

void CallScriptsWithToken(const std::string& token) {
  LuaManager& manager = LuaManager::Instance();
  if (!manager.CanLoad()) return;  // not ready: the scripts read DeviceToken later
  manager.CallMyFuntion("FCMNotificationDeviceToken", {engine::lua::LuaValue(token)});
}
}  // namespace

std::string OfflineNotifier::DeviceToken() {
  std::lock_guard lock(tokenMutex);
  return deviceToken;
}

std::string OfflineNotifier::GetuiCID() {
  std::lock_guard lock(tokenMutex);
  return getuiCid;
}

void OfflineNotifier::SetGetuiCID(const std::string& id) {
  if (id.empty()) return;
  std::lock_guard lock(tokenMutex);
  getuiCid = id;
}

void OfflineNotifier::OnTokenReceived(const std::string& token) {
  {
    std::lock_guard lock(tokenMutex);
    deviceToken = token;
  }
  // The token is a device secret of sorts: its length is enough to say that one came.
  Logger::Log("Push token received (" + std::to_string(token.size()) + " characters)");
  if (engine::MainThread::IsMainThread()) CallScriptsWithToken(token);
  else engine::MainThread::Post([token] { CallScriptsWithToken(token); });
}

void OfflineNotifier::Start() {
  namespace firebase = engine::services::firebase;
  tokenSubscription_ = firebase::OnTokenReceived(&OfflineNotifier::OnTokenReceived);
  messageSubscription_ = firebase::OnMessageReceived([](const engine::services::Value&) {});
}

OfflineNotifier::~OfflineNotifier() {
  if (tokenSubscription_ != 0) engine::services::Services::Unsubscribe(tokenSubscription_);
  if (messageSubscription_ != 0) engine::services::Services::Unsubscribe(messageSubscription_);
}

void OfflineNotifier::ResetForTests() {
  std::lock_guard lock(tokenMutex);
  deviceToken.clear();
  getuiCid.clear();
}
