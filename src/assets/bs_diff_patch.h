#pragma once
// Applies BSDIFF40 patches (the format of bsdiff 4): a 32-byte header, then three bzip2 blocks.
//
//   offset 0   "BSDIFF40"
//          8   X, length of the compressed control block
//         16   Y, length of the compressed diff block
//         24   size of the new file
//         32   control block (X bytes), diff block (Y bytes), extra block (to the end)
//
// Integers are 8 bytes, little-endian sign-magnitude (top bit of the last byte is the sign). The
// control block is a run of triples (x, y, z): add x diff bytes to x old bytes from the old
// position, copy y extra bytes, move the old position by z.
//
// The three blocks are decompressed side by side from separate streams of the patch, and old,
// diff and new bytes pass through two fixed 1 MiB buffers, so neither file is held in memory.
// Every patch that would write past its declared new size, read old bytes before the old file's
// start or past its end, or whose blocks end early is refused with CorruptPatchError; the output
// then holds part of the new file, and nothing is written anywhere else.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <limits>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

namespace TorvikHot {

// A patch that cannot be applied. what() is always "Corrupt patch."; detail() says why.
class CorruptPatchError : public std::runtime_error {
 public:
  explicit CorruptPatchError(std::string detail)
      : std::runtime_error("Corrupt patch."), detail_(std::move(detail)) {}
  const std::string& detail() const { return detail_; }

 private:
  std::string detail_;
};

class BSDiffPatch {
 public:
  // "BSDIFF40" read as a little-endian 64-bit integer.
  static constexpr std::int64_t c_fileSignature = 0x3034464649445342;
  static constexpr int c_headerSize = 32;
  static constexpr std::size_t kBufferSize = 1 << 20;
  static constexpr std::int64_t kNoLimit = std::numeric_limits<std::int64_t>::max();
  // Slack above the catalogue's rounded size that a patched bundle may have.
  static constexpr std::int64_t kNewSizeMargin = 64 * 1024;

  // Returns a new stream of the whole patch file each time it is called.
  using PatchSource = std::function<std::unique_ptr<std::istream>()>;

  // Writes the new file to `output`. `input` must be seekable. The patch source is called four
  // times (header, control, diff, extra). A declared new size above maxNewSize is refused before
  // anything is read from the blocks. Throws CorruptPatchError for a malformed patch,
  // std::invalid_argument for an empty source or a patch stream that cannot be read or positioned
  // ("Patch stream must be readable." / "... seekable."), std::runtime_error when the old file
  // cannot be read or the output cannot be written.
  static void Apply(std::istream& input, const PatchSource& openPatchStream, std::ostream& output,
                    std::int64_t maxNewSize = kNoLimit);

  // Apply on files: the old file is read, the patch opened four times, the new file created or
  // truncated. The caller checks the new file (its MD5) before it replaces anything.
  static void ApplyFile(const std::string& oldPath, const std::string& patchPath, const std::string& newPath,
                        std::int64_t maxNewSize = kNoLimit);

  // The largest new size accepted for a bundle whose catalogue size is `sizeKb` kilobytes.
  static std::int64_t MaxNewSize(std::uint32_t sizeKb) {
    return static_cast<std::int64_t>(sizeKb) * 1024 + kNewSizeMargin;
  }

  // The format's sign-magnitude integer at buffer[0..7].
  static std::int64_t ReadInt64(const unsigned char* buffer);
};

}  // namespace TorvikHot
