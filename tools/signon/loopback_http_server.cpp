/*
 * Runs an httplib server, plain or TLS, on its own thread, and decodes query strings. Start binds
 * first, then listens on the thread and waits until the server reports that it runs. Pause and
 * Stop share stopping_ under mutex_, so that Stop can cut a pause short before it joins the
 * thread.
 */
#include "signon/loopback_http_server.h"

namespace signon {

LoopbackHttpServer::LoopbackHttpServer() : server_(std::make_unique<httplib::Server>()) { Configure(); }

LoopbackHttpServer::LoopbackHttpServer(const std::string& certificateFile, const std::string& keyFile)
    : server_(std::make_unique<httplib::SSLServer>(certificateFile.c_str(), keyFile.c_str())), secure_(true) {
  Configure();
}

void LoopbackHttpServer::Configure() {
  // One request per connection, so that Stop never waits on an idle keep-alive connection.
  server_->set_keep_alive_max_count(1);
  server_->set_read_timeout(5, 0);
  server_->set_write_timeout(5, 0);
}

LoopbackHttpServer::~LoopbackHttpServer() { Stop(); }

bool LoopbackHttpServer::Start(const std::string& host, int port) {
  if (running()) return true;
  if (!server_->is_valid()) return false;
  {
    std::lock_guard lock(mutex_);
    // Cleared for a start after a Stop; left set, it would make Pause return false at once.
    stopping_ = false;
  }
  host_ = host;
  if (port == 0) {
    port_ = server_->bind_to_any_port(host);
    if (port_ <= 0) return false;
  } else {
    if (!server_->bind_to_port(host, port)) return false;
    port_ = port;
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // Listening begins on the other thread, so this waits for it, up to 500 times 10 ms, about 5
  // seconds.
  for (int i = 0; i < 500 && !server_->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!server_->is_running()) {
    Stop();
    return false;
  }
  return true;
}

void LoopbackHttpServer::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string LoopbackHttpServer::baseUrl() const {
  // An IPv6 host has colons of its own and needs brackets to set it apart from the port.
  std::string host = host_.find(':') != std::string::npos ? "[" + host_ + "]" : host_;
  return (secure_ ? "https://" : "http://") + host + ":" + std::to_string(port_) + "/";
}

bool LoopbackHttpServer::Pause(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  // True when the whole duration passed, false when Stop ended it.
  return !wake_.wait_for(lock, duration, [this] { return stopping_; });
}

std::string DecodeQueryComponent(const std::string& text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      // A plus becomes a space, and a percent sign without two hex digits after it stays as it is:
      // "a%20b+5%" gives "a b 5%".
      out.push_back(' ');
    } else if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> ParseQuery(const std::string& query) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::size_t start = 0;
  while (start <= query.size()) {
    auto end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    std::string piece = query.substr(start, end - start);
    if (!piece.empty()) {
      // Split at the first equals sign and before decoding, so an encoded & or = stays inside its
      // value. "a=b=c&&d" gives a with "b=c" and d with an empty value; repeated names are kept in
      // order.
      auto eq = piece.find('=');
      if (eq == std::string::npos) pairs.emplace_back(DecodeQueryComponent(piece), "");
      else
        pairs.emplace_back(DecodeQueryComponent(piece.substr(0, eq)),
                           DecodeQueryComponent(piece.substr(eq + 1)));
    }
    start = end + 1;
  }
  return pairs;
}

}  // namespace signon
