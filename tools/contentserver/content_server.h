#pragma once
// A local content server: serves the files of one folder ("<platform folder>/<bundle>",
// "<platform folder>/Patches/<old MD5>", the sound pack, avatars: whatever the folder holds) on a
// loopback address, or misbehaves as told: status 500, a connection reset halfway through the body,
// a stall before any answer, the right length of wrong bytes, or a body throttled to a rate. Every
// request is recorded for tests. It stops by itself when its lifetime is over.
#include <chrono>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "signon/loopback_http_server.h"

namespace contentserver {

enum class ContentMode {
  Answer,       // 200 with the file (404 when the folder has none)
  ServerError,  // status 500
  Reset,        // headers with the full length, half the body, then the connection drops
  Stall,        // no answer until the stall time is over (or the server stops), then a drop
  WrongBytes,   // 200 with the file's length but one byte changed
};

struct ContentBehaviour {
  ContentMode mode = ContentMode::Answer;
  // Body bytes per second on each connection; 0 sends as fast as the socket takes them.
  std::size_t bytesPerSecond = 0;
  std::chrono::milliseconds stall{std::chrono::minutes(10)};
};

struct ContentRequest {
  std::string path;  // as requested, decoded
  ContentMode mode = ContentMode::Answer;
  int status = 0;  // the status line sent (0 when none was)
};

// One avatar upload: a multipart form POST with the text fields "uid" and "localPath" and the file
// part "fileUpload". An accepted upload is stored beside the address it was posted to, named by
// the uid ("<folder>/upload" stores "<folder>/<uid>"), so that a later GET of that name finds it.
struct ContentUpload {
  std::string path;  // as posted
  std::string uid;
  std::string localPath;
  std::string fileName;
  std::string contentType;
  std::string bytes;
  int status = 0;  // 200 accepted; 400 a field missing or a uid that is not a decimal number
};

struct ContentServerOptions {
  std::string host = "127.0.0.1";  // 127.0.0.1, ::1 or localhost only
  int port = 0;                    // 0: an ephemeral port
  std::chrono::milliseconds lifetime{std::chrono::minutes(10)};
};

class ContentServer {
 public:
  explicit ContentServer(std::filesystem::path root, ContentServerOptions options = {});
  ~ContentServer();
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  // False (logged) for a host that is not loopback or a port that cannot be bound.
  bool Start();
  void Stop();
  bool running() const { return http_.running(); }
  int port() const { return http_.port(); }
  // "http://127.0.0.1:<port>/": one content-server address of the sign-on answer.
  std::string baseUrl() const { return http_.baseUrl(); }
  const std::filesystem::path& root() const { return root_; }

  // The behaviour of every request from now on (unless a queued or path behaviour applies).
  void SetBehaviour(ContentBehaviour behaviour);
  // Behaviours for the next requests, one each, before the others apply again.
  void QueueBehaviour(ContentBehaviour behaviour);
  // The behaviour of requests whose path contains `pathPart`; nullopt removes the rule.
  void SetBehaviourFor(const std::string& pathPart, std::optional<ContentBehaviour> behaviour);

  std::vector<ContentRequest> requests() const;
  std::size_t requestCount() const;
  // Requests whose path contains `pathPart`.
  std::size_t requestCount(const std::string& pathPart) const;
  void ClearRequests();
  std::vector<ContentUpload> uploads() const;

 private:
  void Handle(const httplib::Request& req, httplib::Response& res);
  void HandleUpload(const httplib::Request& req, httplib::Response& res);
  ContentBehaviour Choose(const std::string& path);
  void Record(const std::string& path, ContentMode mode, int status);
  // The file under the root for a request path, or nullopt for a path that would leave it.
  std::optional<std::filesystem::path> Resolve(const std::string& path) const;
  void Serve(const std::filesystem::path& file, const std::string& path, const ContentBehaviour& behaviour,
             httplib::Response& res);

  std::filesystem::path root_;
  ContentServerOptions options_;
  signon::LoopbackHttpServer http_;
  mutable std::mutex mutex_;
  ContentBehaviour standing_;
  std::deque<ContentBehaviour> queued_;
  std::vector<std::pair<std::string, ContentBehaviour>> pathRules_;
  std::vector<ContentRequest> requests_;
  std::vector<ContentUpload> uploads_;
  std::thread watchdog_;
};

// Several content servers of one folder in one process, each on its own ephemeral port.
class ContentCluster {
 public:
  ContentCluster(std::filesystem::path root, int count, ContentServerOptions options = {});
  bool Start();
  void Stop();
  std::size_t size() const { return servers_.size(); }
  ContentServer& operator[](std::size_t i) { return *servers_[i]; }
  // The addresses joined by ";": the content-server list of a sign-on answer.
  std::string addressList() const;
  std::size_t requestCount(const std::string& pathPart = "") const;

 private:
  std::vector<std::unique_ptr<ContentServer>> servers_;
};

}  // namespace contentserver
