/*
 * Wraps the socket API's address conversions around one 16-byte buffer and a family tag. Parse and
 * FromSockaddr fill the buffer; ToString and ToSockaddr read it back according to the tag. An IPv4
 * address uses the first 4 bytes and leaves the other 12 zero, which the comparison of all 16
 * relies on.
 */
#include "platform/net/ip_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace engine {

std::optional<IPAddress> IPAddress::Parse(std::string_view text) {
  std::string s(text);
  IPAddress a;
  if (inet_pton(AF_INET, s.c_str(), a.bytes_) == 1) {
    a.family_ = AddressFamily::InterNetwork;
    return a;
  }
  if (inet_pton(AF_INET6, s.c_str(), a.bytes_) == 1) {
    a.family_ = AddressFamily::InterNetworkV6;
    return a;
  }
  return std::nullopt;
}

IPAddress IPAddress::FromSockaddr(const sockaddr* address) {
  IPAddress a;
  // A family other than AF_INET6 is read as IPv4, so the caller must pass one of the two. The port
  // is not kept.
  if (address->sa_family == AF_INET6) {
    a.family_ = AddressFamily::InterNetworkV6;
    std::memcpy(a.bytes_, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, 16);
  } else {
    std::memcpy(a.bytes_, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, 4);
  }
  return a;
}

IPAddress IPAddress::Loopback() { return *Parse("127.0.0.1"); }
IPAddress IPAddress::IPv6Loopback() { return *Parse("::1"); }

std::string IPAddress::ToString() const {
  char text[INET6_ADDRSTRLEN] = {};
  int af = family_ == AddressFamily::InterNetworkV6 ? AF_INET6 : AF_INET;
  if (!inet_ntop(af, bytes_, text, sizeof text)) return {};
  return text;
}

bool IPAddress::operator==(const IPAddress& other) const {
  return family_ == other.family_ && std::memcmp(bytes_, other.bytes_, sizeof bytes_) == 0;
}

socklen_t IPAddress::ToSockaddr(std::uint16_t port, sockaddr_storage& out) const {
  // Also zeroes the IPv6 flow and scope fields, which are not set below.
  std::memset(&out, 0, sizeof out);
  if (family_ == AddressFamily::InterNetworkV6) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&out);
    in6->sin6_family = AF_INET6;
    // Only the port needs swapping; bytes_ is already in network order.
    in6->sin6_port = htons(port);
    std::memcpy(&in6->sin6_addr, bytes_, 16);
    return sizeof(sockaddr_in6);
  }
  auto* in4 = reinterpret_cast<sockaddr_in*>(&out);
  in4->sin_family = AF_INET;
  in4->sin_port = htons(port);
  std::memcpy(&in4->sin_addr, bytes_, 4);
  return sizeof(sockaddr_in);
}

}  // namespace engine
