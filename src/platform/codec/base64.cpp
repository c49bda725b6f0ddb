/*
 * Converts bytes to Base64 text and back. Encoding packs three bytes into a 24-bit number and cuts
 * it into four 6-bit letters. Decoding looks each character up in a table built at compile time
 * and gathers values into a group, which is written out and checked when it holds four characters;
 * a failure at any point discards the output so far.
 */
#include "platform/codec/base64.h"

#include <array>
#include <cstdint>

namespace engine {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The marks are negative so that they cannot collide with the letter values 0 to 63.
constexpr std::int8_t kPad = -2;
constexpr std::int8_t kSpace = -3;
constexpr std::int8_t kInvalid = -1;

constexpr std::array<std::int8_t, 256> MakeTable() {
  std::array<std::int8_t, 256> t{};
  for (auto& v : t) v = kInvalid;
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  t['='] = kPad;
  t[' '] = t['\t'] = t['\r'] = t['\n'] = kSpace;
  return t;
}
constexpr auto kTable = MakeTable();

bool Fail(std::string* error, std::string what, std::size_t offset) {
  if (error) *error = what + " at offset " + std::to_string(offset);
  return false;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16 |
                      static_cast<unsigned char>(bytes[i + 1]) << 8 |
                      static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[n >> 18];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // The missing bytes count as zero bits. A single 0x4D gives n = 0x4D0000, whose top two 6-bit
    // values are 19 and 16, hence "TQ==".
    std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[n >> 18];
    out += kAlphabet[(n >> 12) & 63];
    out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text, std::string* error) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t group = 0;
  int count = 0;       // characters of the current group, padding included
  int padding = 0;     // "=" seen in the current group
  bool ended = false;  // a padded group closed the text
  auto fail = [&](const char* what, std::size_t at) -> std::optional<std::string> {
    Fail(error, what, at);
    return std::nullopt;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::int8_t v = kTable[static_cast<unsigned char>(text[i])];
    if (v == kSpace) continue;
    if (v == kInvalid) return fail("invalid Base64 character", i);
    // White space was skipped above, so it may still follow the final group; a further "=" may
    // not.
    if (ended) return fail("data after the final padded group", i);
    if (v == kPad) {
      // One byte needs two letters, so "=" can only stand third or fourth in a group.
      if (count < 2) return fail("misplaced padding", i);
      ++padding;
      ++count;
      // Padding shifts in zeros, so the decoded bytes sit at the same bit positions in every
      // group.
      group <<= 6;
    } else {
      if (padding > 0) return fail("data after padding", i);
      group = group << 6 | static_cast<std::uint32_t>(v);
      ++count;
    }
    if (count == 4) {
      out += static_cast<char>(group >> 16);
      if (padding < 2) out += static_cast<char>((group >> 8) & 0xFF);
      if (padding < 1) out += static_cast<char>(group & 0xFF);
      // The bits below the last real byte must be zero. "TR==" leaves 0x1000 in the low 16 bits
      // and is refused; otherwise it would decode to the same byte as "TQ==".
      bool tailClear =
          padding == 0 || (padding == 1 && (group & 0xFF) == 0) || (padding == 2 && (group & 0xFFFF) == 0);
      if (!tailClear) return fail("non-zero bits in the padded group", i);
      ended = padding > 0;
      group = 0;
      count = 0;
      padding = 0;
    }
  }
  if (count != 0) return fail("incomplete final group", text.size());
  // Success also wipes a message left in the caller's string by an earlier call.
  if (error) error->clear();
  return out;
}

}  // namespace engine
