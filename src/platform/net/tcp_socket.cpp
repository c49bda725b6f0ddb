#include "platform/net/tcp_socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

std::string ErrorText(int code) { return std::strerror(code); }

}  // namespace

SocketError::SocketError(int code, const std::string& what)
    : std::runtime_error(what + ": " + ErrorText(code)), code_(code) {}

bool SocketError::timedOut() const { return code_ == EAGAIN || code_ == EWOULDBLOCK; }

std::shared_ptr<TcpSocket> TcpSocket::Create(AddressFamily family) {
  int af = family == AddressFamily::InterNetworkV6 ? AF_INET6 : AF_INET;
  int fd = ::socket(af, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd < 0) throw SocketError(errno, "socket");
  return std::shared_ptr<TcpSocket>(new TcpSocket(fd, family));
}

TcpSocket::TcpSocket(int fd, AddressFamily family) : fd_(fd), family_(family) {}

TcpSocket::~TcpSocket() { ::close(fd_); }

int TcpSocket::LiveDescriptor() const {
  if (closed_.load()) throw SocketError(EBADF, "socket closed");
  return fd_;
}

bool TcpSocket::SetNoDelay(bool on) {
  int v = on ? 1 : 0;
  return setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &v, sizeof v) == 0;
}

bool TcpSocket::SetSendBufferSize(int bytes) {
  return setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes) == 0;
}

bool TcpSocket::SetReceiveBufferSize(int bytes) {
  return setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) == 0;
}

bool TcpSocket::SetSendTimeout(int milliseconds) {
  timeval tv{milliseconds / 1000, (milliseconds % 1000) * 1000};
  return setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) == 0;
}

bool TcpSocket::NoDelay() const {
  int v = 0;
  socklen_t len = sizeof v;
  return getsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &v, &len) == 0 && v != 0;
}

int TcpSocket::SendBufferSize() const {
  int v = 0;
  socklen_t len = sizeof v;
  getsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &v, &len);
  return v;
}

int TcpSocket::SendTimeout() const {
  timeval tv{};
  socklen_t len = sizeof tv;
  getsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, &len);
  return static_cast<int>(tv.tv_sec * 1000 + tv.tv_usec / 1000);
}

bool TcpSocket::Connect(const IPEndPoint& endpoint, std::string* error) {
  sockaddr_storage address;
  socklen_t len = endpoint.address.ToSockaddr(endpoint.port, address);
  int rc;
  do {
    rc = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), len);
  } while (rc != 0 && errno == EINTR && !closed_.load());
  // A shutdown from another thread aborts a pending connect; the socket may still read as
  // connected for a moment, so the closed flag decides.
  if (rc != 0 || closed_.load()) {
    if (error) *error = rc != 0 ? ErrorText(errno) : "socket closed while connecting";
    return false;
  }
  connected_.store(true);
  return true;
}

void TcpSocket::SendAll(const std::uint8_t* data, std::size_t size) {
  std::size_t offset = 0;
  while (offset < size) {
    ssize_t n = ::send(LiveDescriptor(), data + offset, size - offset, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      int code = errno;
      if (code != EAGAIN && code != EWOULDBLOCK) connected_.store(false);
      throw SocketError(code, "send");
    }
    offset += static_cast<std::size_t>(n);
  }
}

std::size_t TcpSocket::Receive(std::uint8_t* data, std::size_t size) {
  for (;;) {
    ssize_t n = ::recv(LiveDescriptor(), data, size, 0);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    int code = errno;
    connected_.store(false);
    throw SocketError(code, "receive");
  }
}

void TcpSocket::WaitReadable() {
  pollfd p{LiveDescriptor(), POLLIN, 0};
  for (;;) {
    int rc = ::poll(&p, 1, -1);
    if (rc > 0) return;
    if (rc < 0 && errno != EINTR) throw SocketError(errno, "poll");
  }
}

std::size_t TcpSocket::Available() const {
  int n = 0;
  if (ioctl(LiveDescriptor(), FIONREAD, &n) != 0) throw SocketError(errno, "available");
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void TcpSocket::Bind(const IPEndPoint& endpoint) {
  int one = 1;
  setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (endpoint.address.family() == AddressFamily::InterNetworkV6)
    setsockopt(fd_, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
  sockaddr_storage address;
  socklen_t len = endpoint.address.ToSockaddr(endpoint.port, address);
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), len) != 0) throw SocketError(errno, "bind");
}

void TcpSocket::Listen(int backlog) {
  if (::listen(fd_, backlog) != 0) throw SocketError(errno, "listen");
}

std::shared_ptr<TcpSocket> TcpSocket::Accept() {
  for (;;) {
    if (closed_.load()) return nullptr;
    int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
      if (closed_.load()) {
        ::close(fd);
        return nullptr;
      }
      auto s = std::shared_ptr<TcpSocket>(new TcpSocket(fd, family_));
      s->connected_.store(true);
      return s;
    }
    if (errno == EINTR || errno == ECONNABORTED) continue;
    return nullptr;
  }
}

std::uint16_t TcpSocket::LocalPort() const {
  sockaddr_storage address{};
  socklen_t len = sizeof address;
  if (getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &len) != 0) return 0;
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
  return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

bool TcpSocket::Shutdown() {
  connected_.store(false);
  return ::shutdown(fd_, SHUT_RDWR) == 0;
}

void TcpSocket::Close() {
  closed_.store(true);
  Shutdown();
}

}  // namespace engine
