// BSDIFF40 application on untrusted patches. The input is a two-byte little-endian old-file
// length, the old file, then the patch. Application either gives exactly the declared new size
// within the limit or refuses the patch; whenever a plain in-memory reading of the same patch
// succeeds, streamed application succeeds too, with the same bytes.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "assets/bs_diff_patch.h"
#include "platform/codec/bzip2.h"

namespace {

constexpr std::int64_t kLimit = 1 << 20;

// The whole patch decoded at once, every block to the exact length the header gives.
std::optional<std::string> ApplyInMemory(std::string_view old, std::string_view patch) {
  if (patch.size() < 32 || patch.substr(0, 8) != "BSDIFF40") return std::nullopt;
  auto number = [&](std::size_t at) {
    return TorvikHot::BSDiffPatch::ReadInt64(reinterpret_cast<const unsigned char*>(patch.data() + at));
  };
  const std::int64_t x = number(8), y = number(16), size = number(24);
  if (x < 0 || y < 0 || size < 0 || size > kLimit) return std::nullopt;
  if (static_cast<std::uint64_t>(x) > patch.size() - 32 ||
      static_cast<std::uint64_t>(y) > patch.size() - 32 - x)
    return std::nullopt;
  auto control = engine::Bzip2::Decompress(patch.substr(32, x), 4 * kLimit);
  auto diff = engine::Bzip2::Decompress(patch.substr(32 + x, y), kLimit);
  auto extra = engine::Bzip2::Decompress(patch.substr(32 + x + y), kLimit);
  if (!control || !diff || !extra) return std::nullopt;
  std::string out;
  std::int64_t oldPos = 0;
  std::size_t c = 0, d = 0, e = 0;
  while (static_cast<std::int64_t>(out.size()) < size) {
    if (control->size() - c < 24) return std::nullopt;
    auto triple = [&](int i) {
      return TorvikHot::BSDiffPatch::ReadInt64(
          reinterpret_cast<const unsigned char*>(control->data() + c + 8 * i));
    };
    const std::int64_t add = triple(0), copy = triple(1), seek = triple(2);
    c += 24;
    if (add < 0 || copy < 0 || add > size - static_cast<std::int64_t>(out.size())) return std::nullopt;
    if (add > 0 && (oldPos < 0 || oldPos > static_cast<std::int64_t>(old.size()))) return std::nullopt;
    if (static_cast<std::uint64_t>(add) > diff->size() - d) return std::nullopt;
    for (std::int64_t i = 0; i < add; ++i) {
      unsigned char byte = static_cast<unsigned char>((*diff)[d++]);
      if (oldPos + i < static_cast<std::int64_t>(old.size()))
        byte = static_cast<unsigned char>(byte + old[oldPos + i]);
      out += static_cast<char>(byte);
    }
    oldPos += add;
    if (copy > size - static_cast<std::int64_t>(out.size()) ||
        static_cast<std::uint64_t>(copy) > extra->size() - e)
      return std::nullopt;
    out.append(*extra, e, copy);
    e += copy;
    if (__builtin_add_overflow(oldPos, seek, &oldPos)) return std::nullopt;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t oldLength = size >= 2 ? (data[0] | (data[1] << 8)) : 0;
  if (oldLength > input.size() - std::min<std::size_t>(2, size)) oldLength = 0;
  std::string_view old = input.substr(std::min<std::size_t>(2, size), oldLength);
  const std::string patch(input.substr(std::min<std::size_t>(2, size) + oldLength));

  std::istringstream oldStream{std::string(old)};
  std::ostringstream out;
  bool applied = false;
  try {
    TorvikHot::BSDiffPatch::Apply(
        oldStream, [&patch] { return std::make_unique<std::istringstream>(patch); }, out, kLimit);
    applied = true;
  } catch (const TorvikHot::CorruptPatchError&) {
  } catch (const std::invalid_argument&) {
  }
  if (static_cast<std::int64_t>(out.str().size()) > kLimit) std::abort();
  auto reference = ApplyInMemory(old, patch);
  if (applied) {
    const std::int64_t declared =
        TorvikHot::BSDiffPatch::ReadInt64(reinterpret_cast<const unsigned char*>(patch.data() + 24));
    if (static_cast<std::int64_t>(out.str().size()) != declared) std::abort();
    if (reference && *reference != out.str()) std::abort();
  } else if (reference) {
    std::abort();  // a patch that reads whole must also apply streamed
  }
  return 0;
}
