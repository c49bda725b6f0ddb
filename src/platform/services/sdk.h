#pragma once
// Typed entry points of the outside SDKs, each a recorded call (services.h) under the service
// name below. Asynchronous answers arrive on the answering thread, as the SDKs' own do.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/services.h"

namespace engine::services {

inline constexpr std::string_view kFacebook = "Facebook";
inline constexpr std::string_view kPlayGames = "PlayGames";
inline constexpr std::string_view kAppsFlyer = "AppsFlyer";
inline constexpr std::string_view kFirebase = "Firebase";
inline constexpr std::string_view kFirebaseAnalytics = "Firebase.Analytics";
inline constexpr std::string_view kRemoteConfig = "Firebase.RemoteConfig";
inline constexpr std::string_view kMessaging = "Firebase.Messaging";
inline constexpr std::string_view kAIHelp = "AIHelp";

using Params = std::vector<std::pair<std::string, std::string>>;

namespace facebook {
struct Result {  // log-in and share answers; `present` false for a missing result object
  bool present = false;
  std::string error;
  bool cancelled = false;
  std::string userId;
  std::string rawResult;
};
bool IsInitialized();
void Init(std::function<void(bool initialized)> done);
void ActivateApp();
bool IsLoggedIn();
std::string AccessTokenUserId();  // "" without a current token
void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                              std::function<void(const Result&)> done);
void GetAppLink(std::function<void(std::optional<std::string> targetUrl)> done);
void ShareLink(const std::string& contentUrl, const std::string& title, const std::string& description,
               const std::optional<std::string>& photoUrl, std::function<void(const Result&)> done);
void LogOut();
}  // namespace facebook

namespace playgames {
struct Config {
  bool requestEmail = false;
  bool requestServerAuthCode = false;
  bool forceRefresh = false;
  bool requestIdToken = false;
};
void Configure(const Config& config);
void SetDebugLog(bool on);
void Activate();
bool IsAuthenticated();
void Authenticate(std::function<void(bool success)> done);
std::string LocalUserId();
void SignOut();
}  // namespace playgames

namespace appsflyer {
// Conversion notices go to the receiver named at InitSDK; subscribe to them under kAppsFlyer with
// "onConversionDataSuccess", "onConversionDataFail", "onAppOpenAttribution", "onAppOpenAttributionFailure".
void InitSDK(const std::string& devKey, const std::string& appId, const std::string& receiverObject);
void SetIsDebug(bool on);
void StartSDK();
void StopSDK(bool stopped);
void SendEvent(const std::string& name, const Params& params);  // a dictionary: first key wins
void SetCustomerUserId(const std::string& id);
void Log(const std::string& method, const std::string& text);
}  // namespace appsflyer

namespace firebase {
// The dependency status text ("Available" when every dependency is there); nullopt for a task
// that is missing or did not complete.
void CheckAndFixDependencies(std::function<void(std::optional<std::string> status)> done);
void LogEvent(const std::string& name, const Params& params);
void SetUserId(const std::string& id);
void GetAnalyticsInstanceId(std::function<void(std::optional<std::string> id)> done);

// Remote configuration: `done(true)` when the task completed without a fault.
void SetDefaults(const Value& defaults, std::function<void(bool ok)> done);
void Fetch(double cacheExpirationSeconds, std::function<void(bool ok)> done);
void Activate(std::function<void(bool ok)> done);
Value GetValue(const std::string& key);  // null for a key the server did not send

// Push messaging: notices "TokenReceived" (a text) and "MessageReceived" (an object).
std::uint64_t OnTokenReceived(std::function<void(const std::string& token)> handler);
std::uint64_t OnMessageReceived(std::function<void(const Value& message)> handler);
}  // namespace firebase

namespace aihelp {
void EnableLogging(bool on);
void Init(const std::string& appKey, const std::string& domain, const std::string& appId,
          const std::string& language);
void UpdateUserInfo(const std::string& userId, const std::string& userName, const std::string& serverId,
                    const std::string& userTags);
struct FaqConfig {
  bool showConversationAlways = false;
  bool botSupport = false;
  bool alwaysShowHumanSupportInBot = false;
};
void ShowAllFAQSections(const FaqConfig& config);
// Starts polling; every reported count reaches `onCount` (notice "UnreadMessageCount", any thread).
std::uint64_t StartUnreadMessageCountPolling(std::function<void(int count)> onCount);  // subscription id
std::string GetSDKVersion();
}  // namespace aihelp

}  // namespace engine::services
