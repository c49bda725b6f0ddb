#pragma once
// A blocking TCP stream socket (IPv4 or IPv6). Shutdown and Close may be called from any thread:
// they wake a thread blocked in connect, accept, poll or receive. A Close that comes before the
// connecting thread has even reached its connect still stops it: the connect waits on a wake
// descriptor that Close signals, so it never runs through the kernel's retries after a close.
// The descriptor itself is released only when the last owner lets go, so a blocked thread never
// sees a reused number.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/net/ip_address.h"

namespace engine {

class SocketError : public std::runtime_error {
 public:
  SocketError(int code, const std::string& what);
  int code() const { return code_; }
  bool timedOut() const;

 private:
  int code_;
};

class TcpSocket {
 public:
  // Throws SocketError when the system refuses a socket.
  static std::shared_ptr<TcpSocket> Create(AddressFamily family);
  ~TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  AddressFamily family() const { return family_; }

  // Options; each returns false when the system refuses it.
  bool SetNoDelay(bool on);
  bool SetSendBufferSize(int bytes);
  bool SetReceiveBufferSize(int bytes);
  bool SetSendTimeout(int milliseconds);
  bool NoDelay() const;
  int SendBufferSize() const;
  int SendTimeout() const;

  // Blocking connect. False (with the reason in `error`) when refused, unreachable, closed (before
  // or during the connect) or not answered within the send time-out, when one is set.
  bool Connect(const IPEndPoint& endpoint, std::string* error = nullptr);
  // Last known state: set by a connect or accept, cleared by shutdown, close and stream errors.
  bool Connected() const { return connected_.load(); }

  // Writes every byte, repeating partial sends. Throws SocketError (also on the send time-out).
  void SendAll(const std::uint8_t* data, std::size_t size);
  // One read of at most `size` bytes; 0 when the peer closed. Throws SocketError.
  std::size_t Receive(std::uint8_t* data, std::size_t size);
  // Waits without a time limit until the socket is readable (data, peer close or shutdown).
  // Throws SocketError when the socket is closed or the wait fails.
  void WaitReadable();
  // Bytes that can be read without blocking.
  std::size_t Available() const;

  // Server side.
  void Bind(const IPEndPoint& endpoint);  // throws SocketError
  void Listen(int backlog);               // throws SocketError
  // Null once the listening socket was shut down or closed.
  std::shared_ptr<TcpSocket> Accept();
  std::uint16_t LocalPort() const;

  // Both directions; errors (not connected, already shut) are reported as false.
  bool Shutdown();
  // Shuts down and marks the socket unusable; later calls throw SocketError.
  void Close();
  bool Closed() const { return closed_.load(); }

 private:
  TcpSocket(int fd, int wakeFd, AddressFamily family);
  // Owns `fd` from here on (closed on failure); throws SocketError.
  static std::shared_ptr<TcpSocket> Adopt(int fd, AddressFamily family);
  int LiveDescriptor() const;
  // Waits for a non-blocking connect to finish; false with the reason when it fails or is closed.
  bool AwaitConnect(std::string* error);

  int fd_;
  int wakeFd_;  // readable once Close was called
  AddressFamily family_;
  std::atomic<bool> connected_{false};
  std::atomic<bool> closed_{false};
};

}  // namespace engine
