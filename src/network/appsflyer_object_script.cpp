/*
 * Subscribes to four attribution reports, starts the SDK and keeps the latest successful
 * conversion text for the whole process. Reports arrive as values, are turned into text and logged
 * through the SDK; only the conversion success is also stored. Awake must subscribe before it
 * starts the SDK, and the subscriptions must end before the object goes, since their callbacks
 * hold its pointer.
 */
#include "network/appsflyer_object_script.h"

#include <mutex>

#include "core/runtime_data.h"
#include "platform/services/sdk.h"

namespace sdk = engine::services;

namespace {

// The text may be written on an SDK thread while another reads it, so it is only touched with the
// mutex held.
struct ConversionData {
  std::mutex mutex;
  std::string text;
};

// Built on first use and independent of the script object, so the text outlives it.
ConversionData& conversionData() {
  static ConversionData d;
  return d;
}

// A string payload passes through unchanged; other kinds become their dumped text.
std::string text(const sdk::Value& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

}  // namespace

// Covers an object destroyed without OnDestroy; it ends the subscriptions but does not stop the
// SDK.
AppsFlyerObjectScript::~AppsFlyerObjectScript() { unsubscribe(); }

void AppsFlyerObjectScript::Awake() {
  // Drops the ids of an earlier Awake, which would otherwise be overwritten and keep delivering
  // reports twice.
  unsubscribe();
  // Reports may come on an SDK thread; the receivers touch only locked or SDK state.
  subscriptions_[0] =
      sdk::Services::Subscribe(sdk::kAppsFlyer, "onConversionDataSuccess",
                               [this](const sdk::Value& v) { onConversionDataSuccess(text(v)); });
  subscriptions_[1] =
      sdk::Services::Subscribe(sdk::kAppsFlyer, "onConversionDataFail",
                               [this](const sdk::Value& v) { onConversionDataFail(text(v)); });
  subscriptions_[2] =
      sdk::Services::Subscribe(sdk::kAppsFlyer, "onAppOpenAttribution",
                               [this](const sdk::Value& v) { onAppOpenAttribution(text(v)); });
  subscriptions_[3] =
      sdk::Services::Subscribe(sdk::kAppsFlyer, "onAppOpenAttributionFailure",
                               [this](const sdk::Value& v) { onAppOpenAttributionFailure(text(v)); });
  // The receivers are already in place here, so a report sent right after the start is not missed.
  sdk::appsflyer::InitSDK(RuntimeData::AfDevKey(), RuntimeData::AppleID(), kObjectName);
  sdk::appsflyer::SetIsDebug(false);
  sdk::appsflyer::StartSDK();
}

void AppsFlyerObjectScript::OnDestroy() {
  sdk::appsflyer::StopSDK(true);
  unsubscribe();
}

void AppsFlyerObjectScript::unsubscribe() {
  for (auto& id : subscriptions_) {
    // Zero marks a free slot, so running this again, as the destructor does after OnDestroy, does
    // nothing.
    if (id) sdk::Services::Unsubscribe(id);
    id = 0;
  }
}

void AppsFlyerObjectScript::onConversionDataSuccess(const std::string& data) {
  sdk::appsflyer::Log("didReceiveConversionData", data);
  std::lock_guard lock(conversionData().mutex);
  conversionData().text = data;
}

void AppsFlyerObjectScript::onConversionDataFail(const std::string& error) {
  sdk::appsflyer::Log("didReceiveConversionDataWithError", error);
}

void AppsFlyerObjectScript::onAppOpenAttribution(const std::string& data) {
  sdk::appsflyer::Log("onAppOpenAttribution", data);
}

void AppsFlyerObjectScript::onAppOpenAttributionFailure(const std::string& error) {
  sdk::appsflyer::Log("onAppOpenAttributionFailure", error);
}

std::string AppsFlyerObjectScript::AFConversionData() {
  // The returned copy is made before the lock is released.
  std::lock_guard lock(conversionData().mutex);
  return conversionData().text;
}
