#pragma once
// One entry of a sound-pack index ("config.txt"): the file's name inside the folder, its size and
// its MD5 as text, written as one line "name=size=md5" (an empty hash is nothing after the second
// "="). An index is read line by line as UTF-8 (a leading byte-order mark skipped); when a name
// occurs twice the later line counts, in the place of the first.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "assets/ordered_map.h"

struct DownLoadItem {
  std::string itemName;
  std::uint32_t itemSize = 0;
  std::optional<std::string> hash;

  std::string ToString() const;
  bool HasHash() const { return hash && !hash->empty(); }
  bool operator==(const DownLoadItem&) const = default;
};

// A line whose size field is not an unsigned 32-bit decimal.
class SoundPackIndexError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace SoundPackIndex {

using Entries = TorvikHot::AssetsRes::OrderedMap<DownLoadItem>;

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// One line split at every "=": name, size (when present), hash (when present); further fields are
// ignored. Throws SoundPackIndexError for a size that is not an unsigned 32-bit decimal.
DownLoadItem ParseLine(std::string_view line);

// The lines of a text: a leading byte-order mark dropped, "\n" or "\r\n" ends, no empty last line.
std::vector<std::string> Lines(std::string_view text);

// Every line parsed, in order; empty lines are skipped. Entries whose name is not one plain file
// name (or is the index's own name) are left out with an error line, so that a name from outside
// never leads out of the folder. Throws SoundPackIndexError at the first malformed line, unless
// `keepReadSoFar`, which ends the reading there and keeps what came before.
Entries Parse(std::string_view text, bool keepReadSoFar);

// Whether the name may become a file of the folder: one safe file-name component other than the
// index's own name.
bool IsUsableName(std::string_view name);

}  // namespace SoundPackIndex
