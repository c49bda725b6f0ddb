#include "network/rtc_inflate.h"

#include <zlib.h>

#include <climits>
#include <string>

namespace rtc_detail {

namespace {

struct Stream {
  z_stream z{};
  Stream() {
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) throw InflateError("gzip reader could not start");
  }
  ~Stream() { inflateEnd(&z); }
};

}  // namespace

std::vector<std::uint8_t> InflateGzip(const std::uint8_t* data, std::size_t size, std::size_t limit,
                                      std::vector<std::uint8_t>& scratch) {
  if (size > UINT_MAX) throw InflateError("gzip body too large");
  if (size == 0) throw InflateError("empty gzip body");
  Stream s;
  s.z.next_in = const_cast<Bytef*>(data);
  s.z.avail_in = static_cast<uInt>(size);
  std::vector<std::uint8_t> out;
  for (;;) {
    s.z.next_out = scratch.data();
    s.z.avail_out = static_cast<uInt>(scratch.size());
    int rc = inflate(&s.z, Z_NO_FLUSH);
    std::size_t produced = scratch.size() - s.z.avail_out;
    if (out.size() + produced > limit) throw InflateLimitError("inflated body above the frame limit");
    out.insert(out.end(), scratch.data(), scratch.data() + produced);
    if (rc == Z_STREAM_END) {
      if (s.z.avail_in == 0) return out;
      if (inflateReset(&s.z) != Z_OK) throw InflateError("gzip reader could not restart");
      continue;
    }
    if (rc == Z_BUF_ERROR && s.z.avail_in == 0 && produced == 0)
      throw InflateError("truncated gzip body");
    if (rc != Z_OK && rc != Z_BUF_ERROR)
      throw InflateError(std::string("bad gzip body: ") + (s.z.msg ? s.z.msg : "error"));
  }
}

}  // namespace rtc_detail
