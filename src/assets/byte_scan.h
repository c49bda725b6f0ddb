#pragma once
// Eight-bytes-at-a-time byte search for the catalogue readers and the asset index: catalogues
// hold hundreds of thousands of short names, where a library call per name costs more than
// the name itself.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace TorvikHot::AssetsRes::ByteScan {

static_assert(std::endian::native == std::endian::little, "byte places assume little-endian loads");

constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;

constexpr std::uint64_t Broadcast(char c) { return 0x0101010101010101ull * static_cast<unsigned char>(c); }

inline std::uint64_t Load(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

// 0x80 in exactly the bytes of `word` that are zero (no false hits above a hit, unlike the
// shorter borrow form, so every set bit can be used).
constexpr std::uint64_t ZeroBytes(std::uint64_t word) { return ~(((word & kLow7) + kLow7) | word | kLow7); }

// 0x80 in the bytes equal to the byte broadcast in `pattern`.
constexpr std::uint64_t Matches(std::uint64_t word, std::uint64_t pattern) {
  return ZeroBytes(word ^ pattern);
}

// Place (0 to 7) of the first or last flagged byte of a non-zero mask (little-endian loads).
inline unsigned FirstByte(std::uint64_t mask) { return static_cast<unsigned>(__builtin_ctzll(mask)) >> 3; }
inline unsigned LastByte(std::uint64_t mask) {
  return 7 - (static_cast<unsigned>(__builtin_clzll(mask)) >> 3);
}

// Calls cut(at) for every place of `c` in [begin, end), in order.
template <class Cut>
inline void ForEach(const char* begin, const char* end, char c, Cut&& cut) {
  const std::uint64_t pattern = Broadcast(c);
  const char* p = begin;
  for (; end - p >= 8; p += 8) {
    for (std::uint64_t hits = Matches(Load(p), pattern); hits != 0; hits &= hits - 1)
      cut(static_cast<std::size_t>(p - begin) + FirstByte(hits));
  }
  for (; p < end; ++p)
    if (*p == c) cut(static_cast<std::size_t>(p - begin));
}

}  // namespace TorvikHot::AssetsRes::ByteScan
