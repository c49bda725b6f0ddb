// The device answers of the global client settings. The settings sit below this subsystem, so
// the bridges hand themselves in when the program starts, before any setting is read.
#include "core/base_define.h"
#include "network/android_bridges.h"
#include "network/tracker.h"

namespace {

[[maybe_unused]] const bool installed = [] {
  BaseDefine::SetServices({.androidDeviceId = AndroidBridge::DeviceUtils::GetDeviceID,
                           .country = AndroidBridge::DeviceUtils::GetCountry,
                           .adAttributionFramework = SKAdNetworkHelper::IOSOver14});
  return true;
}();

}  // namespace
