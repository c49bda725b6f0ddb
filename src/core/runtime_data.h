#pragma once
// The build-time configuration record: version, channel, sign-on addresses and SDK identifiers,
// written into the package by the build and read once per process. Its keys and identifiers are
// configuration: nothing here ever writes one of them to a log.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TorvikBuild {
struct Util {
  static constexpr const char* RUNTIMEDATA_FILENAME = "RuntimeData";
  static std::string RUNTIMEDATA_FILEPATH() {
    return std::string("Resources/") + RUNTIMEDATA_FILENAME + ".json";
  }
};
}  // namespace TorvikBuild

class RuntimeData {
 public:
  std::string _version;
  bool _releaseBranch = false;
  std::int32_t _wiFiDownloadLimit = 20480;
  std::int32_t _cellDownloadLimit = 15360;
  std::string _channel;
  std::vector<std::string> _serverSSOUrls;
  std::string _fbAppID;
  std::string _appleID;
  std::string _afDevKey;
  std::string _trackingIOAppKey, _trackingIOChannelID;
  std::string _teaagentID, _teaagentChannel;
  std::string _aiHelperAppKey, _aiHelperDomain, _aiHelperAppID;
  std::string _googleApplicationID, _googleWebclientID;
  std::string _oneStoreKey;
  std::string _vkAppId;
  std::string _turboAppId, _turboAppName;
  std::string _baiduActionAppId, _baiduActionAppKey;
  // Where the failure panel's reinstall button leads: a store or download address per channel,
  // and the attribution service's invitation link for every other channel.
  std::map<std::string, std::string> _reinstallUrls;
  std::string _inviteUrl;

  // Reads a stored record (a JSON object keyed by the field names); fields it does not set keep
  // their defaults. Returns nullopt for a record that is not such an object.
  static std::optional<RuntimeData> Parse(std::string_view text);

  // Finds a built-in resource's text by name; nullopt when there is none.
  using Loader = std::function<std::optional<std::string>(std::string_view name)>;
  // Where the record comes from; by default nothing is found and the defaults hold. Set it before
  // the first read.
  static void SetLoader(Loader loader);

  // The shared record, loaded on first use and kept for the rest of the process.
  static const RuntimeData& Instance();
  // Forgets the loaded record and the loader (tests).
  static void ResetForTests();

  static const std::string& Version() { return Instance()._version; }
  static bool ReleaseBranch() { return Instance()._releaseBranch; }
  static std::int32_t WiFiDownloadLimit() { return Instance()._wiFiDownloadLimit; }
  static std::int32_t CellDownloadLimit() { return Instance()._cellDownloadLimit; }
  static const std::string& Channel() { return Instance()._channel; }
  static const std::vector<std::string>& ServerSSOUrls() { return Instance()._serverSSOUrls; }
  static const std::string& FBAppID() { return Instance()._fbAppID; }
  static const std::string& AppleID() { return Instance()._appleID; }
  static const std::string& AfDevKey() { return Instance()._afDevKey; }
  static const std::string& TrackingIOAppKey() { return Instance()._trackingIOAppKey; }
  static const std::string& TrackingIOChannleID() { return Instance()._trackingIOChannelID; }
  static const std::string& TeaagentID() { return Instance()._teaagentID; }
  static const std::string& TeaagentChannel() { return Instance()._teaagentChannel; }
  static const std::string& AIHelperAppKey() { return Instance()._aiHelperAppKey; }
  static const std::string& AIHelperDomain() { return Instance()._aiHelperDomain; }
  static const std::string& AIHelperAppID() { return Instance()._aiHelperAppID; }
  static const std::string& GoogleApplicationID() { return Instance()._googleApplicationID; }
  static const std::string& GoogleWebclientID() { return Instance()._googleWebclientID; }
  static const std::string& OneStoreKey() { return Instance()._oneStoreKey; }
  static const std::string& VKAppId() { return Instance()._vkAppId; }
  static const std::string& TurboAppId() { return Instance()._turboAppId; }
  static const std::string& TurboAppName() { return Instance()._turboAppName; }
  static const std::string& BaiduActionAppId() { return Instance()._baiduActionAppId; }
  static const std::string& BaiduActionAppKey() { return Instance()._baiduActionAppKey; }
};
