#pragma once
// The kernel's table of this machine's TCP sockets (/proc/net/tcp and /proc/net/tcp6), for tests
// that must see where a connection stands instead of sleeping in the hope that it got there: a
// handshake that is still waiting for its answer, or bytes queued that the peer does not read.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsupport {

enum class TcpState : int { established = 1, synSent = 2, timeWait = 6, listen = 10 };

struct TcpEntry {
  std::uint16_t localPort = 0;
  std::uint16_t remotePort = 0;
  int state = 0;  // the kernel's state number (TcpState)
  // Connections: bytes written and not yet acknowledged by the peer, and bytes received and not
  // yet read. Listeners: the accept queue's limit, and the connections waiting in it.
  std::size_t sendQueue = 0;
  std::size_t receiveQueue = 0;
  bool Is(TcpState s) const { return state == static_cast<int>(s); }
};

// Every TCP socket of this machine, IPv4 and IPv6 (all processes: ports tell tests apart).
std::vector<TcpEntry> TcpSockets();

// The client halves of connections to a listener on `remotePort` that are in state `s`.
std::size_t CountTcpSocketsTo(std::uint16_t remotePort, TcpState s);

// Whether the listener on `port` has more connections waiting than its accept queue takes, so
// that the kernel drops the handshakes of further connects.
bool AcceptQueueFull(std::uint16_t port);

}  // namespace testsupport
