// The game-server receive path end to end: a loopback server (127.0.0.1) writes the input to a
// real client in chunks whose sizes the input's first two bytes choose, then closes. Whatever the
// frames, flags, gzip bodies and lengths, the client delivers messages or reports a state and
// stops once the stream ends.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "network/real_time_client.h"

namespace {

int listener = -1;
int port = 0;

// Waits (bounded) for the one connection the client makes. libFuzzer's time-out alarm interrupts
// waits once a second, so an interrupted call is tried again.
int AcceptOne() {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{listener, POLLIN, 0};
    int ready = ::poll(&p, 1, 100);
    if (ready < 0 && errno != EINTR) return -1;
    if (ready != 1) continue;
    int fd = ::accept(listener, nullptr, nullptr);
    if (fd >= 0 || errno != EINTR) return fd;
  }
  return -1;
}

void SendAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the client closed first (a refused frame length)
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

struct Ended {
  std::mutex mutex;
  std::condition_variable changed;
  bool ended = false;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 4) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    std::abort();
  port = ntohs(address.sin_port);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::uint32_t state = (std::uint32_t(data[0]) << 8 | data[1]) * 2654435761u + 1;
  data += 2;
  size -= 2;

  auto ended = std::make_shared<Ended>();
  std::size_t delivered = 0;
  RealTimeClient client("127.0.0.1:" + std::to_string(port));
  client.DataReceivedEvent().Add(
      [&delivered](const std::shared_ptr<RTCMessage>& message) { delivered += message->content.size(); });
  client.ConnectionStateChangedEvent().Add([ended](RealTimeClient*, ConnectState next) {
    // A bad gzip body reports connectUnknown and reading goes on; the end is one of these two.
    if (next != ConnectState::connectFail && next != ConnectState::disconnected) return;
    std::lock_guard lock(ended->mutex);
    ended->ended = true;
    ended->changed.notify_all();
  });
  client.Connect();
  int peer = AcceptOne();
  if (peer < 0) std::abort();  // the client never connected to loopback
  int one = 1;
  ::setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  while (size > 0) {
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    std::size_t chunk = 1 + (state % 8 == 0 ? state % 4096 : state % 16);
    if (chunk > size) chunk = size;
    SendAll(peer, data, chunk);
    data += chunk;
    size -= chunk;
  }
  ::shutdown(peer, SHUT_WR);
  {
    std::unique_lock lock(ended->mutex);
    // The end of the stream must end the receive loop; a hang here is a finding.
    if (!ended->changed.wait_for(lock, std::chrono::seconds(8), [&] { return ended->ended; })) std::abort();
  }
  ::close(peer);
  client.Disconnect();
  return 0;
}
