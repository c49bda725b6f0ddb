/*
 * Rebuilds a new file from an old one and a BSDIFF40 patch, whose header is followed by three
 * bzip2 blocks: control, diff and extra. Apply checks the header, opens the patch once more for
 * each block so that the three decoders advance independently, and then follows the control
 * triples. Each triple adds diff bytes to old bytes, copies extra bytes and moves the old
 * position. The output is written strictly forward in bounded chunks, while the old file must be
 * seekable. Bad patch data raises CorruptPatchError, an unusable patch stream invalid_argument and
 * a failing old or new file runtime_error.
 */
#include "assets/bs_diff_patch.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/codec/bzip2.h"
#include "platform/core/file_access.h"

namespace TorvikHot {
namespace {

// Reads at most `length` bytes of the source from its current position, so that a block whose
// compressed data runs short ends at the next block's start instead of decoding into it.
class BlockStreambuf : public std::streambuf {
 public:
  // The source must already stand at the block's first byte and must outlive this object, which
  // keeps only a reference to it.
  BlockStreambuf(std::istream& source, std::int64_t length) : source_(source), remaining_(length) {}

 protected:
  int_type underflow() override {
    // to_int_type keeps a data byte of 0xFF distinct from the end-of-file value.
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    std::streamsize got = Fetch(buffer_, sizeof buffer_);
    if (got <= 0) return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + got);
    return traits_type::to_int_type(buffer_[0]);
  }

  // Large reads (the decompressor asks for 64 KiB at a time) go straight to the source.
  std::streamsize xsgetn(char* out, std::streamsize count) override {
    // Bytes that underflow has already buffered come first; going straight to the source would
    // deliver them out of order.
    std::streamsize done = std::min<std::streamsize>(count, egptr() - gptr());
    if (done > 0) {
      std::memcpy(out, gptr(), static_cast<std::size_t>(done));
      gbump(static_cast<int>(done));
    }
    while (done < count) {
      std::streamsize got = Fetch(out + done, count - done);
      if (got <= 0) break;
      done += got;
    }
    return done;
  }

 private:
  std::streamsize Fetch(char* out, std::streamsize count) {
    // Both read paths come through here, so `remaining_` counts what was taken from the source,
    // buffered or not. At zero the block looks like the end of a file.
    count = static_cast<std::streamsize>(std::min<std::int64_t>(count, remaining_));
    if (count <= 0) return 0;
    source_.read(out, count);
    std::streamsize got = source_.gcount();
    remaining_ -= got;
    return got;
  }

  std::istream& source_;
  std::int64_t remaining_;
  char buffer_[4096];
};

std::unique_ptr<std::istream> OpenPatch(const BSDiffPatch::PatchSource& open, std::int64_t position) {
  std::unique_ptr<std::istream> stream = open();
  if (!stream || !*stream) throw std::invalid_argument("Patch stream must be readable.");
  stream->seekg(position, std::ios::beg);
  // Comparing the position catches a stream that accepts the seek without moving; decoding would
  // otherwise start at the wrong byte.
  if (!*stream || stream->tellg() != std::streampos(position))
    throw std::invalid_argument("Patch stream must be seekable.");
  return stream;
}

// One decompressed block; every failure of its data is a corrupt patch.
class Block {
 public:
  Block(std::unique_ptr<std::istream> stream, std::int64_t length, const char* name)
      : stream_(std::move(stream)), name_(name) {
    // A negative length means no limit: the block runs to the end of the patch and is read from
    // the stream directly.
    if (length >= 0) {
      bounded_ = std::make_unique<BlockStreambuf>(*stream_, length);
      view_ = std::make_unique<std::istream>(bounded_.get());
    }
    reader_ = std::make_unique<engine::Bzip2Reader>(view_ ? *view_ : *stream_);
  }

  void ReadExactly(char* out, std::size_t count) {
    try {
      while (count > 0) {
        // A read may return fewer bytes than asked for, so it is repeated until the count is met;
        // zero means the block has ended too soon.
        std::size_t got = reader_->Read(out, count);
        if (got == 0) throw CorruptPatchError(std::string(name_) + " block ends early");
        out += got;
        count -= got;
      }
    } catch (const engine::CodecError& e) {
      throw CorruptPatchError(std::string(name_) + " block: " + e.what());
    }
  }

 private:
  // The order of these members matters: each reads through the ones above it, and destruction runs
  // from the bottom up, so the reader goes first and the stream last.
  std::unique_ptr<std::istream> stream_;
  std::unique_ptr<BlockStreambuf> bounded_;
  std::unique_ptr<std::istream> view_;
  std::unique_ptr<engine::Bzip2Reader> reader_;
  const char* name_;
};

// The first two lengths are compressed sizes within the patch, and the last is the size of the
// finished file. The extra block has no length here because it takes whatever is left.
struct Header {
  std::int64_t controlLength = 0;
  std::int64_t diffLength = 0;
  std::int64_t newSize = 0;
};

Header ReadHeader(const BSDiffPatch::PatchSource& open) {
  std::unique_ptr<std::istream> stream = OpenPatch(open, 0);
  unsigned char bytes[BSDiffPatch::c_headerSize];
  stream->read(reinterpret_cast<char*>(bytes), sizeof bytes);
  if (stream->gcount() != static_cast<std::streamsize>(sizeof bytes))
    throw CorruptPatchError("shorter than its header");
  std::int64_t signature = 0;
  // Assembled from the last byte down, so the first character of the signature ends up in the
  // lowest byte.
  for (int i = 7; i >= 0; --i) signature = (signature << 8) | bytes[i];
  if (signature != BSDiffPatch::c_fileSignature) throw CorruptPatchError("no BSDIFF40 signature");
  Header h{BSDiffPatch::ReadInt64(bytes + 8), BSDiffPatch::ReadInt64(bytes + 16),
           BSDiffPatch::ReadInt64(bytes + 24)};
  if (h.controlLength < 0 || h.diffLength < 0 || h.newSize < 0)
    throw CorruptPatchError("negative length in the header");
  stream->clear();
  stream->seekg(0, std::ios::end);
  const std::int64_t length = static_cast<std::int64_t>(stream->tellg());
  if (!*stream || length < BSDiffPatch::c_headerSize)
    throw std::invalid_argument("Patch stream must be seekable.");
  const std::int64_t blocks = length - BSDiffPatch::c_headerSize;
  // Subtracting avoids the overflow that adding two huge lengths could cause. With 100 bytes
  // behind the header, a control block of 40 leaves at most 60 for the diff block.
  if (h.controlLength > blocks || h.diffLength > blocks - h.controlLength)
    throw CorruptPatchError("block lengths run past the end of the patch");
  return h;
}

// Leaves the stream at its end, so the caller has to seek before reading.
std::int64_t StreamLength(std::istream& input) {
  input.clear();
  input.seekg(0, std::ios::end);
  std::streampos end = input.tellg();
  if (!input || end < 0) throw std::runtime_error("the old file cannot be positioned");
  return static_cast<std::int64_t>(end);
}

}  // namespace

// The format stores sign and magnitude, not two's complement: the top bit of byte 7 is the sign
// and the other 63 bits are the value, low byte first. Bytes 05 00 00 00 00 00 00 80 give -5. The
// magnitude fits in 63 bits, so negating it cannot overflow.
std::int64_t BSDiffPatch::ReadInt64(const unsigned char* buffer) {
  std::int64_t magnitude = buffer[7] & 0x7F;
  for (int i = 6; i >= 0; --i) magnitude = (magnitude << 8) | buffer[i];
  return (buffer[7] & 0x80) ? -magnitude : magnitude;
}

void BSDiffPatch::Apply(std::istream& input, const PatchSource& openPatchStream, std::ostream& output,
                        std::int64_t maxNewSize) {
  if (!openPatchStream) throw std::invalid_argument("openPatchStream");
  const Header header = ReadHeader(openPatchStream);
  // Checked before the first write, so a patch announcing too large a file produces no output.
  if (header.newSize > maxNewSize)
    throw CorruptPatchError("new size " + std::to_string(header.newSize) + " above the limit " +
                            std::to_string(maxNewSize));
  const std::int64_t oldSize = StreamLength(input);

  const std::int64_t diffStart = c_headerSize + header.controlLength;
  Block control(OpenPatch(openPatchStream, c_headerSize), header.controlLength, "control");
  Block diff(OpenPatch(openPatchStream, diffStart), header.diffLength, "diff");
  Block extra(OpenPatch(openPatchStream, diffStart + header.diffLength), -1, "extra");

  std::vector<unsigned char> newData(kBufferSize);
  std::vector<unsigned char> oldData(kBufferSize);
  char* newBytes = reinterpret_cast<char*>(newData.data());
  auto write = [&](std::size_t count) {
    output.write(newBytes, static_cast<std::streamsize>(count));
    if (!output) throw std::runtime_error("the new file cannot be written");
  };

  std::int64_t oldPos = 0;
  std::int64_t newPos = 0;
  // A triple with both lengths zero only moves the old position. Such triples cannot keep the loop
  // going forever, since a control block that runs out throws.
  while (newPos < header.newSize) {
    unsigned char triple[24];
    control.ReadExactly(reinterpret_cast<char*>(triple), sizeof triple);
    const std::int64_t addLength = ReadInt64(triple);
    const std::int64_t copyLength = ReadInt64(triple + 8);
    const std::int64_t seek = ReadInt64(triple + 16);
    if (addLength < 0 || copyLength < 0) throw CorruptPatchError("negative length in the control block");
    // `newPos` never exceeds the new size, so the difference is not negative and the comparison
    // cannot overflow.
    if (addLength > header.newSize - newPos) throw CorruptPatchError("diff data past the new size");

    if (addLength > 0) {
      // A position exactly at the end adds nothing; anywhere outside the file is no old data.
      if (oldPos < 0) throw CorruptPatchError("reads before the start of the old file");
      if (oldPos > oldSize) throw CorruptPatchError("reads past the end of the old file");
      input.clear();
      input.seekg(oldPos, std::ios::beg);
      if (!input) throw std::runtime_error("the old file cannot be positioned");
    }
    for (std::int64_t left = addLength; left > 0;) {
      const std::size_t chunk = static_cast<std::size_t>(std::min<std::int64_t>(left, kBufferSize));
      diff.ReadExactly(newBytes, chunk);
      // Only the part of the chunk that overlaps the old file gets old bytes added. With an old
      // size of 100, a position of 90 and a chunk of 30, 10 bytes are summed and the other 20 are
      // written as the diff block gave them.
      const std::size_t usable = static_cast<std::size_t>(
          std::clamp<std::int64_t>(oldSize - oldPos, 0, static_cast<std::int64_t>(chunk)));
      if (usable > 0) {
        input.read(reinterpret_cast<char*>(oldData.data()), static_cast<std::streamsize>(usable));
        if (input.gcount() != static_cast<std::streamsize>(usable))
          throw std::runtime_error("the old file cannot be read");
        unsigned char* target = newData.data();
        const unsigned char* source = oldData.data();
        // The sum wraps modulo 256, as the format expects: 250 + 10 gives 4.
        for (std::size_t i = 0; i < usable; ++i)
          target[i] = static_cast<unsigned char>(target[i] + source[i]);
      }
      write(chunk);
      oldPos += static_cast<std::int64_t>(chunk);
      newPos += static_cast<std::int64_t>(chunk);
      left -= static_cast<std::int64_t>(chunk);
    }

    // Tested only after the diff part has advanced `newPos`, so the two lengths together cannot
    // pass the new size.
    if (copyLength > header.newSize - newPos) throw CorruptPatchError("extra data past the new size");
    for (std::int64_t left = copyLength; left > 0;) {
      const std::size_t chunk = static_cast<std::size_t>(std::min<std::int64_t>(left, kBufferSize));
      extra.ReadExactly(newBytes, chunk);
      write(chunk);
      newPos += static_cast<std::int64_t>(chunk);
      left -= static_cast<std::int64_t>(chunk);
    }

    // The seek is relative to the position after the added bytes: from 90, adding 30 and seeking
    // -100 leads to 20. A result outside the old file is accepted here and refused only if a later
    // triple adds data from there.
    if (__builtin_add_overflow(oldPos, seek, &oldPos)) throw CorruptPatchError("old position out of range");
  }
  // Buffered bytes may fail only when they are flushed, so the state is checked once more.
  output.flush();
  if (!output) throw std::runtime_error("the new file cannot be written");
}

// The old file is opened first, so a missing one leaves `newPath` untouched. `newPath` must not
// name the old file, because truncation would empty it before it is read. If Apply throws, a
// partly written file remains for the caller to deal with.
void BSDiffPatch::ApplyFile(const std::string& oldPath, const std::string& patchPath,
                            const std::string& newPath, std::int64_t maxNewSize) {
  std::ifstream old(oldPath, std::ios::binary);
  if (!old) throw std::runtime_error("cannot open the old file " + oldPath);
  std::ofstream out(newPath, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot create " + newPath);
  ::chmod(newPath.c_str(), engine::kPrivateFileMode);  // a bundle of the data folder, as every file there
  Apply(
      old,
      [&patchPath]() -> std::unique_ptr<std::istream> {
        // Every call opens a fresh stream with a position of its own, which Apply relies on for
        // the header and the three blocks.
        return std::make_unique<std::ifstream>(patchPath, std::ios::binary);
      },
      out, maxNewSize);
  // Closing can still write buffered data, so success is known only after this.
  out.close();
  if (!out) throw std::runtime_error("the new file cannot be written: " + newPath);
}

}  // namespace TorvikHot
