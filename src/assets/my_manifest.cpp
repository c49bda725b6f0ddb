/*
 * Reads the sign-on catalogue from text into three maps and writes it back. The text is split at
 * "=", and each record's prefix decides whether it fills the patch sizes, the catalogue hashes or
 * the bundle items. A malformed number raises CatalogueFormatError, which ReadFromText turns into
 * a logged null result, while short or refused item records cost only themselves. Nothing is
 * escaped on writing, so names and hashes must not contain the separators.
 */
#include "assets/my_manifest.h"

#include <algorithm>
#include <istream>
#include <iterator>
#include <sstream>

#include "assets/catalogue_text.h"
#include "assets/safe_file_name.h"
#include "core/logger.h"
#include "platform/core/format.h"
#include "platform/core/log.h"

using namespace TorvikHot::AssetsRes;

namespace {

// Throws instead of returning a default; `what` names the offending value in the message.
std::uint32_t Number(std::string_view text, const char* what) {
  auto value = ParseUInt32(text);
  if (!value)
    throw CatalogueFormatError(
        engine::Format("{0} \"{1}\" is not an unsigned 32-bit decimal number", what, text));
  return *value;
}

// The pair list after "P:" or "M:"; an odd last piece is ignored. Every piece is trimmed (not
// only the ends of the list), so what is written reads back the same.
template <class Fn>
void ForEachPair(std::string_view text, Fn&& fn) {
  std::vector<std::string_view> pieces;
  SplitInto(TrimWhiteSpace(text), '|', pieces);
  // Adding to i, not subtracting from the size, keeps the test right for an empty list, where
  // size() - 1 would wrap round.
  for (std::size_t i = 0; i + 1 < pieces.size(); i += 2)
    fn(TrimWhiteSpace(pieces[i]), TrimWhiteSpace(pieces[i + 1]));
}

// Two entries a=3 and b=5 become "a|3|b|5". Testing out for emptiness is enough, since the first
// pair leaves at least one "|" in it.
template <class Map, class Fn>
std::string JoinPairs(const Map& map, Fn&& valueText) {
  std::string out;
  for (const auto& [key, value] : map) {
    if (!out.empty()) out += '|';
    out += key;
    out += '|';
    out += valueText(value);
  }
  return out;
}

}  // namespace

// Fields 1 and 4 are skipped: "ui,,5,120,,ab12" gives priority 5, size 120 and hash "ab12". The
// bundle is assigned before the numbers are parsed, so an item is left half filled when this
// throws.
bool MyManifest::Item::FromString(std::string_view text) {
  std::vector<std::string_view> fields;
  SplitInto(text, ',', fields);
  if (fields.size() < 5) return false;
  bundle.assign(fields[0]);
  priority = Number(fields[2], "priority");
  size = Number(fields[3], "size");
  // Clears what a reused item held, as a record may have no sixth field or an empty one.
  hash.reset();
  if (fields.size() >= 6 && !fields[5].empty()) hash.emplace(fields[5]);
  return true;
}

void MyManifest::Item::FromAB(const AB& ab) {
  bundle = ab.bundle;
  priority = ab.priority;
  size = ab.size;
  hash = ab.hash;
}

// The empty second and fifth fields keep the positions FromString expects. A missing hash leaves a
// trailing comma, which reads back as no hash.
std::string MyManifest::Item::ToString() const {
  return bundle + ",," + std::to_string(priority) + "," + std::to_string(size) + ",," + hash.value_or("");
}

// An empty stream yields an empty catalogue, not null.
std::shared_ptr<MyManifest> MyManifest::ReadFrom(std::istream& reader) {
  std::ostringstream whole;
  whole << reader.rdbuf();
  std::string text = std::move(whole).str();
  return ReadFromText(text);
}

std::shared_ptr<MyManifest> MyManifest::ReadFromText(std::string_view text) {
  auto manifest = std::make_shared<MyManifest>();
  std::vector<std::string_view> records;
  SplitInto(SkipByteOrderMark(text), '=', records);
  std::size_t number = 0;
  try {
    for (auto record : records) {
      // Counted before parsing, so the handler below can name the failing record and find it at
      // number - 1.
      ++number;
      if (record.starts_with("P:")) {
        // A later "P:" record replaces the whole patch map, whereas "M:" records add to the hashes
        // already read.
        manifest->patches = ParsePatches(record.substr(2));
      } else if (record.starts_with("M:")) {
        ParseManifests(*manifest, record.substr(2));
      } else {
        Item item;
        // This also passes over the empty piece after the final "=" that ToText writes.
        if (!item.FromString(record)) continue;
        if (!IsSafeFileName(item.bundle)) {
          engine::Debug::LogError(engine::Format(
              "Refused sign-on catalogue record {0}: unsafe bundle name \"{1}\"", number, item.bundle));
          continue;
        }
        manifest->Add(std::move(item));
      }
    }
  } catch (const CatalogueFormatError& e) {
    Logger::LogException(engine::Format("Sign-on catalogue record {0} is malformed: {1}: \"{2}\"", number,
                                        e.what(), records[number - 1]));
    // One bad number discards the whole catalogue, so callers never get a partly read one.
    return nullptr;
  }
  return manifest;
}

// Both a missing file and a read error return null; only the log tells them apart.
std::shared_ptr<MyManifest> MyManifest::ReadFrom(const std::string& path) {
  std::optional<std::string> text;
  try {
    text = ReadWholeFile(path);
  } catch (const std::exception& e) {
    Logger::LogException(e);
    return nullptr;
  }
  if (!text) {
    Logger::LogWarning("MyManifest does not exist: " + path);
    return nullptr;
  }
  return ReadFromText(*text);
}

// Items are sorted by name through pointers, leaving the map's own order untouched. The output
// therefore does not depend on the order in which bundles were added.
std::string MyManifest::ToText() const {
  std::vector<const Item*> items;
  items.reserve(bundleHashMap.size());
  for (const auto& entry : bundleHashMap) items.push_back(&entry.second);
  std::sort(items.begin(), items.end(),
            [](const Item* a, const Item* b) { return CultureCompare(a->bundle, b->bundle) < 0; });
  std::string out;
  for (const Item* item : items) {
    out += item->ToString();
    out += '=';
  }
  // Tests for presence, not content: an empty patch map is still written as "P:" and reads back as
  // present.
  if (patches) {
    out += "P:" + ToString(*patches);
    out += '=';
  }
  if (!manifestHashMap.empty()) {
    out += "M:" + ToString(manifestHashMap);
    out += '=';
  }
  return out;
}

bool MyManifest::WriteTo(const std::string& path) const {
  std::string error;
  if (ReplaceFile(path, ToText(), &error)) return true;
  Logger::LogException("Cannot write sign-on catalogue " + path + ": " + error);
  return false;
}

void MyManifest::Add(Item item) {
  // Copied before the item is moved, since the stored item needs its name too.
  std::string key = item.bundle;
  bundleHashMap.Set(std::move(key), std::move(item));
}

void MyManifest::Add(const AB& ab) {
  Item item;
  item.FromAB(ab);
  Add(std::move(item));
}

// Applies the same name check as ReadFromText, but leaves a number error to the caller.
void MyManifest::Add(std::string_view record) {
  Item item;
  if (!item.FromString(record)) return;
  if (!IsSafeFileName(item.bundle)) {
    engine::Debug::LogError("Refused sign-on catalogue record: unsafe bundle name \"" + item.bundle + "\"");
    return;
  }
  Add(std::move(item));
}

void MyManifest::Add(std::string name, std::string md5) {
  manifestHashMap.Set(std::move(name), std::move(md5));
}

void MyManifest::Remove(const std::string& bundle) { bundleHashMap.Erase(bundle); }

// Zero is free to mean "none" because ParsePatches raises sizes to at least 1.
std::uint32_t MyManifest::GetPatch(const std::string& oldMd5) const {
  if (!patches) return 0;
  const std::uint32_t* size = patches->Find(oldMd5);
  return size ? *size : 0;
}

std::optional<std::string> MyManifest::GetManifestHash(const std::string& name) const {
  const std::string* md5 = manifestHashMap.Find(name);
  if (!md5) return std::nullopt;
  return *md5;
}

std::string MyManifest::ToString(const PatchMap& map) {
  return JoinPairs(map, [](std::uint32_t size) { return std::to_string(size); });
}

std::string MyManifest::ToString(const NameMap& map) {
  return JoinPairs(map, [](const std::string& md5) { return md5; });
}

// For example, "aa|0|bb|12" gives aa a size of 1 and bb a size of 12.
MyManifest::PatchMap MyManifest::ParsePatches(std::string_view text) {
  PatchMap map;
  ForEachPair(text, [&](std::string_view md5, std::string_view size) {
    // A zero-sized patch would read as "no patch"; it is at least one kilobyte.
    map.Set(std::string(md5), std::max<std::uint32_t>(1, Number(size, "patch size")));
  });
  return map;
}

void MyManifest::ParseManifests(MyManifest& manifest, std::string_view text) {
  ForEachPair(text, [&](std::string_view name, std::string_view md5) {
    manifest.Add(std::string(name), std::string(md5));
  });
}
