#pragma once
// A loopback listener whose accept queue is full, so that further connects hang in the handshake
// (for connect time-outs and disconnects while connecting).
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "platform/net/tcp_socket.h"

namespace testsupport {

struct FullListener {
  FullListener();
  ~FullListener();
  FullListener(const FullListener&) = delete;
  FullListener& operator=(const FullListener&) = delete;

  std::shared_ptr<engine::TcpSocket> listener;
  std::vector<std::shared_ptr<engine::TcpSocket>> fillers;
  std::vector<std::thread> threads;
  std::uint16_t port = 0;
};

}  // namespace testsupport
