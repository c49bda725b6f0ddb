#include "network/rtc_message_pool.h"

#include <atomic>
#include <cstddef>
#include <new>

namespace detail {

struct MessagePool::Node {
  explicit Node(State* owner) : pool(owner) {}
  RTCMessage message{std::vector<std::uint8_t>{}};
  // Holds the message's reference-count block.
  alignas(std::max_align_t) unsigned char block[64];
  Node* next = nullptr;
  State* pool;
};

namespace {

// The pool owned by the current thread: releases there go straight back to its idle list.
thread_local MessagePool::State* ownedHere = nullptr;

char closedMark;
MessagePool::Node* Closed() { return reinterpret_cast<MessagePool::Node*>(&closedMark); }

}  // namespace

struct MessagePool::State {
  // Touched by the owning thread only.
  Node* idle = nullptr;
  std::size_t idleCount = 0;
  std::ptrdiff_t live = 0;  // nodes created and not yet freed

  // Nodes released on other threads; Closed() once the owner is gone.
  std::atomic<Node*> returned{nullptr};
  // After closing: nodes still out, less those back since; whoever brings it to 0 frees this.
  std::atomic<std::ptrdiff_t> remaining{0};

  void KeepIdle(Node* node) {
    if (idleCount >= kMaxIdle) {
      delete node;
      --live;
      return;
    }
    node->next = idle;
    idle = node;
    ++idleCount;
  }
};

namespace {

void Release(MessagePool::Node* node) noexcept {
  auto& content = node->message.content;
  if (content.capacity() > MessagePool::kMaxKeptCapacity) std::vector<std::uint8_t>().swap(content);
  MessagePool::State* pool = node->pool;
  if (ownedHere == pool) {
    pool->KeepIdle(node);
    return;
  }
  MessagePool::Node* head = pool->returned.load(std::memory_order_acquire);
  for (;;) {
    if (head == Closed()) {
      delete node;
      if (pool->remaining.fetch_sub(1, std::memory_order_acq_rel) == 1) delete pool;
      return;
    }
    node->next = head;
    if (pool->returned.compare_exchange_weak(head, node, std::memory_order_release,
                                             std::memory_order_acquire))
      return;
  }
}

// The message lives in its node, which goes back to the pool with the reference-count block.
struct KeepMessage {
  void operator()(RTCMessage*) const noexcept {}
};

template <class T>
struct BlockAllocator {
  using value_type = T;
  explicit BlockAllocator(MessagePool::Node* n) : node(n) {}
  template <class U>
  BlockAllocator(const BlockAllocator<U>& other) : node(other.node) {}  // NOLINT: rebinding
  T* allocate(std::size_t n) {
    static_assert(sizeof(T) <= sizeof(MessagePool::Node::block) && alignof(T) <= alignof(std::max_align_t),
                  "reference-count block does not fit its node");
    if (n != 1) throw std::bad_alloc();
    return reinterpret_cast<T*>(node->block);
  }
  void deallocate(T*, std::size_t) noexcept { Release(node); }
  template <class U>
  bool operator==(const BlockAllocator<U>& other) const {
    return node == other.node;
  }
  MessagePool::Node* node;
};

}  // namespace

MessagePool::MessagePool() : state_(new State) {
  if (!ownedHere) ownedHere = state_;
}

MessagePool::~MessagePool() {
  if (ownedHere == state_) ownedHere = nullptr;
  State& s = *state_;
  while (Node* node = s.idle) {
    s.idle = node->next;
    delete node;
    --s.live;
  }
  Node* back = s.returned.exchange(Closed(), std::memory_order_acq_rel);
  while (back) {
    Node* next = back->next;
    delete back;
    --s.live;
    back = next;
  }
  // Messages still held elsewhere free the state when the last of them comes back.
  std::ptrdiff_t out = s.live;
  if (s.remaining.fetch_add(out, std::memory_order_acq_rel) + out == 0) delete state_;
}

MessagePool::Node* MessagePool::Take() {
  State& s = *state_;
  if (!s.idle) {
    Node* back = s.returned.exchange(nullptr, std::memory_order_acquire);
    while (back) {
      Node* next = back->next;
      s.KeepIdle(back);
      back = next;
    }
  }
  if (Node* node = s.idle) {
    s.idle = node->next;
    --s.idleCount;
    return node;
  }
  auto* node = new Node(state_);
  ++s.live;
  return node;
}

std::shared_ptr<RTCMessage> MessagePool::Wrap(Node* node) {
  return std::shared_ptr<RTCMessage>(&node->message, KeepMessage{}, BlockAllocator<RTCMessage>(node));
}

std::shared_ptr<RTCMessage> MessagePool::Make(std::size_t size) {
  Node* node = Take();
  try {
    node->message.content.resize(size);
  } catch (...) {
    state_->KeepIdle(node);
    throw;
  }
  return Wrap(node);
}

std::shared_ptr<RTCMessage> MessagePool::Make(std::vector<std::uint8_t> content) {
  Node* node = Take();
  node->message.content = std::move(content);
  return Wrap(node);
}

}  // namespace detail
