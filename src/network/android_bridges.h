#pragma once
// The app's Android-side classes: one static call per operation, the class opened for the call
// and released after it. Answers that come later arrive as a one-text message to the named
// object and method, on the main thread (engine::services::AndroidMessages).
#include <cstdint>
#include <string>

namespace AndroidBridge {

struct GoogleBridge {
  static constexpr const char* kClass = "der.aradurereri.GoogleBridge";
  static void initSDK(const std::string& replyObject, const std::string& replyMethod);
  static void initProductList(const std::string& productIds);
  static void pay(const std::string& orderHash, const std::string& productId, int flag,
                  const std::string& userHash);
  static void consumeProduct(const std::string& productId);
};

// Named by the payment forwarding; never called.
struct WXBridge {
  static constexpr const char* kClass = "der.aradurereri.WXBridge";
};

struct GoogleAdWordsTracker {
  static constexpr const char* kClass = "der.aradurereri.googleplatform.GoogleAdWordsTracker";
  static void sendEventConversion(const std::string& conversionId, const std::string& label,
                                  const std::string& value, int repeat);
  static void sendRemarketConversion(const std::string& conversionId, const std::string& extraData);
};

struct VKBridge {
  static constexpr const char* kClass = "der.aradurereri.vk.VKBridge";
  static void initSDK(const std::string& replyObject, const std::string& replyMethod);
  static void logout();
};

struct ImageBridge {
  static constexpr const char* kClass = "der.aradurereri.image.ImageBridge";
  static void getLocalImagePath(const std::string& replyObject, const std::string& replyMethod,
                                const std::string& persistentDataPath);
};

// Clipboard and share sheet; texts travel as UTF-16 big-endian bytes and failures are ignored.
struct PlatformUtility {
  static constexpr const char* kClass = "der.aradurereri.platform.Utility";
  static void setClipboardContent(const std::string& text);  // no call for an empty text
  static void shareContent(const std::string& title, const std::string& content);  // empty: null argument
};

struct NotificationBridge {
  static constexpr const char* kClass = "der.aradurereri.deviceBridge.NotificationBridge";
  static bool isNotificationOpen();
};

struct DeviceUtils {
  static constexpr const char* kClass = "der.aradurereri.device.DeviceUtils";
  static std::string GetDeviceID();  // empty when the device has none: the caller makes one
  static std::string GetCountry();   // "US" when the call fails
  static std::string GetCPU();
  static int GetMaxCpuFreq();
};

struct DeviceHighLowCheck {
  static constexpr const char* kClass = "der.aradurereri.deviceBridge.DeviceHighLowCheck";
  static int judgeDeviceLevel();
};

// Copies a file out of the application package.
struct Veravu {
  static constexpr const char* kClass = "zed.ivizodidera.Veravu";
  // Opens the reader on the current activity (once per process), then copies; a failure is
  // logged and gives false.
  static bool ReadToFile(const std::string& packageFileName, const std::string& outputPath);
};

// The app's main activity: "<application identifier>.<player activity class>".
struct MainActivity {
  static constexpr const char* kPlayerActivityClass = "PlayerActivity";
  static std::string ClassName();
  // True while the start-up permission request runs.
  static bool CheckingPermission();
};

// UTF-16 big-endian bytes of a UTF-8 text.
std::string Utf16BigEndian(const std::string& utf8);

}  // namespace AndroidBridge
