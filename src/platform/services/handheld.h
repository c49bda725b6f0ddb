#pragma once
// The device's handheld services, recorded under the service "Handheld" (services.h).
namespace engine::services::handheld {

inline constexpr const char* kHandheld = "Handheld";

// One vibration of the device.
void Vibrate();

}  // namespace engine::services::handheld
