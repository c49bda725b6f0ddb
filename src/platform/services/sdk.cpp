/*
 * Turns typed SDK calls into Services calls with a service name, a method name and a JSON array of
 * positional arguments. Immediate calls read the returned value with text or flag. Asynchronous
 * ones move the caller's callback into a closure, which outlives the call and converts the answer
 * when it arrives. The converters are tolerant: an answer of an unexpected type becomes false,
 * empty text, nullopt or an absent result instead of an exception. Subscriptions return the id
 * given by Services.
 */
#include "platform/services/sdk.h"

namespace engine::services {
namespace {

// Without a field name the value itself is read; with one, that member of an object. A wrong type
// gives empty text, so callers cannot tell it from a text that is really empty.
std::string text(const Value& v, const char* field = nullptr) {
  const Value* p = &v;
  if (field) {
    // The member must be known to exist before the lookup below, because operator[] on a const
    // JSON object does not add a missing key and requires it to be present.
    if (!v.is_object() || !v.contains(field)) return "";
    p = &v[field];
  }
  return p->is_string() ? p->get<std::string>() : "";
}

// Strict: the number 1 and the text "true" both read as false.
bool flag(const Value& v) { return v.is_boolean() && v.get<bool>(); }

// Builds an array of pairs rather than an object, which keeps the order and repeated keys: a=1,
// a=2 becomes [["a","1"],["a","2"]]. Empty params give an empty array.
Value paramsArray(const Params& params) {
  Value out = Value::array();
  for (const auto& [k, v] : params) out.push_back(Value::array({k, v}));
  return out;
}

// Unlike text, this keeps failure apart from an empty answer: "" comes back as a present, empty
// string, while null, a fault or a non-text value gives nullopt.
std::optional<std::string> optionalText(const Value& v) {
  if (v.is_null() || IsFault(v) || !v.is_string()) return std::nullopt;
  return v.get<std::string>();
}

facebook::Result result(const Value& v) {
  facebook::Result r;
  // Anything but an object leaves present false and the other fields at their defaults. An object
  // with no known members still counts as present.
  if (!v.is_object()) return r;
  r.present = true;
  r.error = text(v, "error");
  r.cancelled = v.contains("cancelled") && flag(v["cancelled"]);
  r.userId = text(v, "userId");
  r.rawResult = text(v, "rawResult");
  return r;
}

// Wraps a success callback for InvokeAsync. Completion alone is not enough: the answer must be the
// boolean true, so a fault, null or false all report false. An empty callback is allowed and
// ignored.
auto okCompletion(std::function<void(bool)> done) {
  return [done = std::move(done)](const Value& v) {
    if (done) done(!IsFault(v) && flag(v));
  };
}

}  // namespace

namespace facebook {
bool IsInitialized() { return flag(Services::Invoke(kFacebook, "IsInitialized")); }
void Init(std::function<void(bool)> done) {
  Services::InvokeAsync(kFacebook, "Init", Value::array(), [done = std::move(done)](const Value& v) {
    // flag alone decides here, since anything but the boolean true reaches the callback as false.
    if (done) done(flag(v));
  });
}
void ActivateApp() { Services::Invoke(kFacebook, "ActivateApp"); }
bool IsLoggedIn() { return flag(Services::Invoke(kFacebook, "IsLoggedIn")); }
std::string AccessTokenUserId() { return text(Services::Invoke(kFacebook, "AccessTokenUserId")); }
void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                              std::function<void(const Result&)> done) {
  // The list is wrapped as a single argument, so two permissions arrive as [["a","b"]] and not as
  // two separate arguments.
  Services::InvokeAsync(kFacebook, "LogInWithReadPermissions", Value::array({Value(permissions)}),
                        [done = std::move(done)](const Value& v) {
                          if (done) done(result(v));
                        });
}
void GetAppLink(std::function<void(std::optional<std::string>)> done) {
  Services::InvokeAsync(kFacebook, "GetAppLink", Value::array(), [done = std::move(done)](const Value& v) {
    if (done) done(optionalText(v));
  });
}
void ShareLink(const std::string& contentUrl, const std::string& title, const std::string& description,
               const std::optional<std::string>& photoUrl, std::function<void(const Result&)> done) {
  // A missing photo is sent as null, so the argument array keeps its four positions.
  Value photo = photoUrl ? Value(*photoUrl) : Value();
  Services::InvokeAsync(kFacebook, "ShareLink", Value::array({contentUrl, title, description, photo}),
                        [done = std::move(done)](const Value& v) {
                          if (done) done(result(v));
                        });
}
void LogOut() { Services::Invoke(kFacebook, "LogOut"); }
}  // namespace facebook

namespace playgames {
void Configure(const Config& c) {
  // The settings travel as one object argument with named members, so their order does not matter
  // to the reader.
  Services::Invoke(kPlayGames, "Configure",
                   Value::array({Value{{"requestEmail", c.requestEmail},
                                       {"requestServerAuthCode", c.requestServerAuthCode},
                                       {"forceRefresh", c.forceRefresh},
                                       {"requestIdToken", c.requestIdToken}}}));
}
void SetDebugLog(bool on) { Services::Invoke(kPlayGames, "SetDebugLog", Value::array({on})); }
void Activate() { Services::Invoke(kPlayGames, "Activate"); }
bool IsAuthenticated() { return flag(Services::Invoke(kPlayGames, "IsAuthenticated")); }
void Authenticate(std::function<void(bool)> done) {
  Services::InvokeAsync(kPlayGames, "Authenticate", Value::array(), [done = std::move(done)](const Value& v) {
    if (done) done(!IsFault(v) && flag(v));
  });
}
std::string LocalUserId() { return text(Services::Invoke(kPlayGames, "LocalUserId")); }
void SignOut() { Services::Invoke(kPlayGames, "SignOut"); }
}  // namespace playgames

namespace appsflyer {
void InitSDK(const std::string& devKey, const std::string& appId, const std::string& receiverObject) {
  Services::Invoke(kAppsFlyer, "InitSDK", Value::array({devKey, appId, receiverObject}));
}
void SetIsDebug(bool on) { Services::Invoke(kAppsFlyer, "SetIsDebug", Value::array({on})); }
void StartSDK() { Services::Invoke(kAppsFlyer, "StartSDK"); }
void StopSDK(bool stopped) { Services::Invoke(kAppsFlyer, "StopSDK", Value::array({stopped})); }
// Sends an object, so each key appears once: a=1, a=2 becomes {"a":"1"}. LogEvent, by contrast,
// keeps both pairs.
void SendEvent(const std::string& name, const Params& params) {
  // Starting from an object rather than a null value makes empty params arrive as {}.
  Value dict = Value::object();
  for (const auto& [k, v] : params)
    if (!dict.contains(k)) dict[k] = v;
  Services::Invoke(kAppsFlyer, "SendEvent", Value::array({name, dict}));
}
void SetCustomerUserId(const std::string& id) {
  Services::Invoke(kAppsFlyer, "SetCustomerUserId", Value::array({id}));
}
void Log(const std::string& method, const std::string& text) {
  Services::Invoke(kAppsFlyer, "Log", Value::array({method, text}));
}
}  // namespace appsflyer

namespace firebase {
void CheckAndFixDependencies(std::function<void(std::optional<std::string>)> done) {
  Services::InvokeAsync(kFirebase, "CheckAndFixDependencies", Value::array(),
                        [done = std::move(done)](const Value& v) {
                          // The status text is passed on as it is, so a callback must compare it
                          // itself; a value being present does not mean the dependencies are
                          // available.
                          if (done) done(optionalText(v));
                        });
}
void LogEvent(const std::string& name, const Params& params) {
  Services::Invoke(kFirebaseAnalytics, "LogEvent", Value::array({name, paramsArray(params)}));
}
void SetUserId(const std::string& id) {
  Services::Invoke(kFirebaseAnalytics, "SetUserId", Value::array({id}));
}
void GetAnalyticsInstanceId(std::function<void(std::optional<std::string>)> done) {
  Services::InvokeAsync(kFirebaseAnalytics, "GetAnalyticsInstanceId", Value::array(),
                        [done = std::move(done)](const Value& v) {
                          if (done) done(optionalText(v));
                        });
}
// The defaults become the single argument, whatever their own JSON type. The callback is handed to
// okCompletion, as in Fetch and Activate.
void SetDefaults(const Value& defaults, std::function<void(bool)> done) {
  Services::InvokeAsync(kRemoteConfig, "SetDefaults", Value::array({defaults}),
                        okCompletion(std::move(done)));
}
void Fetch(double cacheExpirationSeconds, std::function<void(bool)> done) {
  Services::InvokeAsync(kRemoteConfig, "Fetch", Value::array({cacheExpirationSeconds}),
                        okCompletion(std::move(done)));
}
void Activate(std::function<void(bool)> done) {
  Services::InvokeAsync(kRemoteConfig, "Activate", Value::array(), okCompletion(std::move(done)));
}
// The answer is returned unconverted, so the caller has to check its type before reading it.
Value GetValue(const std::string& key) {
  return Services::Invoke(kRemoteConfig, "GetValue", Value::array({key}));
}
std::uint64_t OnTokenReceived(std::function<void(const std::string&)> handler) {
  return Services::Subscribe(kMessaging, "TokenReceived", [handler = std::move(handler)](const Value& v) {
    // A notice that is not text still reaches the handler, as an empty token.
    if (handler) handler(text(v));
  });
}
std::uint64_t OnMessageReceived(std::function<void(const Value&)> handler) {
  // The handler gets the whole notice unconverted, with no type check on the way.
  return Services::Subscribe(kMessaging, "MessageReceived", std::move(handler));
}
}  // namespace firebase

namespace aihelp {
void EnableLogging(bool on) { Services::Invoke(kAIHelp, "EnableLogging", Value::array({on})); }
void Init(const std::string& appKey, const std::string& domain, const std::string& appId,
          const std::string& language) {
  // Arguments are positional, so their order here is part of the call's contract.
  Services::Invoke(kAIHelp, "Init", Value::array({appKey, domain, appId, language}));
}
void UpdateUserInfo(const std::string& userId, const std::string& userName, const std::string& serverId,
                    const std::string& userTags) {
  Services::Invoke(
      kAIHelp, "UpdateUserInfo",
      Value::array({Value{
          {"userId", userId}, {"userName", userName}, {"serverId", serverId}, {"userTags", userTags}}}));
}
void ShowAllFAQSections(const FaqConfig& c) {
  Services::Invoke(kAIHelp, "ShowAllFAQSections",
                   Value::array({Value{{"showConversationAlways", c.showConversationAlways},
                                       {"botSupport", c.botSupport},
                                       {"alwaysShowHumanSupportInBot", c.alwaysShowHumanSupportInBot}}}));
}
std::uint64_t StartUnreadMessageCountPolling(std::function<void(int)> onCount) {
  Services::Invoke(kAIHelp, "StartUnreadMessageCountPolling");
  return Services::Subscribe(kAIHelp, "UnreadMessageCount", [onCount = std::move(onCount)](const Value& v) {
    // Only integer notices are passed on; a fractional number such as 2.0, or text, is ignored
    // rather than reported as 0.
    if (onCount && v.is_number_integer()) onCount(v.get<int>());
  });
}
std::string GetSDKVersion() { return text(Services::Invoke(kAIHelp, "GetSDKVersion")); }
}  // namespace aihelp

}  // namespace engine::services
