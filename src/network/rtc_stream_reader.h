#pragma once
// Reads the receive side of the game-server stream through a small read-ahead buffer, so that
// a burst of small frames costs one socket read instead of several per frame. Private to the
// stream client.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/net/tcp_socket.h"

namespace detail {

class StreamReader {
 public:
  static constexpr std::size_t kReadAhead = 65536;

  explicit StreamReader(engine::TcpSocket& socket) : socket_(socket), ahead_(kReadAhead) {}

  // The close test: data already read ahead means open; otherwise reads ahead, waiting without
  // a time limit, and a read that finds nothing means the peer closed.
  // Throws engine::SocketError.
  bool IsConnected();
  // Fills `into` with exactly `count` bytes; false when the peer closed first.
  // Throws engine::SocketError.
  bool ReadExact(std::uint8_t* into, std::size_t count);
  // The next `count` bytes where they lie in the read-ahead buffer, consumed; null (and nothing
  // consumed) unless all of them are there. Valid until the next read.
  const std::uint8_t* TakeBuffered(std::size_t count) {
    if (end_ - begin_ < count) return nullptr;
    const std::uint8_t* at = ahead_.data() + begin_;
    begin_ += count;
    return at;
  }

 private:
  engine::TcpSocket& socket_;
  std::vector<std::uint8_t> ahead_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

}  // namespace detail
