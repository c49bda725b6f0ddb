// What the platform answers when nothing is programmed: a device with every SDK present, no
// social account signed in and the package's files readable.
#include <zip.h>

#include <cstdio>
#include <memory>

#include "platform/core/application.h"
#include "platform/core/file_access.h"
#include "platform/services/services.h"

namespace engine::services {
namespace {

// The Android side's package reader: copies "assets/<name>" out of the package archive.
bool copyOutOfPackage(const std::string& name, const std::string& output) {
  int error = 0;
  // Declared before the entry so that it is destroyed after it: the entry closes first, then the
  // archive. A null pointer skips its deleter.
  std::unique_ptr<zip_t, decltype(&zip_close)> archive(
      zip_open(Application::dataPath().c_str(), ZIP_RDONLY, &error), &zip_close);
  if (!archive) return false;
  std::string entry = "assets/" + name;
  std::unique_ptr<zip_file_t, decltype(&zip_fclose)> in(zip_fopen(archive.get(), entry.c_str(), 0),
                                                        &zip_fclose);
  if (!in) return false;
  std::string reason;
  std::FILE* out = OpenPrivateFileForWriting(output, reason);
  if (!out) return false;
  char buffer[1 << 15];
  bool ok = true;
  for (;;) {
    zip_int64_t n = zip_fread(in.get(), buffer, sizeof buffer);
    // zip_fread gives a negative count on error and 0 at the end of the entry. Both end the loop,
    // but only the error clears ok, so an empty entry makes an empty file and succeeds.
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (std::fwrite(buffer, 1, static_cast<std::size_t>(n), out) != static_cast<std::size_t>(n)) {
      ok = false;
      break;
    }
  }
  // fclose stands first so that it runs even after a failed copy. It also flushes, so a write
  // error may show up only here.
  ok = std::fclose(out) == 0 && ok;
  // Removes a partial file, so that a failed copy does not leave truncated data behind.
  if (!ok) std::remove(output.c_str());
  return ok;
}

std::string argText(const Call& call, std::size_t i) {
  // A missing or non-text argument reads as empty text instead of throwing.
  return i < call.args.size() && call.args[i].is_string() ? call.args[i].get<std::string>() : "";
}

}  // namespace

Value DefaultAnswer(const Call& call) {
  const std::string& s = call.service;
  const std::string& m = call.method;
  if (s == "Firebase" && m == "CheckAndFixDependencies") return "Available";
  if (s == "Firebase.Analytics" && m == "GetAnalyticsInstanceId") return "headless-analytics-instance";
  if (s == "Firebase.RemoteConfig" && (m == "SetDefaults" || m == "Fetch" || m == "Activate")) return true;
  if (s == "Facebook" && m == "Init") return true;
  // An object, so result() in sdk.cpp marks it present and cancelled and leaves its texts empty.
  if (s == "Facebook" && (m == "LogInWithReadPermissions" || m == "ShareLink"))
    return Value{{"cancelled", true}};
  if (s == "PlayGames" && m == "Authenticate") return false;
  if (s == "AIHelp" && m == "GetSDKVersion") return "headless";
  if (s == "der.aradurereri.device.DeviceUtils") {
    if (m == "GetDeviceID") return "";  // the caller makes one
    if (m == "GetCountry") return "US";
    if (m == "GetCPU") return "headless";
    if (m == "GetMaxCpuFreq") return 0;
  }
  if (s == "der.aradurereri.deviceBridge.DeviceHighLowCheck" && m == "judgeDeviceLevel") return 1;
  if (s == "der.aradurereri.deviceBridge.NotificationBridge" && m == "isNotificationOpen") return true;
  // Only the method name is compared, so this holds for whichever service is called.
  if (m == "CheckingPermission") return false;  // the start-up permission request is over
  if (s == "zed.ivizodidera.Veravu" && m == "ReadToFile")
    return copyOutOfPackage(argText(call, 0), argText(call, 1));
  return nullptr;
}

}  // namespace engine::services
