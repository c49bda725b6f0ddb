#pragma once
// The device's own services as the scripts reach them: clipboard, share sheet, image chooser,
// the notification permission and the push token. Screen recording, broadcasting and the partner
// platform are not on this device and answer "not available". Main thread only, except where said.
#include <memory>
#include <mutex>
#include <string>

#include "core/callbacks.h"
#include "platform/scene/mono_behaviour.h"

namespace engine {
class GameObject;
class Texture2D;
}  // namespace engine

class PlatformUtilies {
 public:
  static constexpr const char* GAME_REPLAY_OBJ = "game_replay_obj";
  // Wider pictures are scaled down to this width, keeping their aspect.
  static constexpr int kMaxImageWidth = 1024;

  // The picture at that path as a decoded texture, or null when the file is missing, empty or
  // not a picture (each step logged as "LoadImageAsTexture N"). The path comes from a script:
  // one that resolves outside the persistent data folder throws std::invalid_argument.
  static std::shared_ptr<engine::Texture2D> LoadImageAsTexture(const std::string& filePath);

  // The chosen picture's local path arrives later as a message to that object and method; a
  // failing call reaches the caller.
  static void LaunchImageChooser(const std::string& objectName, const std::string& methodName);
  // Empty texts do nothing; failures are ignored.
  static void setClipboardContent(const std::string& text);
  static void shareContent(const std::string& title, const std::string& content);
  static void shareToWechat(const std::string&, const std::string&, const std::string&, bool) {}

  static bool IsSupportRecord() { return false; }
  static bool CanBroadcast() { return false; }
  static bool IsBroadcasting() { return false; }
  static bool GetMicphoneEnabled() { return false; }
  static bool GetCameraEnabled() { return false; }
  static void SetMicphoneEnabled(bool) {}
  static void SetCameraEnabled(bool) {}
  // The callback is never called: nothing records here.
  static void StartRecording(TorvikHot::Callback<std::string>) {}
  static void ShowBroadcastView(TorvikHot::Callback<std::string>) {}
  // Forget the replay callback and destroy the replay object, when there is one.
  static void StopRecording() { StopBroadcast(); }
  static void StopBroadcast();
  static void NotifyReplayState(const std::string& state);
  static void NotifyOsmirQuit() {}

  static engine::GameObject* gameReplayObj;
  static TorvikHot::Callback<std::string> gameReplayCallback;
};

struct NotificationHelper {
  // A failing call reaches the caller.
  static bool IsNotificationOpen();
};

// Placed on an object of a scene: before its first frame it listens for the push service's token
// and hands each one to the scripts' "FCMNotificationDeviceToken" on the main thread.
class OfflineNotifier : public engine::MonoBehaviour {
 public:
  static std::string DeviceToken();
  static std::string GetuiCID();
  static void SetGetuiCID(const std::string& id);

  // The push service may call this on any thread.
  static void OnTokenReceived(const std::string& token);

  ~OfflineNotifier() override;
  static void ResetForTests();

 protected:
  void Start() override;

 private:
  std::uint64_t tokenSubscription_ = 0;
  std::uint64_t messageSubscription_ = 0;
};
