/*
 * Runs a socket server with an accept thread, a reader thread for each registered client and a
 * watchdog that closes the sockets when the lifetime ends. Readers record length-prefixed messages
 * and may echo them through EncodeFrame. The mutex_ guards the client list, messages, counters and
 * echo settings, and changed_ wakes the threads that wait on them. A client's own sendMutex keeps
 * frames from mixing on its stream. Shutdown closes sockets first, so that blocked threads return
 * and can be joined.
 */
#include "gameserver/game_server.h"

#include <algorithm>

#include "gameserver/frame_codec.h"
#include "network/rtc_utility.h"
#include "platform/core/log.h"

namespace gameserver {

namespace {
// Whether the message starts with a non-empty prefix.
bool StartsWith(const std::vector<std::uint8_t>& payload, const std::string& prefix) {
  // The cast matters where char is signed: without it a prefix byte above 127 would compare as
  // negative and never match.
  return !prefix.empty() && payload.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), payload.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}
}  // namespace

namespace {

constexpr std::int32_t kMaxClientFrame = 64 * 1024 * 1024;

// Receive may hand over fewer bytes than asked, so a 4-byte header arriving as 1 and 3 takes two
// rounds. False means the stream ended first, perhaps with part of the buffer filled.
bool ReadExact(engine::TcpSocket& socket, std::uint8_t* into, std::size_t count) {
  std::size_t got = 0;
  while (got < count) {
    std::size_t n = socket.Receive(into + got, count - got);
    if (n == 0) return false;
    got += n;
  }
  return true;
}

}  // namespace

GameServer::GameServer(Options options) : options_(std::move(options)) {}

GameServer::~GameServer() { Stop(); }

bool GameServer::Start() {
  auto address = engine::IPAddress::Parse(options_.host);
  if (!address) {
    engine::Debug::LogError("game server: not a numeric address: " + options_.host);
    return false;
  }
  try {
    listener_ = engine::TcpSocket::Create(address->family());
    // Set before Listen, since accepted sockets take their buffer size from the listener.
    if (options_.receiveBufferSize > 0) listener_->SetReceiveBufferSize(options_.receiveBufferSize);
    listener_->Bind({*address, options_.port});
    listener_->Listen(16);
  } catch (const engine::SocketError& e) {
    engine::Debug::LogError(std::string("game server: ") + e.what());
    listener_.reset();
    return false;
  }
  port_ = listener_->LocalPort();
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  watchdog_ = std::thread([this] {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!changed_.wait_for(lock, options_.lifetime, [this] { return stopping_; })) {
      // CloseClients locks mutex_ itself, so holding it here would deadlock.
      lock.unlock();
      engine::Debug::LogWarning("game server: lifetime over, stopping");
      listener_->Close();
      CloseClients();
    }
  });
  return true;
}

void GameServer::Stop() {
  if (!listener_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // Closing the listener ends the blocked Accept. The accept thread is joined before the clients
  // are closed, so no client can be added after CloseClients has copied the list.
  listener_->Close();
  if (acceptThread_.joinable()) acceptThread_.join();
  if (watchdog_.joinable()) watchdog_.join();
  CloseClients();
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The threads are taken out under the lock but joined without it, because ReadLoop needs
    // mutex_ to finish.
    threads.swap(threads_);
  }
  for (auto& t : threads) t.join();
  listener_.reset();
}

void GameServer::AcceptLoop() {
  while (auto socket = listener_->Accept()) {
    auto client = std::make_shared<Client>();
    client->socket = socket;
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) {
      socket->Close();
      break;
    }
    clients_.push_back(client);
    ++accepted_;
    threads_.emplace_back([this, client] { ReadLoop(client); });
    changed_.notify_all();
  }
}

void GameServer::ReadLoop(std::shared_ptr<Client> client) {
  engine::TcpSocket& socket = *client->socket;
  try {
    if (options_.stall) {
      // Never read: wait until the client or the server closes the stream.
      while (!socket.Closed()) {
        socket.WaitReadable();
        if (socket.Available() == 0 || socket.Closed()) break;
        std::unique_lock<std::mutex> lock(mutex_);
        // Unread data keeps the socket readable, so WaitReadable returns at once; this 20 ms wait
        // keeps the loop from spinning and still ends early on a stop.
        if (changed_.wait_for(lock, std::chrono::milliseconds(20), [this] { return stopping_; })) break;
      }
    } else {
      std::uint8_t header[4];
      while (ReadExact(socket, header, 4)) {
        // A client frame is a 4-byte length and that many payload bytes, with no flag byte. The
        // payload is recorded as it came, without unscrambling; a negative length or one above 64
        // MiB ends the reading before anything is allocated.
        std::int32_t n = RTCUtility::ConvertBytesToInt(header);
        if (n < 0 || n > kMaxClientFrame) break;
        std::vector<std::uint8_t> payload(static_cast<std::size_t>(n));
        if (n > 0 && !ReadExact(socket, payload.data(), payload.size())) break;
        bool echo, compressed;
        {
          std::lock_guard<std::mutex> lock(mutex_);
          messages_.push_back(payload);
          echo = options_.echo;
          compressed = options_.echoCompressed || StartsWith(payload, options_.compressPrefix);
        }
        changed_.notify_all();
        if (echo) Send(client, EncodeFrame(payload, compressed));
      }
    }
  } catch (const engine::SocketError&) {
    // the client reset the stream, or the server closed it
  }
  std::lock_guard<std::mutex> lock(mutex_);
  client->open = false;
  ++gone_;
  changed_.notify_all();
}

void GameServer::Send(const std::shared_ptr<Client>& client, const std::vector<std::uint8_t>& bytes) {
  std::lock_guard<std::mutex> lock(client->sendMutex);
  try {
    client->socket->SendAll(bytes.data(), bytes.size());
  } catch (const engine::SocketError& e) {
    engine::Debug::LogWarning(std::string("game server: ") + e.what());
  }
}

std::size_t GameServer::WaitForClients(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, timeout, [&] { return accepted_ >= count; });
  return accepted_;
}

std::vector<std::vector<std::uint8_t>> GameServer::WaitForMessages(std::size_t count,
                                                                   std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, timeout, [&] { return messages_.size() >= count; });
  return messages_;
}

bool GameServer::WaitForClientsGone(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Also true at once when no client was accepted yet, as 0 >= 0 holds.
  return changed_.wait_for(lock, timeout, [&] { return gone_ >= accepted_; });
}

void GameServer::SendFrame(const std::vector<std::uint8_t>& body, bool compress) {
  SendRaw(EncodeFrame(body, compress));
}

void GameServer::SendRaw(const std::vector<std::uint8_t>& bytes) {
  // The open clients are copied under the lock and sent to outside it, so a slow client does not
  // hold up the readers or the Wait calls.
  std::vector<std::shared_ptr<Client>> clients;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& c : clients_)
      if (c->open) clients.push_back(c);
  }
  for (auto& c : clients) Send(c, bytes);
}

void GameServer::CloseClients() {
  std::vector<std::shared_ptr<Client>> clients;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    clients = clients_;
  }
  for (auto& c : clients) c->socket->Close();
}

void GameServer::SetEcho(bool echo, bool compressed) {
  std::lock_guard<std::mutex> lock(mutex_);
  options_.echo = echo;
  options_.echoCompressed = compressed;
}

}  // namespace gameserver
