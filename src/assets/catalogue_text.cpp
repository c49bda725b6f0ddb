/*
 * Provides the text and file steps the catalogue code builds on: cutting, parsing, comparing,
 * reading and replacing. Cutting and trimming return views into the caller's text, which must
 * outlive them. Equality, hash and lower-casing all fold letters through LowerAscii, so names that
 * compare equal also hash equal.
 */
#include "assets/catalogue_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/file_access.h"
#include "platform/core/log.h"
#include "platform/prefs/atomic_file.h"

namespace TorvikHot::AssetsRes {
namespace {

// Bytes outside A to Z pass unchanged, which keeps UTF-8 sequences intact; accented letters
// therefore stay case-sensitive.
constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A fixed list instead of std::isspace, which depends on the locale and is undefined for negative
// char values.
bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Primary weights in the order of the root collation: white space, punctuation and symbols,
// digits, letters (upper and lower share a weight). Control characters come first; bytes of
// non-ASCII characters sort after every ASCII character by value.
constexpr std::array<std::uint16_t, 256> MakePrimary() {
  std::array<std::uint16_t, 256> w{};
  for (int i = 0; i < 256; ++i) w[i] = static_cast<std::uint16_t>(i < 128 ? 1 : 1000 + i);
  std::uint16_t next = 10;
  for (char c : std::string_view("\t\n\v\f\r _-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$0123456789"))
    w[static_cast<unsigned char>(c)] = next++;
  // The 48 characters listed above take weights 10 to 57, the digits being 48 to 57. So 'a' and
  // 'A' both get 58 and 'z' gets 83, well below the 1128 of the first non-ASCII byte.
  for (char c = 'a'; c <= 'z'; ++c) {
    w[static_cast<unsigned char>(c)] = next;
    w[static_cast<unsigned char>(c - 'a' + 'A')] = next;
    ++next;
  }
  return w;
}
constexpr auto kPrimary = MakePrimary();

}  // namespace

// "a,,b" cut at ',' gives "a", "" and "b", and "a," gives "a" and "". The vector is cleared, not
// replaced, so a caller can reuse its storage from line to line.
void SplitInto(std::string_view text, char separator, std::vector<std::string_view>& out) {
  out.clear();
  std::size_t start = 0;
  while (true) {
    const void* hit = std::memchr(text.data() + start, separator, text.size() - start);
    if (!hit) break;
    std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    out.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  out.push_back(text.substr(start));
}

std::string_view SkipByteOrderMark(std::string_view text) {
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.remove_prefix(3);
  return text;
}

std::string_view TrimWhiteSpace(std::string_view text) {
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

template <class T>
static std::optional<T> ParseDecimal(std::string_view text) {
  text = TrimWhiteSpace(text);
  // std::from_chars does not accept a plus sign, so it is removed here. Without the second test
  // "+-5" would be read as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end test refuses trailing characters, as in "12a"; the error code covers overflow, such as
  // 4294967296 for an unsigned 32-bit value.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::uint32_t> ParseUInt32(std::string_view text) { return ParseDecimal<std::uint32_t>(text); }

std::optional<std::int32_t> ParseInt32(std::string_view text) { return ParseDecimal<std::int32_t>(text); }

std::optional<bool> ParseBool(std::string_view text) {
  text = TrimWhiteSpace(text);
  if (EqualsIgnoreCase(text, "true")) return true;
  if (EqualsIgnoreCase(text, "false")) return false;
  return std::nullopt;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

std::size_t IgnoreCaseHash::operator()(std::string_view text) const noexcept {
  // FNV-1a over the lower-cased bytes.
  std::uint64_t h = 1469598103934665603ull;
  for (char c : text) {
    h ^= static_cast<unsigned char>(LowerAscii(c));
    h *= 1099511628211ull;
  }
  return static_cast<std::size_t>(h ^ (h >> 29));
}

// Compares in passes, each reached only when the earlier ones tie: weights, length, letter case,
// then bytes. "abc" comes before "ABD" by weight, and "ab" before "Ab" by case. Zero is returned
// only for identical strings, so a container ordered by CultureLess keeps names differing only in
// case apart.
int CultureCompare(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto wa = kPrimary[static_cast<unsigned char>(a[i])];
    auto wb = kPrimary[static_cast<unsigned char>(b[i])];
    if (wa != wb) return wa < wb ? -1 : 1;
  }
  // From here on both names have n characters, so the case pass covers them completely.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;
    bool lowerA = a[i] >= 'a' && a[i] <= 'z';
    bool lowerB = b[i] >= 'a' && b[i] <= 'z';
    if (lowerA != lowerB) return lowerA ? -1 : 1;
  }
  // Settles names that differ only in control characters, which all share weight 1 and have no
  // letter case.
  int ordinal = a.compare(b);
  return ordinal < 0 ? -1 : ordinal > 0 ? 1 : 0;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::string text, error;
  switch (engine::ReadRegularFile(path, text, error)) {
    case engine::FileRead::kRead: return text;
    case engine::FileRead::kMissing: return std::nullopt;
    case engine::FileRead::kNotRegular:
      // Refused unopened and taken as missing: the catalogue is rebuilt and written over it.
      engine::Debug::LogError("Refused to read " + path + ": " + error);
      return std::nullopt;
    // Thrown rather than returned as none, because none leads to the catalogue being rebuilt over
    // a file that may still be good.
    default: throw std::runtime_error("cannot read " + path + ": " + error);
  }
}

// The caller may pass null for `error`; it is written only on failure, so an earlier text stays
// there after a success.
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string* error) {
  std::string reason;
  if (engine::WriteFileAtomically(path, bytes, engine::kPrivateFileMode, reason)) return true;
  if (error) *error = reason;
  return false;
}

}  // namespace TorvikHot::AssetsRes
