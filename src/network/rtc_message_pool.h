#pragma once
// Recycles the messages a receive thread delivers. A message whose last holder lets go comes
// back to its pool with its reference-count block and its byte array, so that a stream of small
// frames costs no allocation per message. Private to the stream client.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "network/rtc_message.h"

namespace detail {

class MessagePool {
 public:
  // Byte arrays above this capacity are freed when their message comes back, so that a large
  // body does not stay pinned.
  static constexpr std::size_t kMaxKeptCapacity = 4096;
  // Idle messages kept for reuse; more are freed.
  static constexpr std::size_t kMaxIdle = 256;

  // Owned by one thread, the only one that calls Make. Messages may be released on any thread,
  // also after the pool is gone.
  MessagePool();
  ~MessagePool();
  MessagePool(const MessagePool&) = delete;
  MessagePool& operator=(const MessagePool&) = delete;

  // A message of `size` bytes whose contents the caller fills in.
  std::shared_ptr<RTCMessage> Make(std::size_t size);
  // A message holding `content`.
  std::shared_ptr<RTCMessage> Make(std::vector<std::uint8_t> content);

  struct State;
  struct Node;

 private:
  std::shared_ptr<RTCMessage> Wrap(Node* node);
  Node* Take();
  State* state_;
};

}  // namespace detail
