#pragma once
// bzip2 streams through libbz2: whole-buffer compress/decompress, and a decompressing reader over
// an input stream for data that must not be held in memory whole (patch blocks).
#include <bzlib.h>

#include <cstddef>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class CodecError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Bzip2 {
 public:
  static constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

  // blockSize100k 1 to 9.
  static std::string Compress(std::string_view bytes, int blockSize100k = 9);
  // One bzip2 stream; nullopt on corrupt or truncated data, trailing bytes, or output beyond maxOutput.
  static std::optional<std::string> Decompress(std::string_view bytes, std::size_t maxOutput = kNoLimit,
                                               std::string* error = nullptr);
};

// Reads the decompressed bytes of one bzip2 stream that starts at the source's current position.
// Bytes after the end of the stream are left unread in the sense that they are never decoded.
class Bzip2Reader {
 public:
  explicit Bzip2Reader(std::istream& source);
  ~Bzip2Reader();
  Bzip2Reader(const Bzip2Reader&) = delete;
  Bzip2Reader& operator=(const Bzip2Reader&) = delete;

  // Up to `count` bytes; 0 only at the end of the stream. Throws CodecError on corrupt data or
  // when the source ends before the stream does.
  std::size_t Read(char* out, std::size_t count);
  bool AtEnd() const { return ended_; }

 private:
  std::istream& source_;
  bz_stream stream_{};
  std::vector<char> input_;
  bool ended_ = false;
};

}  // namespace engine
