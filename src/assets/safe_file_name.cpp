/*
 * Two routes to the same verdict: the one-argument path test cuts a whole path at "/" and checks
 * its parts in turn, while AssetPathCheck carries a Walk across prefix, asset and postfix, so a
 * component may begin in one piece and end in another. The constructor leaves the state reached
 * after the prefix, and IsSafe goes on from a copy of it. Once ok turns false it stays false.
 */
#include "assets/safe_file_name.h"

#include <cstdint>

#include "assets/byte_scan.h"

namespace TorvikHot::AssetsRes {

bool IsSafeFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

bool IsSafeAssetPath(std::string_view path) {
  if (path.empty()) return false;
  std::size_t start = 0;
  while (true) {
    // Empty parts fail in IsSafeFileName, so "/a", "a//b" and "a/" are all refused.
    std::size_t slash = path.find('/', start);
    if (!IsSafeFileName(
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start)))
      return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

bool IsSafeAssetPath(std::string_view prefix, std::string_view asset, std::string_view postfix) {
  return AssetPathCheck(prefix, postfix).IsSafe(asset);
}

// Only a component of one or two bytes can be "." or "..", so its dots are counted only while
// it is that short.
void AssetPathCheck::Walk::Extend(std::string_view part) {
  length += part.size();
  if (length > 2) {
    dots = 0;
    return;
  }
  for (char c : part) dots += c == '.';
}

// One pass, eight bytes at a time: a backslash or NUL refuses the path, each "/" ends a component.
void AssetPathCheck::Walk::Over(std::string_view piece) {
  using namespace ByteScan;
  constexpr std::uint64_t kSlash = Broadcast('/'), kBackslash = Broadcast('\\');
  if (!ok) return;
  const char* p = piece.data();
  const std::size_t n = piece.size();
  std::size_t start = 0;
  auto cut = [&](std::size_t at) {
    Extend(piece.substr(start, at - start));
    ok = ok && ComponentEnds();
    length = dots = 0;
    start = at + 1;
  };
  std::size_t at = 0;
  for (; at + 8 <= n; at += 8) {
    std::uint64_t word = Load(p + at);
    if ((Matches(word, kBackslash) | ZeroBytes(word)) != 0) {
      ok = false;
      return;
    }
    for (std::uint64_t hits = Matches(word, kSlash); hits != 0; hits &= hits - 1) cut(at + FirstByte(hits));
  }
  for (; at < n; ++at) {
    if (p[at] == '\\' || p[at] == '\0') {
      ok = false;
      return;
    }
    if (p[at] == '/') cut(at);
  }
  // The tail stays open because the next piece may continue it: after the prefix "a/." the asset
  // "./b" completes ".." and is refused at its slash, while "x/b" completes ".x" and passes.
  Extend(piece.substr(start));
}

// The postfix is kept as a view, so its text must outlive this object; the prefix is finished with
// once walked.
AssetPathCheck::AssetPathCheck(std::string_view prefix, std::string_view postfix) : postfix_(postfix) {
  afterPrefix_.Over(prefix);
}

bool AssetPathCheck::IsSafe(std::string_view asset) const {
  Walk walk = afterPrefix_;
  walk.Over(asset);
  walk.Over(postfix_);
  return walk.ok && walk.ComponentEnds();
}

}  // namespace TorvikHot::AssetsRes
