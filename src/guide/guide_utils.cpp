/*
 * Fills the shared guide log, trimming from the front after each append.
 */
#include "guide/guide_utils.h"

namespace Guide {

void Utils::AddToLogs(std::int32_t type, std::string_view msg) {
  logs_.push_back({std::string(msg), type});
  if (logs_.size() > 3) logs_.erase(logs_.begin());
}

}  // namespace Guide
