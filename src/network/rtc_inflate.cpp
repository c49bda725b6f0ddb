#include "network/rtc_inflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <string>

namespace detail {

namespace {

constexpr std::size_t kChunk = 8192;

}  // namespace

struct GzipInflater::Stream {
  z_stream z{};
  Stream() {
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) throw InflateError("gzip reader could not start");
  }
  ~Stream() { inflateEnd(&z); }
};

GzipInflater::GzipInflater() = default;
GzipInflater::~GzipInflater() = default;

namespace {}  // namespace

std::vector<std::uint8_t> GzipInflater::Inflate(const std::uint8_t* data, std::size_t size,
                                                std::size_t limit) {
  if (size > UINT_MAX) throw InflateError("gzip body too large");
  if (size == 0) throw InflateError("empty gzip body");
  if (!stream_) stream_ = std::make_unique<Stream>();
  else if (inflateReset(&stream_->z) != Z_OK) throw InflateError("gzip reader could not restart");
  Stream& s = *stream_;
  s.z.next_in = const_cast<Bytef*>(data);
  s.z.avail_in = static_cast<uInt>(size);
  // Inflates straight into the body. The trailer's size field sets the first size; it is only
  // a hint, capped by what deflate can expand to (about 1032:1) and by the limit.
  std::size_t hinted = kChunk;
  if (size >= 18) {
    hinted = std::size_t{data[size - 4]} | std::size_t{data[size - 3]} << 8 |
             std::size_t{data[size - 2]} << 16 | std::size_t{data[size - 1]} << 24;
  }
  // One spare byte lets a right hint finish in a single call.
  std::vector<std::uint8_t> out(std::max<std::size_t>(1, std::min({hinted + 1, size * 1032, limit})));
  std::size_t used = 0;
  for (;;) {
    if (used == out.size()) {
      if (used >= limit) {
        // Full at the limit: one more byte of output means the body is too large.
        std::uint8_t probe;
        s.z.next_out = &probe;
        s.z.avail_out = 1;
        int rc = inflate(&s.z, Z_NO_FLUSH);
        if (s.z.avail_out == 0) throw InflateLimitError("inflated body above the frame limit");
        if (rc == Z_STREAM_END && s.z.avail_in == 0) break;
        if (rc != Z_OK && rc != Z_BUF_ERROR && rc != Z_STREAM_END)
          throw InflateError(std::string("bad gzip body: ") + (s.z.msg ? s.z.msg : "error"));
        if (rc == Z_STREAM_END) {
          if (inflateReset(&s.z) != Z_OK) throw InflateError("gzip reader could not restart");
          continue;
        }
        if (s.z.avail_in == 0) throw InflateError("truncated gzip body");
        continue;
      }
      out.resize(std::min(limit, std::max(out.size() * 2, kChunk)));
    }
    s.z.next_out = out.data() + used;
    s.z.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - used, UINT_MAX));
    uInt before = s.z.avail_out;
    int rc = inflate(&s.z, Z_NO_FLUSH);
    std::size_t produced = before - s.z.avail_out;
    used += produced;
    if (rc == Z_STREAM_END) {
      if (s.z.avail_in == 0) break;
      if (inflateReset(&s.z) != Z_OK) throw InflateError("gzip reader could not restart");
      continue;
    }
    if (rc == Z_BUF_ERROR && s.z.avail_in == 0 && produced == 0) throw InflateError("truncated gzip body");
    if (rc != Z_OK && rc != Z_BUF_ERROR)
      throw InflateError(std::string("bad gzip body: ") + (s.z.msg ? s.z.msg : "error"));
  }
  out.resize(used);
  return out;
}

}  // namespace detail

namespace detail {

std::vector<std::uint8_t> InflateGzip(const std::uint8_t* data, std::size_t size, std::size_t limit) {
  GzipInflater inflater;
  return inflater.Inflate(data, size, limit);
}

}  // namespace detail
