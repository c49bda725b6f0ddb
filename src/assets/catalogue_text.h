#pragma once
// Text helpers shared by the catalogue readers and writers: field cutting, the number and
// boolean forms the formats allow, case-insensitive names, the culture-aware name order, and
// whole-file reads and replace-by-rename writes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace TorvikHot::AssetsRes {

// A catalogue text that cannot be read: the message names the line or record and the reason.
class CatalogueFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Splits at every separator, empty pieces kept ("" gives one empty piece).
void SplitInto(std::string_view text, char separator, std::vector<std::string_view>& out);

// Drops a leading UTF-8 byte-order mark.
std::string_view SkipByteOrderMark(std::string_view text);

std::string_view TrimWhiteSpace(std::string_view text);

// Decimal numbers as the catalogues write them; surrounding white space and a leading "+" are
// accepted. None for anything else, including overflow.
std::optional<std::uint32_t> ParseUInt32(std::string_view text);
std::optional<std::int32_t> ParseInt32(std::string_view text);
// "True"/"False" in any letter case, surrounding white space ignored.
std::optional<bool> ParseBool(std::string_view text);

// Ordinal comparison ignoring ASCII letter case.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
std::string ToLowerAscii(std::string_view text);
struct IgnoreCaseHash {
  std::size_t operator()(std::string_view text) const noexcept;
};
struct IgnoreCaseEqual {
  bool operator()(std::string_view a, std::string_view b) const noexcept { return EqualsIgnoreCase(a, b); }
};

// Culture-aware order of names (invariant culture, approximated for ASCII): punctuation before
// digits before letters, letters alphabetical regardless of case, then lower case before upper
// case, then ordinal. Negative, zero or positive.
int CultureCompare(std::string_view a, std::string_view b);
struct CultureLess {
  bool operator()(std::string_view a, std::string_view b) const { return CultureCompare(a, b) < 0; }
};

// The whole file, or none when it does not exist or is not a regular file (a FIFO, device or
// folder: refused unopened with an error line). Throws std::runtime_error when it exists but
// cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Writes the bytes to a temporary file beside `path`, flushes it to disk and renames it over
// `path`, so a crash leaves the old file or the new one. False with `error` set on failure; the
// old file is then untouched and no temporary file is left behind.
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string* error);

}  // namespace TorvikHot::AssetsRes
