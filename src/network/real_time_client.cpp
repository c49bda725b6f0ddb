#include "network/real_time_client.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include "core/logger.h"
#include "network/rtc_inflate.h"
#include "network/rtc_message_pool.h"
#include "network/rtc_stream_reader.h"
#include "network/rtc_utility.h"
#include "platform/net/tcp_socket.h"

struct RealTimeClient::Core : std::enable_shared_from_this<Core> {
  RealTimeClient* owner = nullptr;
  std::shared_ptr<engine::Resolver> resolver;

  // Set on the caller's thread (SetUrl, Connect).
  std::string url;
  int port = DefaultPort;

  std::atomic<ConnectState> state{ConnectState::disconnected};
  std::atomic<bool> stopRecv{false};
  std::atomic<int> sendTimeout{SendTimeOut};
  std::atomic<std::size_t> recvBufferLength{ReceiveBufferSize};

  // Guards everything below: the current socket, the lookup and the threads.
  std::mutex mutex;
  std::shared_ptr<engine::TcpSocket> socket;
  std::atomic<const engine::TcpSocket*> currentSocket{nullptr};  // socket.get(), read without the lock
  std::optional<engine::IPAddress> ipAddress;
  std::shared_ptr<engine::NameLookup> lookup;
  std::uint64_t lookupGeneration = 0;
  std::vector<std::thread> threads;
  bool destroyed = false;

  Event<ConnectionStateChangedEventHandler> stateEvent;
  Event<DataReceivedEventHandler> dataEvent;

  void SetState(ConnectState next) {
    if (state.exchange(next) != next) stateEvent.Raise(owner, next);
  }
  // A state found by the receive loop of `sock`; nothing more is reported once a disconnect
  // asked it to stop, or once a new connect of this client replaced the socket.
  void ReportFromReceiver(const std::shared_ptr<engine::TcpSocket>& sock, ConnectState next) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (stopRecv.load() || (socket && socket != sock)) return;
    }
    SetState(next);
  }

  void StartLookup();
  void OnDnsResolved(std::uint64_t generation, const engine::LookupResult& result);
  void ConnectInternal();
  void OnConnectCompleted(const std::shared_ptr<engine::TcpSocket>& sock, bool ok, const std::string& error);
  class Receiver;
  // The receive loop of a connected socket, on the thread that connected it.
  void OnReceive(const std::shared_ptr<engine::TcpSocket>& sock);
  void Disconnect();
};

void RealTimeClient::Core::StartLookup() {
  std::uint64_t generation;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (lookup || destroyed) return;
    generation = ++lookupGeneration;
  }
  std::weak_ptr<Core> weak = weak_from_this();
  try {
    auto handle = resolver->Lookup(url, [weak, generation](const engine::LookupResult& result) {
      if (auto core = weak.lock()) core->OnDnsResolved(generation, result);
    });
    std::lock_guard<std::mutex> lock(mutex);
    // A literal host may have answered already, inside Lookup.
    if (generation == lookupGeneration && !ipAddress && state.load() == ConnectState::disconnected && !socket)
      lookup = handle;
  } catch (const std::exception& e) {
    Logger::LogException(e);
  }
}

void RealTimeClient::Core::OnDnsResolved(std::uint64_t generation, const engine::LookupResult& result) {
  bool found = result.ok && !result.addresses.empty();
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (generation != lookupGeneration || destroyed) return;  // abandoned by a disconnect
    lookup.reset();
    ++lookupGeneration;
    if (found) ipAddress = result.addresses.front();
  }
  if (!found) {
    // The client stays disconnected; the scripts decide when to try again.
    Logger::LogException(engine::Format("RealTimeClient: name lookup of {0} failed: {1}", url,
                                        result.ok ? std::string("no address") : result.error));
    return;
  }
  ConnectInternal();
}

void RealTimeClient::Core::ConnectInternal() {
  engine::IPAddress address;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (destroyed || !ipAddress) return;
    address = *ipAddress;
  }
  SetState(ConnectState::connecting);
  std::shared_ptr<engine::TcpSocket> sock;
  try {
    sock = engine::TcpSocket::Create(address.family());
  } catch (const engine::SocketError& e) {
    Logger::LogException(e);
    SetState(ConnectState::disconnected);
    return;
  }
  sock->SetNoDelay(true);
  sock->SetSendBufferSize(SendBufferSize);
  sock->SetSendTimeout(sendTimeout.load());
  std::shared_ptr<engine::TcpSocket> previous;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (destroyed) return;
    previous = std::exchange(socket, sock);
    currentSocket.store(sock.get());
    engine::IPEndPoint endpoint{address, static_cast<std::uint16_t>(port)};
    // The connect worker goes on as the connection's receive thread.
    threads.emplace_back([self = shared_from_this(), sock, endpoint] {
      try {
        std::string error;
        bool ok = sock->Connect(endpoint, &error);
        self->OnConnectCompleted(sock, ok, error);
      } catch (const std::exception& e) {
        // A state handler threw outside the receive loop's own guard.
        Logger::LogException(e);
      }
    });
  }
  // A connect after a broken stream: the old socket's receive loop ends without a report.
  if (previous) previous->Close();
}

void RealTimeClient::Core::OnConnectCompleted(const std::shared_ptr<engine::TcpSocket>& sock, bool ok,
                                              const std::string& error) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    ok = ok && socket == sock && sock->Connected();
    if (ok) stopRecv.store(false);
  }
  if (!ok) {
    if (!error.empty()) Logger::LogWarning(engine::Format("RealTimeClient: connect failed: {0}", error));
    std::lock_guard<std::mutex> lock(mutex);
    bool current = socket == sock;
    if (current) {
      socket.reset();
      currentSocket.store(nullptr);
    }
    if (!current) return;  // a disconnect already took this attempt down
  }
  if (!ok) {
    SetState(ConnectState::disconnected);
    return;
  }
  SetState(ConnectState::connected);
  OnReceive(sock);
}

// What one receive thread reads and delivers with: the read-ahead over its socket, the frame
// buffer (grown for a large frame, shrunk back after it), its inflater, message pool and cached
// listener list.
class RealTimeClient::Core::Receiver {
 public:
  // A frame read whole, or (with `end` set) the state the receive loop reports as it stops.
  struct Frame {
    const std::uint8_t* data = nullptr;
    std::size_t length = 0;
    std::optional<ConnectState> end;
  };

  Receiver(Core& core, engine::TcpSocket& sock) : core_(core), sock_(sock), reader_(sock) {}

  Frame ReadFrame();
  void Deliver(const Frame& frame);
  // A buffer grown past 64 KiB goes back to its usual size once its frame is delivered.
  void ShrinkBuffer() {
    if (bufferSize_ > 65536) SetBuffer(ReceiveBufferSize);
  }

 private:
  static Frame End(ConnectState state) { return {nullptr, 0, state}; }
  void SetBuffer(std::size_t size) {
    buffer_.reset();
    buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    bufferSize_ = size;
    core_.recvBufferLength.store(size);
  }

  Core& core_;
  engine::TcpSocket& sock_;
  detail::StreamReader reader_;
  // Not zero-filled: every frame is read over it before use.
  std::unique_ptr<std::uint8_t[]> buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(ReceiveBufferSize);
  std::size_t bufferSize_ = ReceiveBufferSize;
  std::uint8_t lengthBytes_[IntLength];
  detail::GzipInflater inflater_;
  detail::MessagePool messages_;
  Event<DataReceivedEventHandler>::Cache listeners_;
};

// ReadFrame and Deliver run once per frame and are inlined into the loop: called out of line
// they cost a small frame about an eighth more instructions on the receive thread.
inline RealTimeClient::Core::Receiver::Frame RealTimeClient::Core::Receiver::ReadFrame() {
  // A connect that replaced this socket, or a stream the peer closed, ends the loop.
  if (core_.currentSocket.load() != &sock_ || !reader_.IsConnected()) return End(ConnectState::connectFail);
  const std::uint8_t* header = reader_.TakeBuffered(IntLength);
  if (!header) {
    if (!reader_.ReadExact(lengthBytes_, IntLength)) return End(ConnectState::connectFail);
    header = lengthBytes_;
  }
  std::int32_t n = RTCUtility::ConvertBytesToInt(header);
  if (n == 0) return End(ConnectState::connectFail);
  if (n < 0 || n > MAX_FRAME_SIZE) {
    Logger::LogException(engine::Format("RealTimeClient: refused frame length {0}", n));
    sock_.Shutdown();
    return End(ConnectState::connectFail);
  }
  auto length = static_cast<std::size_t>(n);
  if (length > bufferSize_)
    SetBuffer((length + ReceiveBufferSize - 1) / ReceiveBufferSize * ReceiveBufferSize);
  // A frame already read ahead whole is used where it lies instead of being copied over.
  const std::uint8_t* frame = reader_.TakeBuffered(length);
  if (!frame) {
    if (!reader_.ReadExact(buffer_.get(), length)) return End(ConnectState::connectFail);
    frame = buffer_.get();
  }
  return {frame, length, std::nullopt};
}

inline void RealTimeClient::Core::Receiver::Deliver(const Frame& frame) {
  if (frame.length <= 1) return;  // a flag byte with no body carries no message
  core_.dataEvent.RaiseMade(listeners_, [&] {
    const std::uint8_t* body = frame.data + 1;
    const std::size_t size = frame.length - 1;
    if (frame.data[0] == 1) {
      auto message = messages_.Make(inflater_.Inflate(body, size, MAX_FRAME_SIZE));
      RTCUtility::Scramble(message->content.data(), message->content.size());
      return message;
    }
    auto message = messages_.Make(size);
    RTCUtility::ScrambleCopy(body, size, message->content.data());
    return message;
  });
}

void RealTimeClient::Core::OnReceive(const std::shared_ptr<engine::TcpSocket>& sock) {
  Receiver receiver(*this, *sock);
  for (;;) {
    if (stopRecv.load()) return;
    std::optional<ConnectState> end;
    try {
      Receiver::Frame frame = receiver.ReadFrame();
      end = frame.end;
      if (!end) {
        receiver.Deliver(frame);
        receiver.ShrinkBuffer();
      }
    } catch (const detail::InflateLimitError& e) {
      // A body that inflates past the limit: nothing more of this stream is trusted.
      Logger::LogException(e);
      sock->Shutdown();
      end = ConnectState::connectFail;
    } catch (const detail::InflateError& e) {
      // One bad body; the stream itself is still in step.
      Logger::LogException(e);
      ReportFromReceiver(sock, ConnectState::connectUnknown);
    } catch (const std::exception& e) {
      Logger::LogException(e);
      ReportFromReceiver(sock, ConnectState::connectFail);
    }
    if (end) {
      ReportFromReceiver(sock, *end);
      return;
    }
  }
}

void RealTimeClient::Core::Disconnect() {
  std::shared_ptr<engine::TcpSocket> sock;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (lookup) {
      lookup->Abandon();
      lookup.reset();
    }
    ++lookupGeneration;
    sock = std::move(socket);
    socket = nullptr;
    currentSocket.store(nullptr);
    if (sock) stopRecv.store(true);
  }
  if (sock) {
    // Shutting down a socket that never finished connecting fails harmlessly; the close still
    // wakes any thread blocked on it.
    sock->Close();
  }
  if (state.load() != ConnectState::disconnected) SetState(ConnectState::disconnected);
}

RealTimeClient::RealTimeClient(std::string_view address, std::shared_ptr<engine::Resolver> resolver)
    : core_(std::make_shared<Core>()) {
  core_->owner = this;
  core_->resolver = resolver ? std::move(resolver) : engine::Resolver::System();
  SetUrl(address);
}

RealTimeClient::~RealTimeClient() {
  core_->stateEvent.Clear();
  core_->dataEvent.Clear();
  core_->Disconnect();
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->destroyed = true;
    threads.swap(core_->threads);
  }
  for (auto& t : threads) {
    if (t.get_id() == std::this_thread::get_id())
      t.detach();  // dropped from inside one of its own handlers; the thread holds the core
    else t.join();
  }
}

void RealTimeClient::SetUrl(std::string_view address) {
  if (address.empty()) return;
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (start <= address.size()) {
    std::size_t colon = address.find(':', start);
    if (colon == std::string_view::npos) colon = address.size();
    if (colon > start) pieces.push_back(address.substr(start, colon - start));
    start = colon + 1;
  }
  if (pieces.empty()) return;
  core_->url = std::string(pieces[0]);
  core_->port = DefaultPort;
  if (pieces.size() > 1) {
    std::int32_t value = 0;
    std::string_view text = pieces[1];
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) core_->port = value;
  }
}

void RealTimeClient::Connect() {
  if (core_->url.empty()) throw std::invalid_argument("Value cannot be null. Parameter name: url");
  ConnectState s = core_->state.load();
  if (s == ConnectState::connecting || s == ConnectState::connected) return;
  bool known;
  {
    std::lock_guard<std::mutex> lock(core_->mutex);
    if (core_->lookup) return;
    known = core_->ipAddress.has_value();
  }
  if (known) core_->ConnectInternal();
  else core_->StartLookup();
}

void RealTimeClient::SendRTCMessage(const std::shared_ptr<RTCMessage>& message) {
  if (!message) return;
  std::shared_ptr<engine::TcpSocket> sock;
  {
    std::lock_guard<std::mutex> lock(core_->mutex);
    sock = core_->socket;
  }
  if (!sock || core_->state.load() != ConnectState::connected) return;
  const auto& content = message->Content();
  if (content.size() > static_cast<std::size_t>(INT32_MAX)) {
    Logger::LogError("RealTimeClient: message too large for one frame, dropped");
    return;
  }
  auto header = RTCUtility::ConvertIntToBytes(static_cast<std::int32_t>(content.size()));
  try {
    sock->SendAll(header.data(), header.size());
    sock->SendAll(content.data(), content.size());
  } catch (const engine::SocketError& e) {
    Logger::LogException(e);
    // A write cut short by Disconnect reports nothing more.
    if (core_->currentSocket.load() == sock.get()) core_->SetState(ConnectState::connectFail);
  }
}

void RealTimeClient::Disconnect() { core_->Disconnect(); }

const std::string& RealTimeClient::URL() const { return core_->url; }
int RealTimeClient::Port() const { return core_->port; }
ConnectState RealTimeClient::State() const { return core_->state.load(); }

RealTimeClient::Event<RealTimeClient::ConnectionStateChangedEventHandler>&
RealTimeClient::ConnectionStateChangedEvent() {
  return core_->stateEvent;
}
RealTimeClient::Event<RealTimeClient::DataReceivedEventHandler>& RealTimeClient::DataReceivedEvent() {
  return core_->dataEvent;
}

std::size_t RealTimeClient::ReceiveBufferLength() const { return core_->recvBufferLength.load(); }

void RealTimeClient::SetSendTimeoutForNewSockets(int milliseconds) { core_->sendTimeout.store(milliseconds); }
