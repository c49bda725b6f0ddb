/*
 * Checks that the AndroidBridge wrappers call the right Java class and method with the right
 * arguments, and how they treat answers and failures. Services stands in for the Java side: a test
 * programs a result or failure by class and method name, calls the wrapper, then reads back the
 * recorded calls. Those records are shared by the process, so the fixture clears them around each
 * test.
 */
#include <gtest/gtest.h>

#include "core/logger.h"
#include "network/android_bridges.h"
#include "platform/core/application.h"
#include "platform/services/android.h"
#include "support/debug_log_on.h"
#include "support/log_capture.h"

namespace {

using engine::services::Services;
using engine::services::Value;

std::vector<std::uint8_t> bytesOf(const Value& v) {
  const std::vector<std::uint8_t>& bytes = v.get_binary();
  return bytes;
}

class BridgesTest : public ::testing::Test {
 protected:
  void SetUp() override { Services::Reset(); }
  void TearDown() override { Services::Reset(); }
  // Expects exactly one call and returns its arguments. EXPECT does not stop the test, so with no
  // call it returns a null Value instead of indexing an empty list.
  static Value only(const char* cls, const char* method) {
    auto calls = Services::Calls(cls, method);
    EXPECT_EQ(calls.size(), 1u) << cls << "." << method;
    return calls.empty() ? Value() : calls[0].args;
  }
};

TEST_F(BridgesTest, CallsReachTheNamedClassWithArgumentsInOrder) {
  AndroidBridge::GoogleBridge::initSDK("paymentmanager", "PaymentCallback");
  AndroidBridge::GoogleBridge::pay("ohash", "gem_1", 0, "uhash");
  AndroidBridge::VKBridge::initSDK("VKHelper", "LoginResult");
  AndroidBridge::ImageBridge::getLocalImagePath("Avatar", "OnReceiveImagePath", "/data");
  EXPECT_EQ(only("der.aradurereri.GoogleBridge", "initSDK"),
            Value::array({"paymentmanager", "PaymentCallback"}));
  EXPECT_EQ(only("der.aradurereri.GoogleBridge", "pay"), Value::array({"ohash", "gem_1", 0, "uhash"}));
  EXPECT_EQ(only("der.aradurereri.vk.VKBridge", "initSDK"), Value::array({"VKHelper", "LoginResult"}));
  EXPECT_EQ(only("der.aradurereri.image.ImageBridge", "getLocalImagePath"),
            Value::array({"Avatar", "OnReceiveImagePath", "/data"}));
  // Every Java class handle opened by the calls above has been released.
  EXPECT_EQ(engine::services::AndroidJavaClass::OpenHandles(), 0);
}

TEST_F(BridgesTest, ProgrammedAnswersAndDefaults) {
  // Nothing is programmed yet, so these three show the answers a wrapper gives by default.
  EXPECT_EQ(AndroidBridge::DeviceUtils::GetCountry(), "US");
  EXPECT_EQ(AndroidBridge::DeviceUtils::GetDeviceID(), "");
  EXPECT_TRUE(AndroidBridge::NotificationBridge::isNotificationOpen());
  Services::Program("der.aradurereri.device.DeviceUtils", "GetCountry", "DE");
  Services::Program("der.aradurereri.device.DeviceUtils", "GetMaxCpuFreq", 2400000);
  Services::Program("der.aradurereri.deviceBridge.DeviceHighLowCheck", "judgeDeviceLevel", 3);
  EXPECT_EQ(AndroidBridge::DeviceUtils::GetCountry(), "DE");
  EXPECT_EQ(AndroidBridge::DeviceUtils::GetMaxCpuFreq(), 2400000);
  EXPECT_EQ(AndroidBridge::DeviceHighLowCheck::judgeDeviceLevel(), 3);
}

TEST_F(BridgesTest, FailuresRaiseAtTheCallSiteExceptTheDocumentedFallbacks) {
  Services::ProgramFailure("der.aradurereri.device.DeviceUtils", "GetCountry", "no telephony");
  // A failed country lookup falls back to "US", while GetCPU below lets the same kind of failure
  // reach its caller.
  EXPECT_EQ(AndroidBridge::DeviceUtils::GetCountry(), "US");
  Services::ProgramFailure("der.aradurereri.device.DeviceUtils", "GetCPU", "boom");
  EXPECT_THROW(AndroidBridge::DeviceUtils::GetCPU(), engine::services::ServiceError);
  Services::ProgramFailure("der.aradurereri.platform.Utility", "setClipboardContent", "boom");
  Services::ProgramFailure("der.aradurereri.platform.Utility", "shareContent", "boom");
  // Clipboard and share failures are swallowed, so callers get no sign that nothing was copied or
  // shared.
  EXPECT_NO_THROW(AndroidBridge::PlatformUtility::setClipboardContent("x"));
  EXPECT_NO_THROW(AndroidBridge::PlatformUtility::shareContent("t", "c"));
  // A result of the wrong type is a failure of the call too.
  Services::Program("der.aradurereri.deviceBridge.NotificationBridge", "isNotificationOpen", "yes");
  EXPECT_THROW(AndroidBridge::NotificationBridge::isNotificationOpen(), engine::services::ServiceError);
  // Handles are released on the paths that throw too.
  EXPECT_EQ(engine::services::AndroidJavaClass::OpenHandles(), 0);
}

TEST_F(BridgesTest, ClipboardAndShareSendUtf16BigEndian) {
  AndroidBridge::PlatformUtility::setClipboardContent("");
  EXPECT_TRUE(Services::Calls("der.aradurereri.platform.Utility").empty());
  AndroidBridge::PlatformUtility::setClipboardContent("A\xC3\xA9\xF0\x9F\x98\x80");  // A é 😀
  auto args = only("der.aradurereri.platform.Utility", "setClipboardContent");
  ASSERT_TRUE(args[0].is_binary());
  // 'A' becomes 00 41 and é 00 E9. The emoji U+1F600 lies above FFFF and needs a surrogate pair:
  // less 0x10000 it leaves 0xF600, whose upper ten bits 0x3D give D83D and whose lower ten bits
  // 0x200 give DE00.
  EXPECT_EQ(bytesOf(args[0]), (std::vector<std::uint8_t>{0x00, 0x41, 0x00, 0xE9, 0xD8, 0x3D, 0xDE, 0x00}));

  // The bad byte turns into the replacement character U+FFFD, written FF FD. The expected string
  // needs its explicit length 4, because it starts with a zero byte.
  EXPECT_EQ(AndroidBridge::Utf16BigEndian("a\xFF"), std::string("\0a\xFF\xFD", 4));  // malformed byte

  AndroidBridge::PlatformUtility::shareContent("", "hi");
  args = only("der.aradurereri.platform.Utility", "shareContent");
  EXPECT_TRUE(args[0].is_null());
  EXPECT_EQ(bytesOf(args[1]), (std::vector<std::uint8_t>{0x00, 'h', 0x00, 'i'}));
}

TEST_F(BridgesTest, PackageReaderOpensOnceAndLogsAFailedCopy) {
  Services::Program("zed.ivizodidera.Veravu", "ReadToFile", true);
  EXPECT_TRUE(AndroidBridge::Veravu::ReadToFile("a.bundle", "/tmp/x"));
  EXPECT_TRUE(AndroidBridge::Veravu::ReadToFile("b.bundle", "/tmp/y"));
  auto open = Services::Calls("zed.ivizodidera.Veravu", "Open");
  // Two reads share a single Open, which receives the current activity.
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].args[0], engine::services::CurrentActivity());
  EXPECT_EQ(Services::Calls("zed.ivizodidera.Veravu", "ReadToFile")[1].args,
            Value::array({"b.bundle", "/tmp/y"}));

  testsupport::DebugLogOn debugLog;
  testsupport::LogCapture capture;
  Services::ProgramFailure("zed.ivizodidera.Veravu", "ReadToFile", "io error");
  // A failed read returns false and logs the file name with the reason; it does not throw.
  EXPECT_FALSE(AndroidBridge::Veravu::ReadToFile("c.bundle", "/tmp/z"));
  EXPECT_TRUE(capture.contains("ReadToFile c.bundle failed: io error"));
}

TEST_F(BridgesTest, MainActivityIsNamedAfterTheApplication) {
  engine::Application::setIdentifier("com.example.game");
  // The class name is the application identifier followed by ".PlayerActivity", so the identifier
  // has to be set before the call.
  Services::Program("com.example.game.PlayerActivity", "CheckingPermission", true);
  EXPECT_TRUE(AndroidBridge::MainActivity::CheckingPermission());
  Services::Program("com.example.game.PlayerActivity", "CheckingPermission", false);
  // The new answer shows at once, so the permission is asked for on each call and not remembered.
  EXPECT_FALSE(AndroidBridge::MainActivity::CheckingPermission());
  // The identifier belongs to the whole process; leaving it set would affect later tests.
  engine::Application::Reset();
}

}  // namespace
