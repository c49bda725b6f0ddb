#pragma once
// Game-server connection states; the numbers reach the scripts unchanged.
#include <cstdint>

enum class ConnectState : std::int32_t {
  disconnected = 0,
  connecting = 1,
  connected = 2,
  connectFail = 3,
  connectUnknown = 4,
};
