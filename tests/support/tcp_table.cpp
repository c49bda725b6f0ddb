/*
 * Parses the kernel's socket tables into entries and answers questions about them. Each query
 * reads both tables afresh, so a test can poll until a connection reaches the state it needs.
 */
#include "support/tcp_table.h"

#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

namespace {

// "0100007F:B01B" or a 32-digit IPv6 address before the colon: the port is the hex after it.
std::uint16_t PortOf(const std::string& address) {
  // For "0100007F:B01B" this yields 0xB01B, which is 45083; without a colon it yields 0.
  std::size_t colon = address.rfind(':');
  return colon == std::string::npos
             ? 0
             : static_cast<std::uint16_t>(std::stoul(address.substr(colon + 1), nullptr, 16));
}

void ReadTable(const char* file, std::vector<TcpEntry>& out) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);  // the column names
  // A table that cannot be opened yields no lines and so adds nothing, as for tcp6 where IPv6 is
  // off.
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues;
    if (!(fields >> slot >> local >> remote >> state >> queues)) continue;
    std::size_t colon = queues.find(':');
    if (colon == std::string::npos) continue;
    TcpEntry e;
    e.localPort = PortOf(local);
    e.remotePort = PortOf(remote);
    // All these numbers are hexadecimal: state "0A" is 10, a listener, and queues
    // "00000000:00000005" give 0 to send and 5 received.
    e.state = std::stoi(state, nullptr, 16);
    e.sendQueue = std::stoul(queues.substr(0, colon), nullptr, 16);
    e.receiveQueue = std::stoul(queues.substr(colon + 1), nullptr, 16);
    out.push_back(e);
  }
}

}  // namespace

std::vector<TcpEntry> TcpSockets() {
  std::vector<TcpEntry> out;
  ReadTable("/proc/net/tcp", out);
  ReadTable("/proc/net/tcp6", out);
  return out;
}

std::size_t CountTcpSocketsTo(std::uint16_t remotePort, TcpState s) {
  std::size_t n = 0;
  for (const TcpEntry& e : TcpSockets()) n += e.remotePort == remotePort && e.Is(s) ? 1 : 0;
  return n;
}

bool AcceptQueueFull(std::uint16_t port) {
  // The first listener found on the port decides. The comparison is strict: with a limit of 1, one
  // waiting connection gives false and two give true.
  for (const TcpEntry& e : TcpSockets())
    if (e.localPort == port && e.Is(TcpState::listen)) return e.receiveQueue > e.sendQueue;
  return false;
}

}  // namespace testsupport
