/*
 * Builds frames for the client: EncodeFrame scrambles a copy of the body, gzips the result through
 * GzipCompress if asked, and puts the length and flag in front.
 */
#include "gameserver/frame_codec.h"

#include <zlib.h>

#include <stdexcept>

#include "network/rtc_utility.h"

namespace gameserver {

std::vector<std::uint8_t> GzipCompress(const std::vector<std::uint8_t>& data) {
  z_stream z{};
  // Adding 16 to the window bits makes zlib write a gzip wrapper instead of its own.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  std::vector<std::uint8_t> out(deflateBound(&z, data.size()) + 32);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate failed");
  return out;
}

std::vector<std::uint8_t> EncodeFrame(const std::vector<std::uint8_t>& body, bool compress) {
  std::vector<std::uint8_t> scrambled = body;
  RTCUtility::Scramble(scrambled.data(), scrambled.size());
  if (compress) scrambled = GzipCompress(scrambled);
  // The length counts the flag byte but not itself: 5 uncompressed bytes give length 6 and a
  // 10-byte frame.
  auto frame = RTCUtility::ConvertIntToBytes(static_cast<std::int32_t>(scrambled.size() + 1));
  frame.push_back(compress ? 1 : 0);
  frame.insert(frame.end(), scrambled.begin(), scrambled.end());
  return frame;
}

}  // namespace gameserver
