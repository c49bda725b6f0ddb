#pragma once
// A small game server on loopback for tests and the demo. It accepts clients, records the
// messages they send, and on command echoes, sends plain or gzip frames, raw (bad) bytes,
// closes its clients or stalls (never reads). It stops by itself after its lifetime.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/tcp_socket.h"

namespace gameserver {

struct Options {
  std::string host = "127.0.0.1";  // a numeric loopback address: 127.0.0.1 or ::1
  std::uint16_t port = 0;          // 0: an ephemeral port
  bool echo = false;               // send every received message back as a frame
  bool echoCompressed = false;     // echo frames gzip-compressed
  std::string compressPrefix;      // echo a message that starts with this compressed (empty: none)
  bool stall = false;              // never read from clients
  int receiveBufferSize = 0;       // socket receive buffer of accepted clients (0: system's)
  std::chrono::milliseconds lifetime{std::chrono::seconds(120)};
};

class GameServer {
 public:
  explicit GameServer(Options options = {});
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Binds and starts accepting; false (logged) when the address cannot be bound.
  bool Start();
  void Stop();
  std::uint16_t port() const { return port_; }

  // Waits (bounded) until at least `count` clients were accepted; returns how many were.
  std::size_t WaitForClients(std::size_t count, std::chrono::milliseconds timeout);
  // Waits (bounded) until at least `count` messages arrived; returns all received so far.
  std::vector<std::vector<std::uint8_t>> WaitForMessages(std::size_t count,
                                                         std::chrono::milliseconds timeout);
  // Waits (bounded) until every accepted client has closed its end.
  bool WaitForClientsGone(std::chrono::milliseconds timeout);

  // To every connected client.
  void SendFrame(const std::vector<std::uint8_t>& body, bool compress);
  void SendRaw(const std::vector<std::uint8_t>& bytes);
  void CloseClients();
  void SetEcho(bool echo, bool compressed = false);

 private:
  struct Client {
    std::shared_ptr<engine::TcpSocket> socket;
    std::mutex sendMutex;
    bool open = true;
  };
  void AcceptLoop();
  void ReadLoop(std::shared_ptr<Client> client);
  void Send(const std::shared_ptr<Client>& client, const std::vector<std::uint8_t>& bytes);

  Options options_;
  std::shared_ptr<engine::TcpSocket> listener_;
  std::uint16_t port_ = 0;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::shared_ptr<Client>> clients_;
  std::vector<std::vector<std::uint8_t>> messages_;
  std::size_t accepted_ = 0;
  std::size_t gone_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;  // guarded by mutex_
  std::thread acceptThread_;
  std::thread watchdog_;
};

}  // namespace gameserver
