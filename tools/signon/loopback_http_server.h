#pragma once
// A cpp-httplib server on a loopback address with an ephemeral port, run on its own thread:
// routes are added to server() before Start; Stop (or destruction) ends it within a bounded time.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace signon {

class LoopbackHttpServer {
 public:
  LoopbackHttpServer();
  // An https server with the certificate and key of these PEM files.
  LoopbackHttpServer(const std::string& certificateFile, const std::string& keyFile);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  httplib::Server& server() { return *server_; }

  // Binds host:port (port 0 picks a free one) and waits, at most 5 s, until it accepts.
  bool Start(const std::string& host = "127.0.0.1", int port = 0);
  void Stop();
  bool running() const { return thread_.joinable(); }
  int port() const { return port_; }
  // "http://host:port/" (https for a server with a certificate); IPv6 hosts in brackets.
  std::string baseUrl() const;

  // For handlers: waits for the time given or until Stop, whichever comes first; false when stopped.
  bool Pause(std::chrono::milliseconds duration);

 private:
  void Configure();

  std::unique_ptr<httplib::Server> server_;
  bool secure_ = false;
  std::thread thread_;
  std::string host_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
};

// Percent-decoding of one query component ("+" reads as a space, as in form encoding).
std::string DecodeQueryComponent(const std::string& text);
// The pairs of a raw query ("a=1&b=%20") in the order sent, decoded.
std::vector<std::pair<std::string, std::string>> ParseQuery(const std::string& query);

}  // namespace signon
