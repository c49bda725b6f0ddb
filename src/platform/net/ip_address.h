#pragma once
// An IPv4 or IPv6 address and an address plus port, convertible to the socket API's form.
#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class AddressFamily { InterNetwork, InterNetworkV6 };

class IPAddress {
 public:
  // A numeric IPv4 or IPv6 text; nothing for names or malformed text.
  static std::optional<IPAddress> Parse(std::string_view text);
  static IPAddress FromSockaddr(const sockaddr* address);
  static IPAddress Loopback();      // 127.0.0.1
  static IPAddress IPv6Loopback();  // ::1

  AddressFamily family() const { return family_; }
  std::string ToString() const;
  bool operator==(const IPAddress& other) const;

  // Fills `out` with this address and `port`; returns the length to pass to the socket calls.
  socklen_t ToSockaddr(std::uint16_t port, sockaddr_storage& out) const;

 private:
  AddressFamily family_ = AddressFamily::InterNetwork;
  std::uint8_t bytes_[16] = {};
};

struct IPEndPoint {
  IPAddress address;
  std::uint16_t port = 0;
};

}  // namespace engine
