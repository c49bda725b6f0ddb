#pragma once
// gzip inflation of received frame bodies, bounded so that a small body cannot expand without
// limit. Private to the stream client.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace detail {

class InflateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// The inflated body would exceed the limit.
class InflateLimitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Keeps one zlib stream across bodies (reset per body) so that each frame does not pay for
// setting up the reader and its window again.
class GzipInflater {
 public:
  GzipInflater();
  ~GzipInflater();
  GzipInflater(const GzipInflater&) = delete;
  GzipInflater& operator=(const GzipInflater&) = delete;
  // As InflateGzip.
  std::vector<std::uint8_t> Inflate(const std::uint8_t* data, std::size_t size, std::size_t limit);

 private:
  struct Stream;
  std::unique_ptr<Stream> stream_;
};

// Inflates one or more concatenated gzip members. Throws InflateError on malformed or
// truncated data, InflateLimitError when the result would exceed `limit` bytes.
std::vector<std::uint8_t> InflateGzip(const std::uint8_t* data, std::size_t size, std::size_t limit);

}  // namespace detail
