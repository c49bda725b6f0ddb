#include "network/rtc_stream_reader.h"

#include <algorithm>
#include <cstring>

namespace detail {

bool StreamReader::IsConnected() {
  if (begin_ < end_) return true;
  // The read itself waits until the socket is readable, and finding it readable with nothing to
  // read means the peer closed; one system call instead of a wait, a count and a read.
  std::size_t n = socket_.Receive(ahead_.data(), ahead_.size());
  if (n == 0) return false;
  begin_ = 0;
  end_ = n;
  return socket_.Connected();
}

bool StreamReader::ReadExact(std::uint8_t* into, std::size_t count) {
  std::size_t got = std::min(count, end_ - begin_);
  std::memcpy(into, ahead_.data() + begin_, got);
  begin_ += got;
  while (got < count) {
    std::size_t missing = count - got;
    if (missing >= ahead_.size()) {
      // Large remainders go straight into the caller's buffer.
      std::size_t n = socket_.Receive(into + got, missing);
      if (n == 0) return false;
      got += n;
      continue;
    }
    std::size_t n = socket_.Receive(ahead_.data(), ahead_.size());
    if (n == 0) return false;
    std::size_t use = std::min(n, missing);
    std::memcpy(into + got, ahead_.data(), use);
    got += use;
    begin_ = use;
    end_ = n;
  }
  return true;
}

}  // namespace detail
