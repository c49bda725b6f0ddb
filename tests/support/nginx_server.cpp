/*
 * Runs nginx as a child process and treats it as up once its port accepts a connection. Each start
 * attempt picks a port, writes a configuration for it, forks, and polls until nginx answers, exits
 * or runs out of time. The child's pid is the state that ties starting to stopping: a positive
 * value means there is a process still to be signalled and reaped, and -1 means there is none.
 */
#include "support/nginx_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/temp_dir.h"

namespace testsupport {
namespace {

namespace fs = std::filesystem;

// A port the system has just handed out on 127.0.0.1 (nginx binds it a moment later).
int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  // The port field is still zero, so bind lets the kernel choose one and getsockname reads it
  // back. If either fails, the result stays 0.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

// A completed connect shows that something listens on the port; the connection is closed again at
// once.
bool Accepts(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

// With daemon and master process both off, nginx stays the very process that was forked, so its
// pid is the one to signal and wait for. The pid file, error log and temporary folders all lie
// under the prefix, away from the system's own.
std::string Config(const fs::path& root, const fs::path& prefix, int port) {
  const std::string p = prefix.string();
  return "daemon off;\nmaster_process off;\nworker_processes 1;\npid " + p + "/nginx.pid;\nerror_log " + p +
         "/error.log;\nevents { worker_connections 64; }\nhttp {\n  access_log off;\n  "
         "client_body_temp_path " +
         p + "/body;\n  proxy_temp_path " + p + "/proxy;\n  fastcgi_temp_path " + p +
         "/fastcgi;\n  uwsgi_temp_path " + p + "/uwsgi;\n  scgi_temp_path " + p +
         "/scgi;\n  default_type application/octet-stream;\n  server {\n" +
         "    listen 127.0.0.1:" + std::to_string(port) + ";\n    root " + root.string() +
         ";\n    location / { }\n  }\n}\n";
}

}  // namespace

NginxServer::~NginxServer() { Stop(); }

std::optional<std::string> NginxServer::Binary() {
  for (const char* candidate : {"/usr/sbin/nginx", "/usr/bin/nginx", "/usr/local/sbin/nginx"})
    if (::access(candidate, X_OK) == 0) return std::string(candidate);
  return std::nullopt;
}

// On failure the error text is that of the last attempt. It can also hold text from a failed
// attempt when a later one succeeds, so read it only after a false result.
bool NginxServer::Start(const fs::path& root, const fs::path& prefix, std::string& error) {
  auto binary = Binary();
  if (!binary) {
    error = "nginx is not installed";
    return false;
  }
  // The free port may be taken again before nginx binds it: a few tries.
  for (int attempt = 0; attempt < 3; ++attempt)
    if (StartOnce(*binary, root, prefix, error)) return true;
  return false;
}

bool NginxServer::StartOnce(const std::string& binary, const fs::path& root, const fs::path& prefix,
                            std::string& error) {
  fs::create_directories(prefix);
  port_ = FreePort();
  const fs::path config = prefix / "nginx.conf";
  // Absolute paths keep the root and the prefix independent of how nginx resolves relative ones.
  WriteFile(config, Config(fs::absolute(root), fs::absolute(prefix), port_));
  pid_ = ::fork();
  // In the child, execl returns only if it failed; _exit then ends the process without running the
  // exit handlers and destructors copied from the test.
  if (pid_ == 0) {
    const std::string prefixArg = prefix.string() + "/";
    const std::string configArg = config.string();
    ::execl(binary.c_str(), "nginx", "-p", prefixArg.c_str(), "-c", configArg.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pid_ < 0) {
    error = "fork failed";
    return false;
  }
  // Up to 500 rounds with pauses of 10 ms, so about five seconds.
  for (int i = 0; i < 500; ++i) {
    if (Accepts(port_)) return true;
    int status = 0;
    // nginx has already exited, for instance because the port was taken. This call reaped it, so
    // the pid is cleared to keep Stop from signalling a number the system may reuse.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Either nginx exited and Stop does nothing, or it is still running without answering and Stop
  // ends it before the next attempt.
  error = ReadFile(prefix / "error.log");
  Stop();
  return false;
}

void NginxServer::Stop() {
  // Makes repeated calls harmless, and keeps -1 from reaching kill, where it would address every
  // process the user may signal.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  // Allows about three seconds for an orderly exit. After that SIGKILL cannot be ignored, so the
  // blocking wait that follows reaps the child and leaves no zombie.
  for (int i = 0; i < 300; ++i) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace testsupport
