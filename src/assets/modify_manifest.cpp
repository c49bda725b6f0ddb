/*
 * Keeps a set of bundle names per version beside a running set of all names, and converts the
 * former to and from text. GetBundles falls back on the running set when a version is unknown, so
 * callers get every name instead of none.
 */
#include "assets/modify_manifest.h"

#include <string_view>
#include <vector>

#include "core/utils.h"

namespace TorvikHot::AssetsRes {

namespace {

// The non-empty pieces of the text between separators.
std::vector<std::string> Pieces(std::string_view text, char separator) {
  // Empty pieces are dropped: "ui,,map," gives "ui" and "map". The trailing separator moves start
  // to text.size(), where one last pass adds nothing.
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) pieces.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

}  // namespace

void ModifyManifest::AddBundle(const std::string& version, const std::string& bundleName) {
  if (!Utils::IsVersion(version)) return;
  Names names = bundleList_.Find(version) ? *bundleList_.Find(version) : Names{};
  names.insert(bundleName);
  bundleList_.Set(version, std::move(names));
  totalBundle_.insert(bundleName);
}

// The reference points into this object, so copy the set before changing or clearing it.
const ModifyManifest::Names& ModifyManifest::GetBundles(const std::string& version) const {
  if (!Utils::IsVersion(version)) return totalBundle_;
  const Names* names = bundleList_.Find(version);
  return names ? *names : totalBundle_;
}

std::string ModifyManifest::ManifestDest() const {
  std::string text;
  if (totalBundle_.empty()) return text;
  for (const auto& [version, names] : bundleList_) {
    if (names.empty()) continue;
    text += version + "=";
    for (const std::string& name : names) text += name + ",";
    text += "|";
  }
  return text;
}

void ModifyManifest::SetManifestDest(const std::string& text) {
  for (const std::string& piece : Pieces(text, '|')) {
    std::vector<std::string> parts = Pieces(piece, '=');
    if (parts.size() < 2 || !Utils::IsVersion(parts[0])) continue;
    std::vector<std::string> list = Pieces(parts[1], ',');
    if (list.empty()) continue;
    Names names(list.begin(), list.end());
    // The total only grows here: names of a version replaced below stay in it until Clear.
    totalBundle_.insert(list.begin(), list.end());
    bundleList_.Set(parts[0], std::move(names));
  }
}

void ModifyManifest::Clear() {
  totalBundle_.clear();
  bundleList_ = OrderedMap<Names>();
}

}  // namespace TorvikHot::AssetsRes
