/*
 * Brings remote configuration values into use and reads them with a caller's default as fallback.
 * Init, Fetch and Activate form a chain: each runs only in its own status, and its success
 * callback sets the next status before calling the next step. The getters see remote values only
 * once the chain reaches FINISH; until then they return the default. Status and retry counters are
 * static atomics shared by all callers.
 */
#include "network/remote_config_helper.h"

#include <cctype>
#include <charconv>

#include "core/logger.h"
#include "network/tracker.h"
#include "platform/services/sdk.h"

std::atomic<int> RemoteConfigHelper::_status{RemoteConfigHelper::RemoteConfigStatus::IDLE};
std::atomic<int> RemoteConfigHelper::_initRetryCount{0};
std::atomic<int> RemoteConfigHelper::_fetchRetryCount{0};
std::atomic<int> RemoteConfigHelper::_activateRetryCount{0};

namespace firebase = engine::services::firebase;
using Status = RemoteConfigHelper::RemoteConfigStatus;

// For exceptions and failed defaults: the chain drops back to IDLE, where Init may start it again,
// until the counter passes the limit. ERROR_UNKNOWN then blocks Init, which accepts only IDLE.
void RemoteConfigHelper::AfterThrow(std::atomic<int>& counter) {
  SetStatus(++counter > _MAX_RETRY_COUNT ? Status::ERROR_UNKNOWN : Status::IDLE);
}

void RemoteConfigHelper::Init() {
  // Calling again is harmless while the chain runs or after it has finished, as only IDLE passes.
  if (!Tracker_FA::SupportFirebase() || Status() != Status::IDLE) return;
  SetStatus(Status::SETDEFAULT);
  const engine::services::Value defaults = {{_CONFIG_KEY_WILLPAY, false}};
  try {
    firebase::SetDefaults(defaults, [](bool ok) {
      if (ok) {
        _fetchRetryCount = 0;
        // The status must change first, since Fetch returns at once in any other status.
        SetStatus(Status::FETCH);
        Fetch();
      } else {
        AfterThrow(_initRetryCount);
      }
    });
  } catch (const std::exception& e) {
    Logger::LogError(std::string("RemoteConfig defaults: ") + e.what());
    AfterThrow(_initRetryCount);
  }
}

void RemoteConfigHelper::Fetch() {
  if (Status() != Status::FETCH) return;
  try {
    // A zero cache age: the server is always asked.
    firebase::Fetch(0, [](bool ok) {
      if (ok) {
        _activateRetryCount = 0;
        SetStatus(Status::ACTIVATE);
        Activate();
      } else if (++_fetchRetryCount <= _MAX_RETRY_COUNT) {
        Fetch();
      } else {
        SetStatus(Status::IDLE);
      }
    });
  } catch (const std::exception& e) {
    Logger::LogError(std::string("RemoteConfig fetch: ") + e.what());
    AfterThrow(_fetchRetryCount);
  }
}

void RemoteConfigHelper::Activate() {
  if (Status() != Status::ACTIVATE) return;
  try {
    firebase::Activate([](bool ok) {
      if (ok) SetStatus(Status::FINISH);
      else if (++_activateRetryCount <= _MAX_RETRY_COUNT) Activate();
      else SetStatus(Status::IDLE);
    });
  } catch (const std::exception& e) {
    Logger::LogError(std::string("RemoteConfig activate: ") + e.what());
    AfterThrow(_activateRetryCount);
  }
}

namespace {

// The server's value of a key, or null before the values are active or when it cannot be read.
engine::services::Value RemoteValue(const std::string& key) {
  // Null passes none of the getters' type tests, so they fall through to the default.
  if (RemoteConfigHelper::Status() != Status::FINISH) return nullptr;
  try {
    return firebase::GetValue(key);
  } catch (const std::exception&) {
    return nullptr;
  }
}

template <class T>
bool ParseWhole(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  // The number must fill the whole text: "12x" stops before the end and fails, as do a leading
  // space and an out-of-range value.
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && !text.empty();
}

std::string Lower(std::string s) {
  // The cast to unsigned char matters because tolower is undefined for negative values other than
  // EOF.
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

}  // namespace

// The remote side keeps every value as text; a value of the right JSON type is taken as it is.
bool RemoteConfigHelper::GetBoolValue(const std::string& key, bool defaultValue) {
  auto v = RemoteValue(key);
  if (v.is_boolean()) return v.get<bool>();
  if (!v.is_string()) return defaultValue;
  std::string text = Lower(v.get<std::string>());
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  return defaultValue;
}

double RemoteConfigHelper::GetDoubleValue(const std::string& key, double defaultValue) {
  auto v = RemoteValue(key);
  if (v.is_number()) return v.get<double>();
  double out = 0;
  if (v.is_string() && ParseWhole(v.get<std::string>(), out)) return out;
  return defaultValue;
}

std::int64_t RemoteConfigHelper::GetLongValue(const std::string& key, std::int64_t defaultValue) {
  auto v = RemoteValue(key);
  // A JSON number with a fraction part is not converted, and the text "3.5" fails too, as parsing
  // stops at the point.
  if (v.is_number_integer()) return v.get<std::int64_t>();
  std::int64_t out = 0;
  if (v.is_string() && ParseWhole(v.get<std::string>(), out)) return out;
  return defaultValue;
}

std::string RemoteConfigHelper::GetStringValule(const std::string& key, const std::string& defaultValue) {
  auto v = RemoteValue(key);
  if (v.is_string()) return v.get<std::string>();
  // Numbers and booleans come back as their JSON text, so true gives "true".
  if (v.is_number() || v.is_boolean()) return v.dump();
  return defaultValue;
}

void RemoteConfigHelper::ResetForTests() {
  SetStatus(Status::IDLE);
  _initRetryCount = 0;
  _fetchRetryCount = 0;
  _activateRetryCount = 0;
}
