/*
 * Turns typed C++ calls into by-name static calls on Android classes, with the arguments packed
 * into one array in the order the Android method takes them. Clipboard and share texts are first
 * encoded as UTF-16 bytes. The clipboard, share, country and file-copy calls catch a
 * std::exception and carry on; the remaining calls let it reach their caller. The only state kept
 * between calls is the flag that opens the package reader once.
 */
#include "network/android_bridges.h"

#include <mutex>

#include "core/logger.h"
#include "core/utf8.h"
#include "core/utils.h"
#include "platform/core/application.h"

namespace AndroidBridge {
namespace {

using TorvikHot::Utils;
using Value = engine::services::Value;

// Wraps the text as binary rather than as a string, so encoded bytes, zeros included, are not
// treated as characters.
Value bytesValue(const std::string& bytes) {
  return Value::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace

// Writes the high byte of each unit first and adds no byte order mark: "A" becomes 00 41. An empty
// text gives an empty result.
std::string Utf16BigEndian(const std::string& utf8) {
  std::string out;
  auto unit = [&out](char16_t u) {
    out.push_back(static_cast<char>(u >> 8));
    out.push_back(static_cast<char>(u & 0xFF));
  };
  // The loop has no increment of its own; it ends because NextCodePoint moves i past the character
  // it read.
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = TorvikHot::NextCodePoint(utf8, i);
    if (cp >= 0x10000) {
      // Code points above U+FFFF need a surrogate pair. U+1F600 less 0x10000 is 0xF600; its upper
      // bits, 0x3D, give D83D and its low ten bits, 0x200, give DE00, so the bytes are D8 3D DE
      // 00.
      cp -= 0x10000;
      unit(static_cast<char16_t>(0xD800 + (cp >> 10)));
      unit(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      unit(static_cast<char16_t>(cp));
    }
  }
  return out;
}

void GoogleBridge::initSDK(const std::string& replyObject, const std::string& replyMethod) {
  Utils::ExecutionAndroidApi(kClass, "initSDK", Value::array({replyObject, replyMethod}));
}
void GoogleBridge::initProductList(const std::string& productIds) {
  Utils::ExecutionAndroidApi(kClass, "initProductList", Value::array({productIds}));
}
void GoogleBridge::pay(const std::string& orderHash, const std::string& productId, int flag,
                       const std::string& userHash) {
  Utils::ExecutionAndroidApi(kClass, "pay", Value::array({orderHash, productId, flag, userHash}));
}
void GoogleBridge::consumeProduct(const std::string& productId) {
  Utils::ExecutionAndroidApi(kClass, "consumeProduct", Value::array({productId}));
}

void GoogleAdWordsTracker::sendEventConversion(const std::string& conversionId, const std::string& label,
                                               const std::string& value, int repeat) {
  Utils::ExecutionAndroidApi(kClass, "sendEventConversion",
                             Value::array({conversionId, label, value, repeat}));
}
void GoogleAdWordsTracker::sendRemarketConversion(const std::string& conversionId,
                                                  const std::string& extraData) {
  Utils::ExecutionAndroidApi(kClass, "sendRemarketConversion", Value::array({conversionId, extraData}));
}

void VKBridge::initSDK(const std::string& replyObject, const std::string& replyMethod) {
  Utils::ExecutionAndroidApi(kClass, "initSDK", Value::array({replyObject, replyMethod}));
}
void VKBridge::logout() { Utils::ExecutionAndroidApi(kClass, "logout"); }

void ImageBridge::getLocalImagePath(const std::string& replyObject, const std::string& replyMethod,
                                    const std::string& persistentDataPath) {
  Utils::ExecutionAndroidApi(kClass, "getLocalImagePath",
                             Value::array({replyObject, replyMethod, persistentDataPath}));
}

void PlatformUtility::setClipboardContent(const std::string& text) {
  // An empty text leaves the present clipboard content in place instead of clearing it.
  if (text.empty()) return;
  try {
    Utils::ExecutionAndroidApi(kClass, "setClipboardContent",
                               Value::array({bytesValue(Utf16BigEndian(text))}));
  } catch (const std::exception& e) {
    Logger::LogWarning(std::string("setClipboardContent failed: ") + e.what());
  }
}

void PlatformUtility::shareContent(const std::string& title, const std::string& content) {
  // Title and content are converted separately, so one may be null while the other carries bytes.
  auto arg = [](const std::string& t) { return t.empty() ? Value() : bytesValue(Utf16BigEndian(t)); };
  try {
    Utils::ExecutionAndroidApi(kClass, "shareContent", Value::array({arg(title), arg(content)}));
  } catch (const std::exception& e) {
    Logger::LogWarning(std::string("shareContent failed: ") + e.what());
  }
}

bool NotificationBridge::isNotificationOpen() {
  return Utils::ExecutionAndroidApi<bool>(kClass, "isNotificationOpen");
}

std::string DeviceUtils::GetDeviceID() {
  return Utils::ExecutionAndroidApi<std::string>(kClass, "GetDeviceID");
}
std::string DeviceUtils::GetCountry() {
  try {
    return Utils::ExecutionAndroidApi<std::string>(kClass, "GetCountry");
  } catch (const std::exception&) {
    // The caller cannot tell this fallback from a real answer of "US".
    return "US";
  }
}
std::string DeviceUtils::GetCPU() { return Utils::ExecutionAndroidApi<std::string>(kClass, "GetCPU"); }
int DeviceUtils::GetMaxCpuFreq() { return Utils::ExecutionAndroidApi<int>(kClass, "GetMaxCpuFreq"); }

int DeviceHighLowCheck::judgeDeviceLevel() {
  return Utils::ExecutionAndroidApi<int>(kClass, "judgeDeviceLevel");
}

bool Veravu::ReadToFile(const std::string& packageFileName, const std::string& outputPath) {
  // Shared by all calls in the process. If Open throws, call_once leaves the flag unset, so the
  // next ReadToFile tries to open again; the current one ends in the catch below and gives false.
  static std::once_flag opened;
  try {
    std::call_once(opened, [] {
      Utils::ExecutionAndroidApi(kClass, "Open", Value::array({engine::services::CurrentActivity()}));
    });
    return Utils::ExecutionAndroidApi<bool>(kClass, "ReadToFile",
                                            Value::array({packageFileName, outputPath}));
  } catch (const std::exception& e) {
    Logger::LogError("ReadToFile " + packageFileName + " failed: " + e.what());
    return false;
  }
}

std::string MainActivity::ClassName() {
  // Built at run time because the prefix is the application identifier: "com.example.game" would
  // give "com.example.game.PlayerActivity".
  return engine::Application::identifier() + "." + kPlayerActivityClass;
}
bool MainActivity::CheckingPermission() {
  return Utils::ExecutionAndroidApi<bool>(ClassName(), "CheckingPermission");
}

}  // namespace AndroidBridge
