/*
 * Runs libbz2 over memory buffers and over an input stream. The two whole-buffer functions loop
 * with a fixed output buffer, offering the remaining input and advancing by what the library
 * consumed. The reader keeps its decompressor and input buffer between calls, so a long stream can
 * be taken in small pieces.
 */
#include "platform/codec/bzip2.h"

#include <algorithm>
#include <limits>

namespace engine {
namespace {

constexpr std::size_t kChunk = 1 << 16;

// libbz2 counts in unsigned int, so a larger input is offered in several slices.
unsigned Slice(std::size_t remaining) {
  return static_cast<unsigned>(std::min<std::size_t>(remaining, std::numeric_limits<unsigned>::max()));
}

std::string ErrorText(int rc) {
  switch (rc) {
    case BZ_DATA_ERROR: return "bzip2: corrupt data";
    case BZ_DATA_ERROR_MAGIC: return "bzip2: not a bzip2 stream";
    case BZ_MEM_ERROR: return "bzip2: out of memory";
    default: return "bzip2: error " + std::to_string(rc);
  }
}

}  // namespace

std::string Bzip2::Compress(std::string_view bytes, int blockSize100k) {
  bz_stream bz{};
  if (BZ2_bzCompressInit(&bz, blockSize100k, 0, 0) != BZ_OK)
    throw std::invalid_argument("bzip2: bad block size");
  std::string out;
  char buffer[kChunk];
  const char* next = bytes.data();
  std::size_t remaining = bytes.size();
  int rc = BZ_RUN_OK;
  while (rc != BZ_STREAM_END) {
    bz.next_in = const_cast<char*>(next);
    bz.avail_in = Slice(remaining);
    unsigned given = bz.avail_in;
    // BZ_FINISH may be given only when the slice holds all the remaining input. Later rounds offer
    // exactly what is left, so the action stays BZ_FINISH until BZ_STREAM_END.
    int action = given == remaining ? BZ_FINISH : BZ_RUN;
    bz.next_out = buffer;
    bz.avail_out = sizeof buffer;
    rc = BZ2_bzCompress(&bz, action);
    if (rc < 0) {
      // The library's state must be released by hand before throwing, since bz_stream has no
      // destructor.
      BZ2_bzCompressEnd(&bz);
      throw CodecError(ErrorText(rc));
    }
    out.append(buffer, sizeof buffer - bz.avail_out);
    next += given - bz.avail_in;
    remaining -= given - bz.avail_in;
  }
  BZ2_bzCompressEnd(&bz);
  return out;
}

std::optional<std::string> Bzip2::Decompress(std::string_view bytes, std::size_t maxOutput,
                                             std::string* error) {
  bz_stream bz{};
  if (BZ2_bzDecompressInit(&bz, 0, 0) != BZ_OK) {
    if (error != nullptr) *error = "bzip2: decompressor initialisation failed";
    return std::nullopt;
  }
  std::string out;
  std::string reason;
  char buffer[kChunk];
  const char* next = bytes.data();
  std::size_t remaining = bytes.size();
  for (;;) {
    bz.next_in = const_cast<char*>(next);
    bz.avail_in = Slice(remaining);
    unsigned given = bz.avail_in;
    bz.next_out = buffer;
    bz.avail_out = sizeof buffer;
    int rc = BZ2_bzDecompress(&bz);
    std::size_t produced = sizeof buffer - bz.avail_out;
    next += given - bz.avail_in;
    remaining -= given - bz.avail_in;
    if (rc < 0) {
      reason = ErrorText(rc);
      break;
    }
    // Tested before appending, so out never outgrows the limit and the subtraction cannot wrap; a
    // sum could overflow with kNoLimit. With a limit of 100000, a full first chunk of 65536 leaves
    // 34464.
    if (produced > maxOutput - out.size()) {
      reason = "bzip2: decompressed size exceeds the limit of " + std::to_string(maxOutput) + " bytes";
      break;
    }
    out.append(buffer, produced);
    if (rc == BZ_STREAM_END) {
      if (remaining != 0) reason = "bzip2: trailing bytes after the stream";
      break;
    }
    // With no input left and nothing produced, another round could not make progress, so the loop
    // would never end. Output alone is no reason to stop, as more may be pending in the library.
    if (remaining == 0 && produced == 0) {
      reason = "bzip2: truncated data";
      break;
    }
  }
  BZ2_bzDecompressEnd(&bz);
  if (!reason.empty()) {
    if (error != nullptr) *error = reason;
    return std::nullopt;
  }
  return out;
}

// Only a reference to the source is kept, so the stream must outlive the reader.
Bzip2Reader::Bzip2Reader(std::istream& source) : source_(source), input_(kChunk) {
  if (BZ2_bzDecompressInit(&stream_, 0, 0) != BZ_OK)
    throw CodecError("bzip2: decompressor initialisation failed");
}

Bzip2Reader::~Bzip2Reader() { BZ2_bzDecompressEnd(&stream_); }

std::size_t Bzip2Reader::Read(char* out, std::size_t count) {
  // A count of 0 also returns 0, without meaning that the stream has ended; AtEnd tells the two
  // apart.
  if (ended_ || count == 0) return 0;
  stream_.next_out = out;
  stream_.avail_out = Slice(count);
  unsigned wanted = stream_.avail_out;
  // Repeats until at least one byte comes out, because the library may take in much input before
  // it produces anything. The result may therefore be shorter than count well before the end.
  while (stream_.avail_out == wanted) {
    if (stream_.avail_in == 0) {
      // Reads ahead by up to 65536 bytes, so the source's position can end up beyond the end of
      // the bzip2 stream.
      source_.read(input_.data(), static_cast<std::streamsize>(input_.size()));
      std::streamsize got = source_.gcount();
      if (source_.bad()) throw CodecError("bzip2: read error");
      if (got <= 0) throw CodecError("bzip2: unexpected end of stream");
      // A short last read sets failbit and eofbit although its bytes are good; left set, they
      // would make the owner's later reads on the source fail.
      source_.clear(source_.rdstate() & ~std::ios::failbit & ~std::ios::eofbit);
      stream_.next_in = input_.data();
      stream_.avail_in = static_cast<unsigned>(got);
    }
    int rc = BZ2_bzDecompress(&stream_);
    if (rc < 0) throw CodecError(ErrorText(rc));
    if (rc == BZ_STREAM_END) {
      ended_ = true;
      break;
    }
  }
  return wanted - stream_.avail_out;
}

}  // namespace engine
