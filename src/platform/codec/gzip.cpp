/*
 * Compresses and expands gzip data held in memory with zlib. Both directions work through a fixed
 * 64 KiB buffer, offering the remaining input in slices and advancing by what zlib consumed.
 * Expanding accepts several gzip members in a row and joins their output, with one size limit for
 * the total. Its result is set only when the last member ends exactly at the end of the input, so
 * every other exit returns none.
 */
#include "platform/codec/gzip.h"

#include <zlib.h>

#include <limits>
#include <stdexcept>

namespace engine {
namespace {

constexpr int kGzipWindowBits = 15 + 16;  // zlib's flag for a gzip wrapper
constexpr std::size_t kChunk = 1 << 16;

// zlib counts in uInt; feed larger inputs in slices.
uInt Slice(std::size_t remaining) {
  return static_cast<uInt>(std::min<std::size_t>(remaining, std::numeric_limits<uInt>::max()));
}

void SetError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

}  // namespace

std::string Gzip::Compress(std::string_view bytes, int level) {
  z_stream zs{};
  if (deflateInit2(&zs, level, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::invalid_argument("gzip: bad compression level");
  std::string out;
  char buffer[kChunk];
  const char* next = bytes.data();
  std::size_t remaining = bytes.size();
  int rc = Z_OK;
  do {
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(next));
    zs.avail_in = Slice(remaining);
    std::size_t given = zs.avail_in;
    // Z_FINISH tells zlib that no more input follows, so it is passed only with the slice that
    // holds all the rest.
    int flush = given == remaining ? Z_FINISH : Z_NO_FLUSH;
    // A full output buffer means zlib may hold more output, so it is drained until a call leaves
    // room. By then the whole slice has been consumed.
    do {
      zs.next_out = reinterpret_cast<Bytef*>(buffer);
      zs.avail_out = sizeof buffer;
      rc = deflate(&zs, flush);
      out.append(buffer, sizeof buffer - zs.avail_out);
    } while (zs.avail_out == 0);
    std::size_t used = given - zs.avail_in;
    next += used;
    remaining -= used;
  } while (rc != Z_STREAM_END);
  deflateEnd(&zs);
  return out;
}

std::optional<std::string> Gzip::Decompress(std::string_view bytes, std::size_t maxOutput,
                                            std::string* error) {
  if (bytes.empty()) {
    SetError(error, "gzip: empty input");
    return std::nullopt;
  }
  z_stream zs{};
  if (inflateInit2(&zs, kGzipWindowBits) != Z_OK) {
    SetError(error, "gzip: inflater initialisation failed");
    return std::nullopt;
  }
  std::string out;
  char buffer[kChunk];
  const char* next = bytes.data();
  std::size_t remaining = bytes.size();
  std::optional<std::string> result;
  for (;;) {
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(next));
    zs.avail_in = Slice(remaining);
    std::size_t given = zs.avail_in;
    zs.next_out = reinterpret_cast<Bytef*>(buffer);
    zs.avail_out = sizeof buffer;
    int rc = inflate(&zs, Z_NO_FLUSH);
    std::size_t produced = sizeof buffer - zs.avail_out;
    std::size_t used = given - zs.avail_in;
    next += used;
    remaining -= used;
    // Tested before appending, so out.size() never exceeds maxOutput and the subtraction cannot
    // wrap, even with a very large limit.
    if (produced > maxOutput - out.size()) {
      SetError(error, "gzip: inflated size exceeds the limit of " + std::to_string(maxOutput) + " bytes");
      break;
    }
    out.append(buffer, produced);
    if (rc == Z_STREAM_END) {
      if (remaining == 0) {
        result = std::move(out);
        break;
      }
      // The reset keeps the window setting and expects a new gzip header, so stray bytes after a
      // member are reported as corrupt data.
      inflateReset(&zs);  // another member follows
      continue;
    }
    // Z_BUF_ERROR only says that this call could make no progress. It means truncation when the
    // input is used up and nothing came out; otherwise the next round supplies fresh buffer space.
    if (rc == Z_BUF_ERROR && remaining == 0 && produced == 0) {
      SetError(error, "gzip: truncated data");
      break;
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
      // zs.msg belongs to zlib and may be null, so it is copied into the message before
      // inflateEnd.
      SetError(error,
               std::string("gzip: corrupt data (") + (zs.msg != nullptr ? zs.msg : "inflate error") + ")");
      break;
    }
  }
  // All exits from the loop are breaks, so this one call releases the inflater on success and
  // failure alike.
  inflateEnd(&zs);
  return result;
}

std::optional<std::string> Gzip::Decompress(std::span<const std::uint8_t> bytes, std::size_t maxOutput,
                                            std::string* error) {
  return Decompress(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), maxOutput,
                    error);
}

}  // namespace engine
