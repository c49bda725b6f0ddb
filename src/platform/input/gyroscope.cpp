/*
 * Keeps one process-wide gyroscope record that the setters overwrite and the getters read back;
 * the fields are independent, so switching the sensor off leaves the attitude as it was, and Reset
 * restores the defaults below.
 */
#include "platform/input/gyroscope.h"

namespace engine {
namespace {
struct GyroState {
  bool enabled = false;
  float interval = 0.1f;
  Quaternion attitude = Quaternion::identity();
};
GyroState& state() {
  static GyroState s;
  return s;
}
}  // namespace

bool Gyroscope::enabled() { return state().enabled; }
void Gyroscope::setEnabled(bool on) { state().enabled = on; }
float Gyroscope::updateInterval() { return state().interval; }
void Gyroscope::setUpdateInterval(float seconds) { state().interval = seconds; }
Quaternion Gyroscope::attitude() { return state().attitude; }
void Gyroscope::setAttitude(const Quaternion& attitude) { state().attitude = attitude; }
void Gyroscope::Reset() { state() = GyroState{}; }

}  // namespace engine
