#pragma once
// gzip inflation of received frame bodies, bounded so that a small body cannot expand without
// limit. Private to the stream client.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace rtc_detail {

class InflateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// The inflated body would exceed the limit.
class InflateLimitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Inflates one or more concatenated gzip members through `scratch` (its size is the chunk).
// Throws InflateError on malformed or truncated data, InflateLimitError past `limit` bytes.
std::vector<std::uint8_t> InflateGzip(const std::uint8_t* data, std::size_t size, std::size_t limit,
                                      std::vector<std::uint8_t>& scratch);

}  // namespace rtc_detail
