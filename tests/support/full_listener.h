#pragma once
// A loopback listener whose accept queue is full, so that further connects hang in the handshake
// (for connect time-outs and disconnects while connecting). Construction returns once the queue is
// seen full in the kernel's socket table, not after a guessed pause.
#include <cstddef>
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

  // Handshakes to this listener still waiting for an answer (the fillers' own included).
  std::size_t PendingHandshakes() const;
  // Waits (bounded) until a connect beyond the fillers' is waiting in its handshake, that is,
  // until some client is really inside its connect call; false when none came.
  bool WaitForNewHandshake() const;

  std::shared_ptr<engine::TcpSocket> listener;
  std::vector<std::shared_ptr<engine::TcpSocket>> fillers;
  std::vector<std::thread> threads;
  std::uint16_t port = 0;
  std::size_t fillerHandshakes = 0;  // the fillers left in their handshake
};

}  // namespace testsupport
