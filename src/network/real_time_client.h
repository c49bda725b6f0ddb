#pragma once
// Client end of the game-server stream: length-prefixed frames over one TCP connection, a
// receive thread that inflates and descrambles incoming bodies, and state reports.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "network/connect_state.h"
#include "network/rtc_message.h"
#include "platform/net/name_lookup.h"

class RealTimeClient {
 public:
  static constexpr int DefaultPort = 8080;
  static constexpr int SendBufferSize = 4096;
  static constexpr int ReceiveBufferSize = 16384;
  static constexpr int SendTimeOut = 15000;  // milliseconds
  static constexpr int IntLength = 4;
  // Largest frame (and inflated body) accepted from the server; a larger one ends the connection
  // before anything of that size is allocated.
  static constexpr std::int32_t MAX_FRAME_SIZE = 64 * 1024 * 1024;

  using ConnectionStateChangedEventHandler = std::function<void(RealTimeClient* sender, ConnectState state)>;
  using DataReceivedEventHandler = std::function<void(const std::shared_ptr<RTCMessage>& message)>;

  // Handlers may be added and removed from any thread; they run without any client lock held.
  template <class Handler>
  class Event {
   public:
    std::uint64_t Add(Handler handler) {
      std::lock_guard<std::mutex> lock(mutex_);
      auto next = std::make_shared<List>(*handlers_);
      next->emplace_back(++next_, std::move(handler));
      Publish(std::move(next));
      return next_;
    }
    void Remove(std::uint64_t id) {
      std::lock_guard<std::mutex> lock(mutex_);
      auto next = std::make_shared<List>(*handlers_);
      std::erase_if(*next, [id](const auto& h) { return h.first == id; });
      Publish(std::move(next));
    }
    void Clear() {
      std::lock_guard<std::mutex> lock(mutex_);
      Publish(std::make_shared<List>());
    }
    bool Empty() const { return Snapshot()->empty(); }
    template <class... Args>
    void Raise(Args&&... args) const {
      for (const auto& h : *Snapshot()) h.second(args...);
    }
    // Builds the argument only when someone listens; false when nobody did.
    template <class Make>
    bool RaiseMade(Make make) const {
      auto handlers = Snapshot();
      if (handlers->empty()) return false;
      auto argument = make();
      for (const auto& h : *handlers) h.second(argument);
      return true;
    }

    using List = std::vector<std::pair<std::uint64_t, Handler>>;
    // A raising thread's copy of the handler list, refreshed only when the list changed, so that
    // a stream of raises costs one atomic load each instead of a lock and a reference count.
    struct Cache {
      std::uint64_t version = 0;
      std::shared_ptr<const List> handlers;
    };
    // As RaiseMade, through the raising thread's own cache.
    template <class Make>
    bool RaiseMade(Cache& cache, Make make) const {
      if (cache.version != version_.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(mutex_);
        cache.handlers = handlers_;
        cache.version = version_.load(std::memory_order_relaxed);
      }
      if (cache.handlers->empty()) return false;
      auto argument = make();
      for (const auto& h : *cache.handlers) h.second(argument);
      return true;
    }

   private:
    void Publish(std::shared_ptr<const List> next) {
      handlers_ = std::move(next);
      version_.fetch_add(1, std::memory_order_release);
    }
    // Raising works on a snapshot: handlers added or removed meanwhile count from the next raise.
    std::shared_ptr<const List> Snapshot() const {
      std::lock_guard<std::mutex> lock(mutex_);
      return handlers_;
    }
    mutable std::mutex mutex_;
    std::shared_ptr<const List> handlers_ = std::make_shared<List>();
    std::atomic<std::uint64_t> version_{1};  // a cache at 0 always refreshes
    std::uint64_t next_ = 0;
  };

  // `resolver` answers the host lookups; the system's when null.
  explicit RealTimeClient(std::string_view address, std::shared_ptr<engine::Resolver> resolver = nullptr);
  // Disconnects and waits for the client's own threads (unless called on one of them).
  ~RealTimeClient();
  RealTimeClient(const RealTimeClient&) = delete;
  RealTimeClient& operator=(const RealTimeClient&) = delete;

  // "host:port"; an empty text changes nothing; a missing or non-numeric port is 8080.
  void SetUrl(std::string_view address);
  // Throws std::invalid_argument naming the url when the host is empty.
  void Connect();
  // Writes one frame; dropped unless connected. Socket errors are logged and report connectFail.
  void SendRTCMessage(const std::shared_ptr<RTCMessage>& message);
  void Disconnect();

  const std::string& URL() const;
  int Port() const;
  ConnectState State() const;

  Event<ConnectionStateChangedEventHandler>& ConnectionStateChangedEvent();
  Event<DataReceivedEventHandler>& DataReceivedEvent();

  // Current length of the receive buffer (it grows for large frames and falls back after them).
  std::size_t ReceiveBufferLength() const;
  // The send time-out set on new sockets; SendTimeOut unless changed (tests shorten it).
  void SetSendTimeoutForNewSockets(int milliseconds);

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};
