#include "network/network_processor.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "core/logger.h"
#include "network/real_time_client.h"
#include "platform/core/format.h"
#include "platform/core/time.h"
#include "platform/scene/type_registry.h"
#include "platform/threading/manual_reset_event.h"

namespace {

// One send thread and what it serves: the connection it was started for, its run flag and the
// event that wakes it. Each thread has its own event, so a new connection's thread can never
// swallow the wake-up meant for the thread of the connection before.
struct SendWorker {
  SendWorker(std::shared_ptr<RealTimeClient> c, std::uint64_t i) : client(std::move(c)), id(i) {}
  const std::shared_ptr<RealTimeClient> client;
  const std::uint64_t id;
  std::atomic<bool> sending{true};
  engine::ManualResetEvent threadEvent{true};
};

}  // namespace

// Everything the stream client's threads and the send thread reach. It outlives the component
// while any of them still runs.
struct NetworkProcessor::Shared : std::enable_shared_from_this<Shared> {
  std::mutex sendQueueLock;
  std::deque<std::shared_ptr<RTCMessage>> msgSendQueue;
  std::mutex recvQueueLock;
  std::deque<std::shared_ptr<RTCMessage>> msgRecvQueue;
  std::mutex stateLock;
  std::deque<int> states;

  // Guards the current connection: the client, its handlers, its send thread, the connect
  // duration; `currentId` is written under it and read anywhere.
  std::mutex connectionLock;
  std::shared_ptr<RealTimeClient> socketClient;
  std::uint64_t stateHandler = 0;
  std::uint64_t dataHandler = 0;
  std::shared_ptr<SendWorker> sendingThread;
  float connectDuration = 0;
  std::uint64_t lastId = 0;
  bool closed = false;
  std::atomic<std::uint64_t> currentId{0};  // 0: no connection

  template <class T>
  static void Push(std::mutex& lock, std::deque<T>& queue, T item) {
    std::lock_guard<std::mutex> guard(lock);
    queue.push_back(std::move(item));
  }
  template <class T>
  static std::optional<T> Take(std::mutex& lock, std::deque<T>& queue) {
    std::lock_guard<std::mutex> guard(lock);
    if (queue.empty()) return std::nullopt;
    T item = std::move(queue.front());
    queue.pop_front();
    return item;
  }
  template <class T>
  static std::size_t Count(std::mutex& lock, const std::deque<T>& queue) {
    std::lock_guard<std::mutex> guard(lock);
    return queue.size();
  }
  template <class T>
  static void Empty(std::mutex& lock, std::deque<T>& queue) {
    std::deque<T> dropped;
    std::lock_guard<std::mutex> guard(lock);
    dropped.swap(queue);
  }

  bool IsCurrent(std::uint64_t id) const { return id != 0 && currentId.load() == id; }

  // Makes `client` the current connection; its reports carry the returned id.
  void Install(const std::shared_ptr<RealTimeClient>& client) {
    std::weak_ptr<Shared> weak = weak_from_this();
    std::lock_guard<std::mutex> guard(connectionLock);
    const std::uint64_t id = ++lastId;
    stateHandler = client->ConnectionStateChangedEvent().Add([weak, id](RealTimeClient*, ConnectState state) {
      if (auto self = weak.lock()) self->OnConnectionStateChanged(id, state);
    });
    dataHandler = client->DataReceivedEvent().Add([weak, id](const std::shared_ptr<RTCMessage>& message) {
      if (auto self = weak.lock()) self->OnDataReceived(id, message);
    });
    socketClient = client;
    connectDuration = 0;
    currentId.store(id);
  }

  void OnDataReceived(std::uint64_t id, const std::shared_ptr<RTCMessage>& message) {
    if (!message || !IsCurrent(id)) return;
    Push(recvQueueLock, msgRecvQueue, message);
  }

  // A state of connection `id`, reported on whichever thread it happened.
  void OnConnectionStateChanged(std::uint64_t id, ConnectState state) {
    {
      std::lock_guard<std::mutex> guard(connectionLock);
      if (!IsCurrent(id)) return;
      connectDuration = 0;
    }
    {
      // Checked again under the list's lock: a report that loses a race with a new connection
      // is either listed before that connection's first state or not at all.
      std::lock_guard<std::mutex> guard(stateLock);
      if (!IsCurrent(id)) return;
      states.push_back(static_cast<int>(state));
    }
    switch (state) {
      case ConnectState::connected: Connected(id); break;
      case ConnectState::connecting: break;
      default: Disconnect(id); break;
    }
  }

  void Connected(std::uint64_t id) {
    bool failed = false;
    {
      std::lock_guard<std::mutex> guard(connectionLock);
      if (closed || !IsCurrent(id) || sendingThread) return;
      auto worker = std::make_shared<SendWorker>(socketClient, id);
      try {
        std::thread(&Shared::OnSendingThreadCallback, shared_from_this(), worker).detach();
        sendingThread = std::move(worker);
      } catch (const std::system_error& e) {
        Logger::LogException(e);
        failed = true;
      }
    }
    if (failed) OnConnectionStateChanged(id, ConnectState::connectFail);
  }

  // The send thread: writes queued messages back to back while its connection is connected and
  // sleeps on its event otherwise. The event is reset before the run flag and the queue are
  // looked at, so a stop or a message that comes while it is about to wait always wakes it.
  void OnSendingThreadCallback(std::shared_ptr<SendWorker> worker) {
    try {
      for (;;) {
        worker->threadEvent.Reset();
        if (!worker->sending.load() || !IsCurrent(worker->id)) return;
        if (worker->client->State() == ConnectState::connected) {
          if (auto message = Take(sendQueueLock, msgSendQueue)) {
            worker->client->SendRTCMessage(*message);
            continue;
          }
        }
        if (!worker->threadEvent.WaitOne()) return;
      }
    } catch (const std::exception& e) {
      OnConnectionStateChanged(worker->id, ConnectState::connectFail);
      Logger::LogWarning(engine::Format("NetworkProcessor send thread failed: {0}", e.what()));
    }
  }

  // Drops the current connection (only connection `onlyId`, when given) without any report: its
  // handlers go first, then the client disconnects, and its send thread is told to end.
  void Disconnect(std::uint64_t onlyId = 0) {
    std::shared_ptr<RealTimeClient> client;
    std::shared_ptr<SendWorker> worker;
    std::uint64_t onState = 0, onData = 0;
    {
      std::lock_guard<std::mutex> guard(connectionLock);
      if (onlyId != 0 && !IsCurrent(onlyId)) return;
      client = std::move(socketClient);
      worker = std::move(sendingThread);
      onState = std::exchange(stateHandler, 0);
      onData = std::exchange(dataHandler, 0);
      currentId.store(0);
    }
    if (client) {
      client->ConnectionStateChangedEvent().Remove(onState);
      client->DataReceivedEvent().Remove(onData);
      client->Disconnect();
    }
    if (worker) {
      worker->sending.store(false);
      worker->threadEvent.Set();
    }
    // The client goes here unless its send thread still holds it; its destructor waits for the
    // client's own threads, which the closed socket has ended (never under one of our locks).
  }

  // Wakes the send thread; false when there is no connection.
  bool Wake() {
    std::lock_guard<std::mutex> guard(connectionLock);
    if (!socketClient) return false;
    if (sendingThread) sendingThread->threadEvent.Set();
    return true;
  }

  // Adds the frame time while connecting; the id of a connection whose connect outlasted the
  // time-out, else 0.
  std::uint64_t AddConnectTime(float seconds) {
    std::lock_guard<std::mutex> guard(connectionLock);
    if (!socketClient || socketClient->State() != ConnectState::connecting) return 0;
    connectDuration += seconds;
    return connectDuration > CONNECT_TIMEOUT ? currentId.load() : 0;
  }

  bool HasConnection() {
    std::lock_guard<std::mutex> guard(connectionLock);
    return socketClient != nullptr;
  }

  // No send thread starts after this.
  void Close() {
    std::lock_guard<std::mutex> guard(connectionLock);
    closed = true;
  }
};

ENGINE_REGISTER_TYPE(NetworkProcessor, "NetworkProcessor", LuaBehaviour, )

NetworkProcessor::NetworkProcessor()
    : shared_(std::make_shared<Shared>()),
      resolver_(engine::Resolver::System()),
      _netWorkTester(std::make_unique<NetworkUrlTester>(resolver_)) {}

NetworkProcessor::~NetworkProcessor() {
  shared_->Disconnect();
  shared_->Close();
}

void NetworkProcessor::SetResolver(std::shared_ptr<engine::Resolver> resolver) {
  resolver_ = resolver ? std::move(resolver) : engine::Resolver::System();
  _netWorkTester = std::make_unique<NetworkUrlTester>(resolver_);
}

void NetworkProcessor::SetServerURL(std::string_view ipv4, std::string_view ipv6, bool preferV6) {
  Logger::LogBlue(engine::Format("Network Processor SetServerURL({0},{1},{2})", ipv4, ipv6, preferV6));
  serverUrl_ = std::string(ipv4);
  _netWorkTester->Init(ipv4, ipv6, preferV6, [this](const std::string& url) { serverUrl_ = url; });
  Clear();
}

void NetworkProcessor::Send(TorvikHot::StringBytes bytes) {
  Send(std::make_shared<RTCMessage>(std::move(bytes).Release()));
}

void NetworkProcessor::Send(std::shared_ptr<RTCMessage> message) {
  if (!message) return;
  Shared::Push(shared_->sendQueueLock, shared_->msgSendQueue, std::move(message));
  SendInternal();
}

void NetworkProcessor::Clear() {
  shared_->Disconnect();
  Shared::Empty(shared_->sendQueueLock, shared_->msgSendQueue);
  Shared::Empty(shared_->recvQueueLock, shared_->msgRecvQueue);
}

void NetworkProcessor::ReConnect() {
  shared_->Disconnect();
  SendInternal();
}

bool NetworkProcessor::HasConnection() const { return shared_->HasConnection(); }
std::size_t NetworkProcessor::PendingSends() const {
  return Shared::Count(shared_->sendQueueLock, shared_->msgSendQueue);
}
std::size_t NetworkProcessor::PendingReceives() const {
  return Shared::Count(shared_->recvQueueLock, shared_->msgRecvQueue);
}
std::size_t NetworkProcessor::PendingStates() const {
  return Shared::Count(shared_->stateLock, shared_->states);
}

void NetworkProcessor::SendInternal() {
  if (shared_->Wake()) return;
  if (_netWorkTester->Testing()) return;  // its end creates the connection
  _netWorkTester->DoTest([this] { CreateSocketClient(); });
}

void NetworkProcessor::CreateSocketClient() {
  if (serverUrl_.empty()) throw std::invalid_argument("Value cannot be null. Parameter name: serverUrl");
  auto client = std::make_shared<RealTimeClient>(serverUrl_, resolver_);
  shared_->Disconnect();  // a test that ended late never leaves two connections
  shared_->Install(client);
  client->Connect();  // outside every lock: a numeric host may report at once on this thread
}

void NetworkProcessor::Awake() {
  lua = MODULE;
  LuaBehaviour::Awake();
  StartCoroutine(CheckNetState());
}

void NetworkProcessor::Update() {
  LuaBehaviour::Update();
  try {
    if (_netWorkTester->Testing()) {
      _netWorkTester->TestUpdate();
      return;
    }
    if (std::uint64_t id = shared_->AddConnectTime(static_cast<float>(engine::Time::deltaTime())))
      shared_->OnConnectionStateChanged(id, ConnectState::connectFail);
  } catch (const std::exception& e) {
    Logger::LogException(e);
    return;
  }
  if (auto message = Shared::Take(shared_->recvQueueLock, shared_->msgRecvQueue)) {
    const auto& content = (*message)->Content();
    CallMethod("Receive", engine::lua::Bytes{std::string(content.begin(), content.end())});
  }
}

void NetworkProcessor::OnDestroy() {
  LuaBehaviour::OnDestroy();
  shared_->Disconnect();
  shared_->Close();
}

engine::Task NetworkProcessor::CheckNetState() {
  for (;;) {
    if (auto state = Shared::Take(shared_->stateLock, shared_->states))
      CallMethod("OnConnStateChanged", *state);
    co_await engine::WaitForSeconds(STATE_INTERVAL);
  }
}
