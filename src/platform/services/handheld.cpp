/*
 * Passes a vibration request to Services and ignores the answer.
 */
#include "platform/services/handheld.h"

#include "platform/services/services.h"

namespace engine::services::handheld {

void Vibrate() { Services::Invoke(kHandheld, "Vibrate"); }

}  // namespace engine::services::handheld
