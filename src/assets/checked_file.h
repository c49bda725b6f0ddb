#pragma once
// Bundle files are checked where they were written and only then moved over the working file,
// so a truncated, wrong or tampered file never replaces a good one.
#include <optional>
#include <string>
#include <string_view>

namespace TorvikHot::AssetsRes {

// MD5 of the file's bytes as 32 upper-case hex digits; none when it cannot be read.
std::optional<std::string> FileMd5(const std::string& path);

enum class PlaceResult {
  Placed,          // `written` now is `target`
  NoExpectedHash,  // an empty expected MD5 cannot vouch for anything: refused
  Unreadable,      // `written` is missing or cannot be read
  Mismatch,        // its MD5 differs from the expected one
  MoveFailed,      // the rename over `target` failed
};

const char* ToString(PlaceResult result);

// Flushes `written` to disk and renames it over `target` (same folder). On failure `written` is
// deleted and `target` is left as it was.
bool MoveIntoPlace(const std::string& written, const std::string& target);

// Moves `written` over `target` (a rename, so both must be in one folder) when its MD5 equals
// `expectedMd5` exactly; the file is flushed to disk first. In every other case `written` is
// deleted and `target` is left as it was.
PlaceResult PlaceIfMd5Matches(const std::string& written, const std::string& target,
                              std::string_view expectedMd5);

}  // namespace TorvikHot::AssetsRes
