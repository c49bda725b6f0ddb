#pragma once
// The device's gyroscope: a switch, an update interval and the attitude it reports. Headless there is
// no sensor: the attitude stays at identity unless a test or host sets it.
#include "platform/core/math.h"

namespace engine {

class Gyroscope {
 public:
  static bool enabled();
  static void setEnabled(bool on);
  // Seconds between sensor updates.
  static float updateInterval();
  static void setUpdateInterval(float seconds);
  static Quaternion attitude();
  static void setAttitude(const Quaternion& attitude);  // injected by tests and hosts

  static void Reset();  // tests
};

}  // namespace engine
