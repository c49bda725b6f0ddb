#pragma once
// Debian's nginx as a real static content server for tests: serves one folder on 127.0.0.1 at an
// ephemeral port, with its own configuration, logs and temporary files under a prefix folder, as
// one foreground process that Stop (or destruction) ends.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace testsupport {

class NginxServer {
 public:
  NginxServer() = default;
  ~NginxServer();
  NginxServer(const NginxServer&) = delete;
  NginxServer& operator=(const NginxServer&) = delete;

  // The nginx program, or none where it is not installed.
  static std::optional<std::string> Binary();
  // False when nginx did not come up (its error log is then in `error`).
  bool Start(const std::filesystem::path& root, const std::filesystem::path& prefix, std::string& error);
  void Stop();
  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  bool StartOnce(const std::string& binary, const std::filesystem::path& root,
                 const std::filesystem::path& prefix, std::string& error);

  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace testsupport
