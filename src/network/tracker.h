#pragma once
// Analytics: every event goes to the attribution SDK and, once its dependency check has passed,
// to the analytics SDK, with the same parameters. Entry points for services this platform does
// not have exist for the scripts and do nothing.
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace detail {
using Params = std::vector<std::pair<std::string, std::string>>;
// "k1,v1,k2,v2,...": split at every comma, a trailing odd element dropped.
Params SplitPairList(std::optional<std::string_view> list);
// A 32-bit float as its default text (up to 7 significant digits).
std::string FloatText(float value);
}  // namespace detail

class Tracker_AF {
 public:
  static void SendEvent(const std::string& name, const detail::Params& params);
  static void SetCustomerUserId(const std::string& id);
};

class Tracker_FA {
 public:
  static bool SupportFirebase() { return support_.load(std::memory_order_acquire); }
  static std::string FirebaseInstanceId();
  // Starts the dependency check and, when it passes, the instance-id query; returns at once.
  static void InitFirebase();
  // Sent only while SupportFirebase holds.
  static void LogEvent(const std::string& name, const detail::Params& params);
  static void SetUserId(const std::string& id);
  static void ResetForTests();

 private:
  static void SetInstanceId(std::string id);
  static inline std::atomic<bool> support_{false};
};

// Timed events measure from BaseDefine's timing mark and report its first-role flag.
class Tracker {
 public:
  static void SetUserID(const std::string& id);
  static void PostAppsFlyerData(const std::string& name, const std::string& value);
  // `messages` is a pair list; nullopt stands for a missing list.
  static void PostAppsFlyerData2(const std::string& name, std::optional<std::string_view> messages);
  static void PostAppsFlyerData3(const std::string& name, const std::map<std::string, std::string>& messages);
  static void PostAppsFlyerDataTime(const std::string& eventName,
                                    std::optional<std::string_view> extData = std::nullopt);
  static void PostAppsFlyerRecharge(const std::string& eventName, const std::string& key,
                                    const std::string& value);
  static void PostAdwroksEventConversion(const std::string& convId, const std::string& eventlable,
                                         const std::string& eventVal, int repeat);
  static void PostAdworkdsRemarketConversion(const std::string& convId, const std::string& extData);

  // Services not present on this platform.
  static void TalkingDataRegister(const std::string&) {}
  static void TalkingDataLogin(const std::string&) {}
  static void TalkingDataPay(const std::string&, const std::string&, int, const std::string&,
                             const std::string&) {}
  static void TalkingDataCustEvent(int) {}
  static void PostTrackingIOEvent(const std::string&) {}
  static void PostTrackingIORegister(const std::string&) {}
  static void PostTrackingIOLogin(const std::string&) {}
  static void PostTrackingIOPurchase(const std::string&, const std::string&, const std::string&, float) {}
  static void TeagentRegister(const std::string&, bool) {}
  static void SetTeagentUserUniqueID(const std::string&) {}
  static void SetTeagentPurchase(const std::string&, const std::string&, const std::string&, int,
                                 const std::string&, const std::string&, bool, int) {}
  static void PostSkaConversionValue(int) {}
  static void PostRegisterAppForAdNetworkAttribution() {}
  static void PopATTRequest() {}
  static void Kuaishou_CastleLevelUp(int) {}
  static void Kuaishou_VipLevelUp(int) {}
  static void Kuaishou_Pay(float) {}
  static void BaiduAction_LogAction(const std::string&, const std::string&) {}
  static void BaiduAction_SetPrivacyStatus(bool) {}
  static void BaiduAction_SetEnableDebug(bool) {}
  static void BaiduAction_SetActivateInterval(int) {}
  static void TencentGDT_LogAction(const std::string&, const std::string&) {}
  static void TencentGDT_SetEnableDebug(bool) {}
  static bool IOSOver14() { return false; }

 private:
  static void SendPairListToAppsFlyer(const std::string& name, std::optional<std::string_view> messages);
};

class TalkingDataHelper {
 public:
  static void OnRegister(const std::string&) {}
  static void OnLogin(const std::string&) {}
  static void OnPlay(const std::string&, const std::string&, int, const std::string&, const std::string&) {}
  static void TalkingData_OnCustEvent1() {}
  static void TalkingData_OnCustEvent2() {}
  static void TalkingData_OnCustEvent3() {}
  static void TalkingData_OnCustEvent4() {}
  static void TalkingData_OnCustEvent5() {}
  static void TalkingData_OnCustEvent6() {}
  static void TalkingData_OnCustEvent7() {}
  static void TalkingData_OnCustEvent8() {}
  static void TalkingData_OnCustEvent9() {}
  static void TalkingData_OnCustEvent10() {}
};

class SKAdNetworkHelper {
 public:
  static void UpdateConversionValue(int) {}
  static void RegisterAppForAdNetworkAttribution() {}
  static bool IOSOver14() { return false; }
};
