/*
 * Turns JSON text into a configuration record and keeps one shared copy behind a mutex. The first
 * call to Instance takes the text from the installed loader, parses it and stores either the
 * result or a record of defaults; later calls return that same object. The loader has to be set
 * before that first call, because the outcome, even a failed one, is kept until ResetForTests
 * clears it.
 */
#include "core/runtime_data.h"

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace {

struct Shared {
  std::mutex mutex;
  RuntimeData::Loader loader;
  std::unique_ptr<RuntimeData> record;
};

Shared& shared() {
  static Shared s;
  return s;
}

// A missing or null key leaves the field as it was; a value that cannot be converted throws, which
// Parse catches.
template <class T>
void read(const nlohmann::json& j, const char* name, T& field) {
  if (auto it = j.find(name); it != j.end() && !it->is_null()) field = it->get<T>();
}

}  // namespace

std::optional<RuntimeData> RuntimeData::Parse(std::string_view text) {
  // The parser's messages quote the text around a fault, so none of them is passed on: the
  // record holds keys.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  // With parser exceptions off, a syntax error yields a discarded value, which is no object and so
  // ends here too.
  if (!j.is_object()) return std::nullopt;
  RuntimeData r;
  try {
    read(j, "_version", r._version);
    read(j, "_releaseBranch", r._releaseBranch);
    read(j, "_wiFiDownloadLimit", r._wiFiDownloadLimit);
    read(j, "_cellDownloadLimit", r._cellDownloadLimit);
    read(j, "_channel", r._channel);
    read(j, "_serverSSOUrls", r._serverSSOUrls);
    read(j, "_fbAppID", r._fbAppID);
    read(j, "_appleID", r._appleID);
    read(j, "_afDevKey", r._afDevKey);
    read(j, "_trackingIOAppKey", r._trackingIOAppKey);
    read(j, "_trackingIOChannelID", r._trackingIOChannelID);
    read(j, "_teaagentID", r._teaagentID);
    read(j, "_teaagentChannel", r._teaagentChannel);
    read(j, "_aiHelperAppKey", r._aiHelperAppKey);
    read(j, "_aiHelperDomain", r._aiHelperDomain);
    read(j, "_aiHelperAppID", r._aiHelperAppID);
    read(j, "_googleApplicationID", r._googleApplicationID);
    read(j, "_googleWebclientID", r._googleWebclientID);
    read(j, "_oneStoreKey", r._oneStoreKey);
    read(j, "_vkAppId", r._vkAppId);
    read(j, "_turboAppId", r._turboAppId);
    read(j, "_turboAppName", r._turboAppName);
    read(j, "_baiduActionAppId", r._baiduActionAppId);
    read(j, "_baiduActionAppKey", r._baiduActionAppKey);
    read(j, "_reinstallUrls", r._reinstallUrls);
    read(j, "_inviteUrl", r._inviteUrl);
  } catch (const nlohmann::json::exception&) {
    // One mistyped field rejects the whole record, so a half-filled one is not returned.
    return std::nullopt;
  }
  return r;
}

void RuntimeData::SetLoader(Loader loader) {
  std::lock_guard lock(shared().mutex);
  shared().loader = std::move(loader);
}

const RuntimeData& RuntimeData::Instance() {
  auto& s = shared();
  // Held while the loader runs, so concurrent first readers load once. The mutex is not recursive:
  // a loader must not read the record itself.
  std::lock_guard lock(s.mutex);
  if (s.record) return *s.record;
  std::optional<std::string> text;
  if (s.loader) {
    try {
      text = s.loader(TorvikBuild::Util::RUNTIMEDATA_FILENAME);
    } catch (const std::exception&) {
      text.reset();
    }
  }
  std::optional<RuntimeData> parsed;
  if (text) {
    parsed = Parse(*text);
    if (!parsed) engine::Debug::LogError("RuntimeData: the built-in record is unreadable; using defaults");
  } else {
    engine::Debug::LogWarning("RuntimeData: no built-in record; using defaults");
  }
  // The record stays at one heap address, so the returned reference remains valid after the lock
  // is released, until ResetForTests destroys the record.
  s.record = std::make_unique<RuntimeData>(parsed ? std::move(*parsed) : RuntimeData{});
  return *s.record;
}

void RuntimeData::ResetForTests() {
  std::lock_guard lock(shared().mutex);
  shared().record.reset();
  shared().loader = nullptr;
}
