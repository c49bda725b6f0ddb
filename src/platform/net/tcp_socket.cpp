/*
 * Implements a blocking TCP socket whose waits another thread can end. Create and Accept both go
 * through Adopt, which pairs the descriptor with an eventfd for waking a connect. Close sets the
 * closed flag, signals the eventfd and shuts the stream down; the destructor releases both
 * descriptors, so a thread still inside a call keeps a valid number. The stream calls fetch the
 * descriptor through LiveDescriptor, which throws after Close, while Connect and Accept test the
 * flag themselves and report by return value. A server calls Bind, then Listen, then Accept.
 */
#include "platform/net/tcp_socket.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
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

// An expired SO_SNDTIMEO makes send fail with EAGAIN, not ETIMEDOUT.
bool SocketError::timedOut() const { return code_ == EAGAIN || code_ == EWOULDBLOCK; }

std::shared_ptr<TcpSocket> TcpSocket::Create(AddressFamily family) {
  int af = family == AddressFamily::InterNetworkV6 ? AF_INET6 : AF_INET;
  int fd = ::socket(af, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd < 0) throw SocketError(errno, "socket");
  return Adopt(fd, family);
}

std::shared_ptr<TcpSocket> TcpSocket::Adopt(int fd, AddressFamily family) {
  int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake < 0) {
    // Saved first because close may change errno.
    int code = errno;
    ::close(fd);
    throw SocketError(code, "eventfd");
  }
  return std::shared_ptr<TcpSocket>(new TcpSocket(fd, wake, family));
}

TcpSocket::TcpSocket(int fd, int wakeFd, AddressFamily family) : fd_(fd), wakeFd_(wakeFd), family_(family) {}

TcpSocket::~TcpSocket() {
  ::close(fd_);
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

int TcpSocket::LiveDescriptor() const {
  // If Close comes just after this check, the number stays valid and the shutdown ends the call
  // that uses it.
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
  // 1500 becomes 1 s and 500000 us; 0 turns the time-out off.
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
  if (closed_.load()) {
    if (error) *error = "socket closed while connecting";
    return false;
  }
  sockaddr_storage address;
  socklen_t len = endpoint.address.ToSockaddr(endpoint.port, address);
  // Non-blocking for the connect only, so a Close from another thread can end the wait whenever
  // it comes; the socket is blocking again before it is used for the stream.
  int flags = ::fcntl(fd_, F_GETFL);
  if (flags < 0 || ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK) != 0) {
    if (error) *error = ErrorText(errno);
    return false;
  }
  int rc = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), len);
  bool ok = rc == 0;
  if (!ok) {
    // EINPROGRESS is the usual answer of a non-blocking connect. After EINTR the attempt also goes
    // on in the kernel, so both cases wait for its outcome instead of connecting again.
    if (errno == EINPROGRESS || errno == EINTR) {
      ok = AwaitConnect(error);
    } else if (error) {
      *error = ErrorText(errno);
    }
  }
  ::fcntl(fd_, F_SETFL, flags);
  // The closed flag decides: a close racing a finished connect still counts as a close.
  if (ok && closed_.load()) {
    if (error) *error = "socket closed while connecting";
    ok = false;
  }
  if (ok) connected_.store(true);
  return ok;
}

bool TcpSocket::AwaitConnect(std::string* error) {
  // The send time-out bounds the connect too, as it does for a blocking connect on this system.
  int timeoutMs = SendTimeout();
  // An unset send time-out reads back as 0, which poll would take as "return at once"; -1 waits
  // without limit.
  if (timeoutMs <= 0) timeoutMs = -1;
  pollfd fds[2] = {{fd_, POLLOUT, 0}, {wakeFd_, POLLIN, 0}};
  for (;;) {
    int n = ::poll(fds, 2, timeoutMs);
    if (n < 0 && errno == EINTR) {
      if (closed_.load()) break;
      continue;
    }
    if (n < 0) {
      if (error) *error = ErrorText(errno);
      return false;
    }
    if (n == 0) {
      if (error) *error = ErrorText(ETIMEDOUT);
      return false;
    }
    // Tested before the connect's result, so a close wins when both descriptors are ready.
    if ((fds[1].revents & POLLIN) != 0 || closed_.load()) break;
    int code = 0;
    socklen_t codeLen = sizeof code;
    // A refused connect makes the socket ready too; SO_ERROR tells success (0) from failure.
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &code, &codeLen) != 0) code = errno;
    if (code != 0) {
      if (error) *error = ErrorText(code);
      return false;
    }
    return true;
  }
  if (error) *error = "socket closed while connecting";
  return false;
}

void TcpSocket::SendAll(const std::uint8_t* data, std::size_t size) {
  std::size_t offset = 0;
  while (offset < size) {
    // With 10 bytes to send and 4 taken, the next round sends 6 from offset 4. MSG_NOSIGNAL turns
    // a lost peer into an EPIPE error instead of a SIGPIPE, which by default ends the process.
    ssize_t n = ::send(LiveDescriptor(), data + offset, size - offset, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      int code = errno;
      // A time-out leaves the stream up, so it does not clear the connected state.
      if (code != EAGAIN && code != EWOULDBLOCK) connected_.store(false);
      throw SocketError(code, "send");
    }
    offset += static_cast<std::size_t>(n);
  }
}

std::size_t TcpSocket::Receive(std::uint8_t* data, std::size_t size) {
  for (;;) {
    ssize_t n = ::recv(LiveDescriptor(), data, size, 0);
    // 0 is passed on as the end of the stream; connected_ keeps its value then.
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
    // Hang-up and error events also end the wait, so a shutdown wakes it and the next read reports
    // the state.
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
  // Lets a restarted server take its port while old connections linger in TIME_WAIT; it must come
  // before bind.
  setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // An IPv6 listener takes IPv6 peers only, which leaves the same port free for a separate IPv4
  // socket.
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
      // A connection that arrives while the listener closes is dropped instead of handed out.
      if (closed_.load()) {
        ::close(fd);
        return nullptr;
      }
      std::shared_ptr<TcpSocket> s;
      try {
        s = Adopt(fd, family_);
      } catch (const SocketError&) {
        return nullptr;  // out of descriptors: the peer sees a closed connection
      }
      s->connected_.store(true);
      return s;
    }
    // A peer that gave up before being accepted must not end the wait for the next one.
    if (errno == EINTR || errno == ECONNABORTED) continue;
    return nullptr;
  }
}

// After a Bind to port 0 this tells which port the system picked; 0 means the query failed or no
// port is bound.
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
  // Set before the wake and the shutdown, so a thread woken by them finds the flag already true.
  closed_.store(true);
  std::uint64_t one = 1;
  // Wakes a connect that is waiting (or about to wait); the counter stays readable afterwards.
  [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
  Shutdown();
}

}  // namespace engine
