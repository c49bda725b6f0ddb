/*
 * Carries out the device calls behind the script API and keeps the push token. Pictures are read,
 * decoded and, when too wide, scaled before they are handed out. Clipboard, share, chooser and
 * permission calls go straight to the Android bridges. The push token is stored under a mutex on
 * whichever thread delivers it, then handed to the scripts on the main thread.
 */
#include "network/device_services.h"

#include <stdexcept>

#include "core/logger.h"
#include "core/lua_manager.h"
#include "core/lua_utility.h"
#include "core/persistent_folder.h"
#include "network/android_bridges.h"
#include "platform/assets/asset.h"
#include "platform/assets/texture_decoder.h"
#include "platform/core/application.h"
#include "platform/core/file_access.h"
#include "platform/core/log.h"
#include "platform/core/main_thread.h"
#include "platform/scene/game_object.h"
#include "platform/services/sdk.h"

engine::GameObject* PlatformUtilies::gameReplayObj = nullptr;
TorvikHot::Callback<std::string> PlatformUtilies::gameReplayCallback;

// The numbered log lines show the path taken: 1, 2, 3, 4, 6 for a picture that fits, 1, 2, 3, 4, 5
// for one scaled down, 1, 2, 8 for a missing file and 1, 2, 3, 7 for an empty one. A failure
// inside the try block ends with 9.
std::shared_ptr<engine::Texture2D> PlatformUtilies::LoadImageAsTexture(const std::string& filePath) {
  Logger::Log("LoadImageAsTexture 1 filePath=" + filePath);
  Logger::Log("LoadImageAsTexture 2");
  // The path is resolved before the try block, so the exception for an outside path reaches the
  // caller instead of becoming a null result in the catch below.
  std::optional<std::string> resolved = TorvikHot::ResolveInsidePersistentFolder(filePath);
  if (!resolved)
    throw std::invalid_argument("LoadImageAsTexture: the path is outside the persistent data folder: " +
                                filePath);
  try {
    std::string bytes, error;
    engine::FileRead read = engine::ReadRegularFile(*resolved, bytes, error);
    // A missing file returns null without an error line; another read failure is thrown, so the
    // catch logs it as an error.
    if (read == engine::FileRead::kMissing) {
      Logger::Log("LoadImageAsTexture 8");
      return nullptr;
    }
    if (read != engine::FileRead::kRead) throw std::runtime_error("cannot read " + filePath + ": " + error);
    Logger::Log("LoadImageAsTexture 3");
    if (bytes.empty()) {
      Logger::Log("LoadImageAsTexture 7");
      return nullptr;
    }
    Logger::Log("LoadImageAsTexture 4");
    std::optional<engine::DecodedImage> image = engine::DecodeImage(bytes);
    if (!image) throw std::runtime_error(filePath + " is not a picture that can be decoded");
    auto texture = std::make_shared<engine::Texture2D>("", image->width, image->height, "rgba32",
                                                       std::move(image->rgba));
    if (texture->width() > kMaxImageWidth) {
      Logger::Log("LoadImageAsTexture 5");
      // A 2048 by 1000 picture gets height 1000 * 1024 / 2048 = 500. The cast drops the fraction,
      // so 1500 by 1000 gives 682. A width of exactly 1024 does not come here.
      const double height = static_cast<double>(texture->height()) * kMaxImageWidth / texture->width();
      // A picture so wide that its height would fall below one pixel fails here, as a failure.
      Lua::BilinearScaleTexture(texture.get(), kMaxImageWidth, static_cast<int>(height));
    } else {
      Logger::Log("LoadImageAsTexture 6");
    }
    return texture;
  } catch (const std::exception& e) {
    Logger::Log("LoadImageAsTexture 9");
    engine::Debug::LogError(std::string("LoadImageAsTexture: ") + e.what());
    return nullptr;
  }
}

void PlatformUtilies::LaunchImageChooser(const std::string& objectName, const std::string& methodName) {
  // The chooser is given the persistent data folder, the same folder LoadImageAsTexture requires
  // its paths to lie in.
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
  // The callback goes first, so a state that arrives after this point is dropped by
  // NotifyReplayState. Clearing the pointer after Destroy makes a repeated call harmless to the
  // object.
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
// Both strings are read and written under tokenMutex; the getters return copies made while the
// lock is held.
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
  // An empty id keeps the one stored before. OnTokenReceived has no such check, so an empty token
  // replaces the old one.
  if (id.empty()) return;
  std::lock_guard lock(tokenMutex);
  getuiCid = id;
}

void OfflineNotifier::OnTokenReceived(const std::string& token) {
  {
    // The lock covers just the store and is released before the scripts are called. A script that
    // reads DeviceToken during that call locks the same non-recursive mutex, and it already finds
    // the new token.
    std::lock_guard lock(tokenMutex);
    deviceToken = token;
  }
  // The token is a device secret of sorts: its length is enough to say that one came.
  Logger::Log("Push token received (" + std::to_string(token.size()) + " characters)");
  // The posted task captures its own copy of the token, because the reference may no longer be
  // valid when the main thread runs it.
  if (engine::MainThread::IsMainThread()) CallScriptsWithToken(token);
  else engine::MainThread::Post([token] { CallScriptsWithToken(token); });
}

void OfflineNotifier::Start() {
  namespace firebase = engine::services::firebase;
  // The ids are kept for the destructor, where 0 means not subscribed, so an object destroyed
  // before Start has nothing to unsubscribe.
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
