#pragma once
// The client's global connection settings and identity: the rotation over the build's sign-on
// addresses, the content servers delivered by the sign-on and their rotation, the game-server
// addresses, the device identifier, the sign-on credential and the values of the sign-on answer.
// Made on first use (the stored sign-on index is read and the avatar folder made then); main
// thread only. The credential lives in protected storage alone and never reaches a log.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BaseDefine {
 public:
  // Fixed names in the persistent data folder and the preference store.
  static constexpr const char* DEVICE_ID_FILE = "dvid.bin";
  static constexpr const char* LEGACY_CREDENTIAL_FILE =
      "uvid.bin";  // clear-text record of earlier installations
  static constexpr const char* PLAYER_ICONS_FOLDER = "playericons";
  static constexpr const char* SSO_INDEX_KEY = "SSOIndex";
  static constexpr const char* DEVICE_ID_KEY = "DeviceId";
  static constexpr const char* LEGACY_CREDENTIAL_KEY =
      "AuthKey";  // clear-text record of earlier installations
  static constexpr const char* FEED_URL_KEY = "FeedUrl";
  static constexpr const char* AppVersionKey = "QEXAppVersion";
  // The protected-storage entry of the credential record "credential;user id".
  static constexpr const char* CREDENTIAL_ENTRY = "sso_credential";
  static constexpr int ATT_STATUS_DENIED = 2;
  static constexpr int ATT_STATUS_AUTHORIZED = 3;

  // --- sign-on addresses (the build configuration's list) ---
  // The address at the current index, clamped into the list (the clamped index is kept). A build
  // without sign-on addresses throws std::logic_error.
  static std::string SERVER_SSO_URL();
  static int SSOLength();
  static int SSOUrlIndex();
  // Next address, back to the first after the last.
  static void ChangeSSOPath();
  // Stores the index under "SSOIndex" and saves the preference store; failures are only logged.
  static void SaveCurrentSSOIndex();

  // --- content servers ---
  // Nothing for none; otherwise the ";"-separated addresses without empty parts replace the list
  // and the first is selected. A text without any address leaves no list.
  static void SetCDNPath(std::optional<std::string_view> list);
  // Selected address + platform folder. Throws std::runtime_error while there is no list.
  static std::string SERVER_CDN_URL();
  // Next address, back to the first after the last; nothing while there is no list.
  static void ChangeCDNPath();
  static const std::vector<std::string>& server_CDN_URLs();
  static int CdnUrlIndex();
  // "android/lz4_spinenew/" on Android, "webplayer/lz4_spinenew/" elsewhere.
  static std::string PLATFROM_FOLDER();
  // Platform code of the sign-on request: 0 iPhone, 1 Android, 2 any other.
  static int GetServerPlatformType();

  // --- game servers and sign-on results (written by the sign-on answer, read by their users) ---
  static constexpr const char* DEFAULT_GAME_URL = "127.0.0.1:10801";
  static inline std::optional<std::string> server_GAME_URL = std::string(DEFAULT_GAME_URL);
  static inline std::optional<std::string> SERVER_GAME_URL_6;
  static inline bool IPV6CheckResult = false;
  static inline std::int64_t UserId = 0;
  static inline std::string FeedUrl;
  // Used until an address is stored; deployments set their own before the first read.
  static inline std::string feed_url = "https://feedback.example.com/gravelin/mobile/input.do?";
  static inline std::string OfflineNotifyUrl;
  static inline std::string UploadHeaderImageURL;
  static inline std::string DownloadHeaderImageURL;
  static inline std::string DorAzuzaUrl;
  static inline std::int32_t BundleSize = 0;
  static inline std::optional<std::string> ManifestFromSSO;  // bytes of the server's bundle catalogue
  static inline bool CheckBundleDownload = false;
  static inline bool UseNewVerRes = true;
  static inline std::string AFConversionData;
  static inline int AttStatus = ATT_STATUS_DENIED;
  static inline bool AppVersionMatching = false;

  // Timing state of the analytics' timed events (main thread): the real-time clock at the last
  // timed event, which the sign-on step sets to 0 before its request, and whether the account's
  // first role was just created.
  static bool FirstLoadGame() { return firstLoadGame_; }
  static void SetFirstLoadGame(bool first) { firstLoadGame_ = first; }
  static float AppsFlyerTrackingTime() { return appsFlyerTrackingTime_; }
  static void SetAppsFlyerTrackingTime(float t) { appsFlyerTrackingTime_ = t; }

  // Ad-attribution and tracking-permission switches: a write takes effect only where the platform
  // has the attribution framework (never on Android); ATT also only while not authorised.
  static bool SkAdNetwork() { return skAdNetwork_; }
  static void SetSkAdNetwork(bool on);
  static bool ATT() { return att_; }
  static void SetATT(bool on);
  static bool ATTAuthorized() { return AttStatus == ATT_STATUS_AUTHORIZED; }

  // --- application version ---
  static void CheckAppVersion();
  static void UpdateAppVersion();

  // --- identity ---
  // What the settings ask of the device; each has a working default for a device without an
  // Android side or an attribution framework. The device bridges of the network subsystem install
  // theirs when the program starts.
  struct Services {
    // The Android side's device identifier, empty when it has none; a failed call throws
    // (default: empty, so a new identifier is made).
    std::function<std::string()> androidDeviceId;
    // The device's country code (default: "US").
    std::function<std::string()> country;
    // Whether the platform has the ad-attribution framework (default: false).
    std::function<bool()> adAttributionFramework;
  };
  static Services DefaultServices();
  // Replaces the services; an empty member keeps its default. Not undone by ResetForTests.
  static void SetServices(Services services);
  static const Services& services();

  // The cached identifier, else "dvid.bin", else the preference "DeviceId", else the Android
  // side's, else a new GUID; only the last two are saved (file and preference). A failure of the
  // Android call reaches the caller (engine::services::ServiceError).
  static std::string GetDeviceId();
  // Nothing for an empty credential; otherwise UserId = uid and the record goes to protected storage.
  static void SaveAuthKey(const std::string& authKey, std::int64_t uid);
  // The stored credential, empty when none. A record that earlier installations left in the clear
  // is moved into protected storage by the first read, and the clear copies are deleted.
  static std::string GetAuthKey();
  // UserId in decimal unless 0; else the user id of the stored record; "0" without a record.
  static std::string GetUserId();
  // The Android side's country code; "US" when the call fails.
  static std::string GetCountry();

  // --- other addresses ---
  static void SaveFeedUrl(const std::string& address);
  static std::string GetFeedUrl();
  // OfflineNotifyUrl + "/getNoticeMsg?uid=" + UserId; empty without an address or a user id.
  static std::string GetOfflineUrl();
  static void SetBundleSize(std::int32_t size) { BundleSize = size; }
  static const std::string& GetDorAzuzaUrl() { return DorAzuzaUrl; }

  // --- files (failures go to Logger::LogException) ---
  // Empty on failure, a file that is not a regular file or one over `maxBytes` included.
  static std::string LoadFromFile(const std::string& path,
                                  std::size_t maxBytes = std::numeric_limits<std::size_t>::max());
  static void SaveToFile(const std::string& path, std::string_view content);

  // Back to the state before first use (tests; a fresh process).
  static void ResetForTests();

 private:
  struct Credential {
    std::string authKey;
    std::string userId;
  };
  static void EnsureInitialised();
  static std::optional<Credential> LoadCredential();
  static std::optional<Credential> MoveLegacyCredential();
  static void DeleteLegacyCredential();
  static std::string PersistentFile(const char* name);

  static inline bool initialised_ = false;
  static inline int ssoUrlIndex_ = 0;
  static inline std::vector<std::string> cdnUrls_;
  static inline int cdnUrlIndex_ = 0;
  static inline std::string deviceId_;
  static inline bool skAdNetwork_ = false;
  static inline bool att_ = false;
  static inline bool firstLoadGame_ = false;
  static inline float appsFlyerTrackingTime_ = 0;
};
