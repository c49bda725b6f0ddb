/*
 * Turns tracking calls into key/value parameters and sends them to AppsFlyer and Firebase. Tracker
 * builds the parameters, passes them to Tracker_AF without a condition and to Tracker_FA, which
 * drops them until InitFirebase has seen its dependency check report "Available"; nothing is
 * queued for later. The support flag and the instance id are atomics, so SDK callbacks can write
 * them while other threads read. The two AdWords conversions bypass both SDKs and go through the
 * Android bridge.
 */
#include "network/tracker.h"

#include <cstdio>
#include <cstring>

#include "core/base_define.h"
#include "core/logger.h"
#include "network/android_bridges.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/services/sdk.h"

namespace sdk = engine::services;

namespace detail {

// Commas cannot be escaped, so one inside a value shifts all that follows: "a,1,5,b,2" gives {a,1}
// and {5,b}, and the 2 is dropped. A missing list and an empty text both give no pairs.
Params SplitPairList(std::optional<std::string_view> list) {
  Params out;
  if (!list) return out;
  std::vector<std::string> parts;
  std::string_view rest = *list;
  for (;;) {
    // Without a further comma, find gives npos and substr takes the whole rest, so the last part
    // is added before the loop ends. "k," yields "k" and "", a pair with an empty value.
    std::size_t comma = rest.find(',');
    parts.emplace_back(rest.substr(0, comma));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) out.emplace_back(parts[i], parts[i + 1]);
  return out;
}

// 12.5 gives "12.5"; 12345678 needs more than seven digits and gives "1.234568E+07".
std::string FloatText(float value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
  std::string s = text;
  // Exponents are written "E+XX" / "E-XX".
  if (auto e = s.find('e'); e != std::string::npos) {
    // "%g" writes a sign after the 'e', so the digits start two places on: "1e-05" splits into
    // "1", '-' and "05" and becomes "1E-05".
    std::string mantissa = s.substr(0, e);
    char sign = s[e + 1];
    std::string digits = s.substr(e + 2);
    while (digits.size() > 2 && digits.front() == '0') digits.erase(0, 1);
    s = mantissa + "E" + sign + digits;
  }
  return s;
}

}  // namespace detail

using detail::Params;

// --- the two services ---

void Tracker_AF::SendEvent(const std::string& name, const Params& params) {
  sdk::appsflyer::SendEvent(name, params);
}

void Tracker_AF::SetCustomerUserId(const std::string& id) { sdk::appsflyer::SetCustomerUserId(id); }

namespace {
// Starts as a pointer to an empty text, never null, so readers can dereference it at once. A
// writer swaps in a whole new string and leaves the old one intact for a reader still copying it.
std::atomic<std::shared_ptr<const std::string>> instanceId{std::make_shared<const std::string>()};
}

std::string Tracker_FA::FirebaseInstanceId() { return *instanceId.load(std::memory_order_acquire); }

void Tracker_FA::SetInstanceId(std::string id) {
  instanceId.store(std::make_shared<const std::string>(std::move(id)), std::memory_order_release);
}

void Tracker_FA::InitFirebase() {
  engine::Debug::Log("Start ChecnDependencies");
  // A repeated call closes the gate again: Firebase events are dropped until the new check passes.
  support_.store(false, std::memory_order_release);
  try {
    sdk::firebase::CheckAndFixDependencies([](std::optional<std::string> status) {
      if (!status) {
        engine::Debug::Log("ChecnDependencies task not completed");
        return;
      }
      if (*status != "Available") {
        engine::Debug::LogError(
            engine::Format("ChecnDependencies could not resolve all Firebase dependencies: {0}", *status));
        return;
      }
      // Opened before the id query, so events flow even if that query fails or never answers.
      support_.store(true, std::memory_order_release);
      engine::Debug::Log("Start GetAnalyticsInstanceIdAsync");
      // The outer try covers only the start of the check. This callback may run after InitFirebase
      // has returned, so it needs its own handler.
      try {
        sdk::firebase::GetAnalyticsInstanceId([](std::optional<std::string> id) {
          if (!id) {
            engine::Debug::Log("GetAnalyticsInstanceIdAsync task not completed");
            return;
          }
          SetInstanceId(*id);
          engine::Debug::Log("GetAnalyticsInstanceIdAsync finished FirebaseInstanceId=" + *id);
        });
      } catch (const std::exception& e) {
        // Only the id is cleared; support_ stays true, as the dependency check did pass.
        SetInstanceId("");
        engine::Debug::LogError(
            engine::Format("GetAnalyticsInstanceId caught exception: \n{0}\n{1}", e.what(), ""));
      }
    });
  } catch (const std::exception& e) {
    support_.store(false, std::memory_order_release);
    engine::Debug::LogError(engine::Format("ChecnDependencies caught exception: \n{0}\n{1}", e.what(), ""));
  }
}

void Tracker_FA::LogEvent(const std::string& name, const Params& params) {
  if (SupportFirebase()) sdk::firebase::LogEvent(name, params);
}

// Same gate as LogEvent: an id given before the check passes is not replayed when it does.
void Tracker_FA::SetUserId(const std::string& id) {
  if (SupportFirebase()) sdk::firebase::SetUserId(id);
}

void Tracker_FA::ResetForTests() {
  support_.store(false);
  SetInstanceId("");
}

// --- the facade ---

void Tracker::SetUserID(const std::string& id) {
  Tracker_AF::SetCustomerUserId(id);
  Tracker_FA::SetUserId(id);
}

void Tracker::PostAppsFlyerData(const std::string& name, const std::string& value) {
  Logger::Log("AppFlyer " + name + ":" + value);
  Tracker_AF::SendEvent(name, {{"v", value}});
  Tracker_FA::LogEvent(name, {{"v", value}});
}

void Tracker::SendPairListToAppsFlyer(const std::string& name, std::optional<std::string_view> messages) {
  Logger::Log("AppFlyer " + name + ":" + std::string(messages.value_or("")));
  Tracker_AF::SendEvent(name, detail::SplitPairList(messages));
}

void Tracker::PostAppsFlyerData2(const std::string& name, std::optional<std::string_view> messages) {
  SendPairListToAppsFlyer(name, messages);
  Tracker_FA::LogEvent(name, detail::SplitPairList(messages));
}

void Tracker::PostAppsFlyerData3(const std::string& name,
                                 const std::map<std::string, std::string>& messages) {
  // The text is built just for the log, so the work is skipped when no logger is available. {a=1}
  // is written as "{ [a]=1, }".
  if (Logger::Available()) {
    std::string text = "{ ";
    for (const auto& [k, v] : messages) text += "[" + k + "]=" + v + ", ";
    Logger::Log("AppFlyer " + name + ":" + text + "}");
  }
  Params params(messages.begin(), messages.end());
  Tracker_AF::SendEvent(name, params);
  Tracker_FA::LogEvent(name, params);
}

// With the mark at 10 and now at 12.5, the list starts "time,2.5,isFirst," and then True or False.
// AppsFlyer gets the extra pairs after these two, Firebase gets them before.
void Tracker::PostAppsFlyerDataTime(const std::string& eventName, std::optional<std::string_view> extData) {
  auto now = static_cast<float>(engine::Time::realtimeSinceStartup());
  std::string t = detail::FloatText(now - BaseDefine::AppsFlyerTrackingTime());
  std::string first = BaseDefine::FirstLoadGame() ? "True" : "False";
  // Moved only after the difference is taken; the next timed event then measures from this one.
  BaseDefine::SetAppsFlyerTrackingTime(now);
  std::string list = "time," + t + ",isFirst," + first;
  // Appended last, so an odd element in extData drops only itself and cannot shift the time and
  // isFirst pairs.
  if (extData) list += "," + std::string(*extData);
  SendPairListToAppsFlyer(eventName, list);
  Params params = detail::SplitPairList(extData);
  params.emplace_back("isFirst", first);
  params.emplace_back("time", t);
  Tracker_FA::LogEvent(eventName, params);
}

void Tracker::PostAppsFlyerRecharge(const std::string& eventName, const std::string& key,
                                    const std::string& value) {
  Logger::Log("AppFlyer " + key + ":" + value);
  Tracker_AF::SendEvent(eventName, {{key, value}});
  // Firebase alone gets the extra currency pair, which is fixed to "USD" whatever the key and
  // value are.
  Tracker_FA::LogEvent(eventName, {{key, value}, {"currency", "USD"}});
}

void Tracker::PostAdwroksEventConversion(const std::string& convId, const std::string& eventlable,
                                         const std::string& eventVal, int repeat) {
  AndroidBridge::GoogleAdWordsTracker::sendEventConversion(convId, eventlable, eventVal, repeat);
}

void Tracker::PostAdworkdsRemarketConversion(const std::string& convId, const std::string& extData) {
  AndroidBridge::GoogleAdWordsTracker::sendRemarketConversion(convId, extData);
}
