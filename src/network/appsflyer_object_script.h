#pragma once
// Starts the attribution SDK with the build's developer key and application id and receives its
// conversion reports. Lives on the object "AppsFlyerObject"; the developer key is never logged.
#include <cstdint>
#include <string>

class AppsFlyerObjectScript {
 public:
  static constexpr const char* kObjectName = "AppsFlyerObject";

  AppsFlyerObjectScript() = default;
  ~AppsFlyerObjectScript();
  AppsFlyerObjectScript(const AppsFlyerObjectScript&) = delete;
  AppsFlyerObjectScript& operator=(const AppsFlyerObjectScript&) = delete;

  // When created: initialise with this object as the receiver, debug mode off, start.
  void Awake();
  // When destroyed: stop the SDK and stop receiving.
  void OnDestroy();

  void onConversionDataSuccess(const std::string& conversionData);
  void onConversionDataFail(const std::string& error);
  void onAppOpenAttribution(const std::string& attributionData);
  void onAppOpenAttributionFailure(const std::string& error);

  // The last conversion data received (nothing in the client reads it).
  static std::string AFConversionData();

 private:
  void unsubscribe();
  std::uint64_t subscriptions_[4] = {0, 0, 0, 0};
};
