/*
 * Reads, edits and writes a text catalogue with one record per line. Both read paths, in chunks
 * from a stream or whole from a string, send their lines through ParseLine into a scratch
 * catalogue that TakeRead swaps in at the end, so an exception on the way leaves the live one
 * untouched. Records sit in abs_, while positions_ maps each lower-cased bundle name to its place
 * there; an edit that moves records has to keep the two in step. The asset index is built from
 * abs_ at the first lookup, and edits that could make it stale drop it.
 */
#include "assets/full_manifest.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "core/logger.h"
#include "platform/core/format.h"
#include "platform/core/log.h"

namespace TorvikHot::AssetsRes {
namespace {

constexpr std::size_t kReadChunk = 64 * 1024;  // also the write buffer's flush size

}  // namespace

// Line by line through a small buffer: a catalogue of megabytes is never held whole.
void FullManifest::ReadFrom(std::istream& reader) {
  std::streambuf* source = reader.rdbuf();
  FullManifest read;
  std::string buffer(kReadChunk, '\0');
  std::size_t held = 0;  // bytes of buffer in use, starting with the unfinished line
  std::size_t lineNumber = 0;
  bool first = true;
  while (true) {
    // Without the growth, sgetn would be asked for 0 bytes, return 0 and end the loop as if the
    // text were over.
    if (held == buffer.size()) buffer.resize(buffer.size() * 2);  // one line longer than the buffer
    std::streamsize got =
        source ? source->sgetn(buffer.data() + held, static_cast<std::streamsize>(buffer.size() - held)) : 0;
    if (got <= 0) break;
    std::size_t end = held + static_cast<std::size_t>(got);
    std::string_view text(buffer.data(), end);
    // The mark is three bytes long, so the test waits until that many are held; a text shorter
    // than that gets its test after the loop.
    if (first && end >= 3) {
      first = false;
      std::string_view rest = SkipByteOrderMark(text);
      if (rest.size() != text.size()) {
        std::memmove(buffer.data(), buffer.data() + 3, end - 3);
        end -= 3;
        text = std::string_view(buffer.data(), end);
      }
    }
    std::size_t start = 0;
    while (const void* hit = std::memchr(text.data() + start, '\n', end - start)) {
      std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
      // No store is passed, so the record must copy its asset names: the next chunk overwrites the
      // buffer these views point into.
      ParseLine(read, text.substr(start, at - start), ++lineNumber);
      start = at + 1;
    }
    // The unfinished line moves to the front and the next read goes in behind it. With 65536 bytes
    // held and the last newline at 65499, start is 65500, so 36 bytes move and reading resumes at
    // offset 36.
    held = end - start;
    std::memmove(buffer.data(), buffer.data() + start, held);
  }
  // What follows the last newline is a line too, empty when the text ends in one. Parse does the
  // same, so both number lines alike.
  std::string_view last(buffer.data(), held);
  if (first) last = SkipByteOrderMark(last);
  ParseLine(read, last, ++lineNumber);
  TakeRead(std::move(read));
}

void FullManifest::ReadFromString2(std::string_view text) {
  if (Logger::Available()) {
    std::size_t pieces = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    Logger::Log("ReadFromString2   lins:" + std::to_string(pieces));
    Logger::Log("ReadFromString2   content:" + std::string(text));
  }
  // One copy of the text, shared by the records whose asset names view it.
  auto store = std::make_shared<const std::string>(text);
  Parse(*store, store);
}

std::shared_ptr<FullManifest> FullManifest::ReadFromString(std::string_view text) {
  auto manifest = std::make_shared<FullManifest>();
  manifest->ReadFromString2(text);
  return manifest;
}

void FullManifest::ReadFrom(const std::string& path) {
  auto text = ReadWholeFile(path);
  if (!text) {
    Logger::LogWarning("MyManifest does not exist: " + path);
    return;
  }
  auto store = std::make_shared<const std::string>(std::move(*text));
  Parse(*store, store);
}

std::shared_ptr<FullManifest> FullManifest::Read(const std::string& path) {
  std::optional<std::string> text;
  auto manifest = std::make_shared<FullManifest>();
  try {
    text = ReadWholeFile(path);
    if (text) {
      // The file's bytes stay, shared by the records whose asset names view them.
      auto store = std::make_shared<const std::string>(std::move(*text));
      manifest->Parse(*store, store);
    }
  } catch (const std::exception& e) {
    engine::Debug::LogError(engine::Format("Exception caught reading file {0} as FullManifest", path) + "\n" +
                            e.what());
    // Rethrown as it is, so a caller can still catch CatalogueFormatError by its type.
    throw;
  }
  if (!text) {
    Logger::LogWarning("Cannot find file: " + path);
    return nullptr;
  }
  return manifest;
}

void FullManifest::Parse(std::string_view text, const std::shared_ptr<const std::string>& store) {
  FullManifest read;
  text = SkipByteOrderMark(text);
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  // start may equal the size, which yields the empty line after a final newline: "A\nB\n" gives
  // lines at 0, 2 and 4, then start becomes 5 and the loop ends.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ParseLine(read, text.substr(start, end - start), ++lineNumber, store);
    start = end + 1;
  }
  TakeRead(std::move(read));
}

// A line ends in one of four ways: kept as the image line, stored as a record, skipped, or thrown
// on. A malformed record aborts the whole read, whereas a refused bundle name or asset path costs
// only its own line.
void FullManifest::ParseLine(FullManifest& read, std::string_view line, std::size_t lineNumber,
                             const std::shared_ptr<const std::string>& store) {
  if (line.starts_with("I:")) {
    // With several image lines the last one wins.
    read.imageString_.emplace(line);
    return;
  }
  ABPtr ab;
  try {
    ab = AB::Parse(line, store);
  } catch (const CatalogueFormatError& e) {
    throw CatalogueFormatError(engine::Format("catalogue line {0}: {1}", lineNumber, e.what()));
  }
  if (!ab) return;
  std::string unsafe = ab->FindUnsafeBundleName();
  if (unsafe.empty()) unsafe = ab->FindUnsafeAssetPath();
  if (!unsafe.empty()) {
    engine::Debug::LogError(engine::Format("Refused catalogue line {0}: {1}", lineNumber, unsafe));
    return;
  }
  // One stored record with a prefix marks the whole catalogue as simplified, after which Simplify
  // does nothing.
  if (ab->prefix) read.simplified_ = true;
  read.Store(std::move(ab));
}

// Only a complete read replaces what this catalogue held.
void FullManifest::TakeRead(FullManifest&& read) {
  imageString_ = std::move(read.imageString_);
  abs_ = std::move(read.abs_);
  positions_ = std::move(read.positions_);
  simplified_ = read.simplified_;
  assetsMap_.reset();
}

// A name that is already present, in whatever case, keeps its place and gets the new record: after
// "UI.ab" at place 3, "ui.ab" also goes to 3 and the count stays the same. The asset index is not
// dropped here, so callers do that themselves.
void FullManifest::Store(ABPtr ab) {
  std::string key = ToLowerAscii(ab->bundle);
  auto [place, added] = positions_.try_emplace(std::move(key), abs_.size());
  if (added) {
    abs_.push_back(std::move(ab));
  } else {
    abs_[place->second] = std::move(ab);
  }
}

// The pointers are borrowed from abs_ and hold only while the catalogue is not changed.
std::vector<const AB*> FullManifest::SortedRecords() const {
  std::vector<const AB*> sorted;
  sorted.reserve(abs_.size());
  for (const auto& ab : abs_) sorted.push_back(ab.get());
  std::sort(sorted.begin(), sorted.end(),
            [](const AB* a, const AB* b) { return CultureCompare(a->bundle, b->bundle) < 0; });
  return sorted;
}

// Through a small buffer, so a large catalogue is never held twice.
void FullManifest::WriteTo(std::ostream& writer) const {
  std::string chunk;
  // A flush comes once 64 KB are reached, so the chunk can overshoot by one record; the doubled
  // reserve takes a record of up to 64 KB without reallocating.
  chunk.reserve(2 * kReadChunk);
  auto flush = [&] {
    writer.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    chunk.clear();
  };
  for (const AB* ab : SortedRecords()) {
    ab->AppendTo(chunk);
    chunk += '\n';
    if (chunk.size() >= kReadChunk) flush();
  }
  if (imageString_) {
    chunk += *imageString_;
    chunk += '\n';
  }
  flush();
}

std::string FullManifest::ToText() const {
  std::vector<const AB*> sorted = SortedRecords();
  // An estimate for the reserve only; the string still grows if it falls short. A 10-byte bundle
  // name with two 20-byte assets counts 64 + 20 + 42 = 126.
  std::size_t bytes = imageString_ ? imageString_->size() + 1 : 0;
  for (const AB* ab : sorted) {
    bytes += 64 + ab->bundle.size() * 2;
    for (const auto& asset : ab->assets) bytes += asset.size() + 1;
  }
  std::string out;
  out.reserve(bytes);
  for (const AB* ab : sorted) {
    ab->AppendTo(out);
    out += '\n';
  }
  if (imageString_) {
    out += *imageString_;
    out += '\n';
  }
  return out;
}

bool FullManifest::WriteTo(const std::string& path) const {
  std::string error;
  if (ReplaceFile(path, ToText(), &error)) return true;
  Logger::LogError("Cannot write catalogue " + path + ": " + error);
  return false;
}

std::shared_ptr<const AB::ABIndexer> FullManifest::GetABIndexer(std::string_view asset) {
  if (asset.empty()) return nullptr;
  if (!assetsMap_) assetsMap_ = std::make_unique<AssetIndex>(abs_);
  return assetsMap_->Find(asset);
}

// The merge changes the record passed in, not a copy. If the old record lists a and b and the new
// one b and c, merged starts as b, c, gains a and is sorted to a, b, c.
void FullManifest::AddAB(ABPtr ab) {
  if (!ab) return;
  ABPtr old = Get(ab->bundle);
  if (old) {
    std::vector<std::string_view> merged(ab->assets.begin(), ab->assets.end());
    for (std::string_view asset : old->assets)
      if (std::find(ab->assets.begin(), ab->assets.end(), asset) == ab->assets.end()) merged.push_back(asset);
    std::sort(merged.begin(), merged.end(), CultureLess{});
    ab->assets = NameList(merged);
  }
  Store(std::move(ab));
  assetsMap_.reset();
}

void FullManifest::InternalAddAB(ABPtr ab) {
  if (!ab) return;
  Store(std::move(ab));
  assetsMap_.reset();
}

ABPtr FullManifest::Get(std::string_view bundle) const {
  auto found = positions_.find(ToLowerAscii(bundle));
  return found == positions_.end() ? nullptr : abs_[found->second];
}

std::map<std::string, ABPtr> FullManifest::GetABMap() const {
  std::map<std::string, ABPtr> map;
  for (const ABPtr& ab : abs_) map.emplace(ab->bundle, ab);
  return map;
}

// None can mean either an unknown bundle or a record without a hash.
std::optional<std::string> FullManifest::GetHash(std::string_view bundle) const {
  ABPtr ab = Get(bundle);
  return ab ? ab->hash : std::nullopt;
}

void FullManifest::Remove(std::string_view bundle) {
  auto found = positions_.find(ToLowerAscii(bundle));
  if (found == positions_.end()) return;
  const AB* record = abs_[found->second].get();
  // Comparing addresses picks exactly the record found above, however the caller spelled its name.
  RemoveWhere([record](const ABPtr& ab) { return ab.get() == record; });
}

// Mark, then compact once: records move down over the dropped ones and every place is
// renumbered from one old-to-new table.
void FullManifest::RemoveWhere(const std::function<bool(const ABPtr&)>& drop) {
  constexpr std::size_t kDropped = static_cast<std::size_t>(-1);
  // With five records and places 1 and 3 dropped, the table reads 0, dropped, 1, dropped, 2 and
  // kept ends at 3.
  std::vector<std::size_t> newPlace(abs_.size(), kDropped);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < abs_.size(); ++i) {
    // `drop` runs once per record, in order and before that record moves. Refresh depends on this,
    // because its callback also updates the records it keeps.
    if (drop(abs_[i])) continue;
    newPlace[i] = kept;
    if (kept != i) abs_[kept] = std::move(abs_[i]);
    ++kept;
  }
  // Nothing was dropped, so no place changed and positions_ and the asset index still fit.
  if (kept == abs_.size()) return;
  abs_.resize(kept);
  for (auto it = positions_.begin(); it != positions_.end();) {
    std::size_t place = newPlace[it->second];
    if (place == kDropped) {
      it = positions_.erase(it);
    } else {
      it->second = place;
      ++it;
    }
  }
  assetsMap_.reset();
}

bool FullManifest::IsCached(const MyManifest::Item& item) const {
  ABPtr ab = Get(item.bundle);
  return ab && ab->hash == item.hash;
}

// Stricter than the overload above: an equal hash is not enough if the two records differ in
// isInLocalPath. Two records that both lack a hash count as equal in it.
bool FullManifest::IsCached(const AB& other) const {
  ABPtr ab = Get(other.bundle);
  return ab && ab->hash == other.hash && ab->isInLocalPath == other.isInLocalPath;
}

bool FullManifest::MatchTo(const MyManifest& sso) const {
  // With equal counts it is enough to look up this side's records: a bundle found only on the
  // other side would leave one of these without a match.
  if (abs_.size() != sso.bundleHashMap.size()) return false;
  for (const auto& ab : abs_) {
    const MyManifest::Item* item = sso.GetItem(ab->bundle);
    if (!item || item->hash != ab->hash) return false;
  }
  return true;
}

void FullManifest::Validate(const std::string& localFolder) {
  if (abs_.empty()) return;
  if (!simplified_) Simplify();
  std::vector<ABPtr> kept;
  kept.reserve(abs_.size());
  for (const auto& ab : abs_) {
    std::error_code ec;
    // The error code keeps a failed lookup from throwing; such a file counts as missing and its
    // record is dropped.
    if (std::filesystem::exists(std::filesystem::path(localFolder) / ab->bundle, ec)) kept.push_back(ab);
  }
  if (kept.size() == abs_.size()) return;
  abs_.clear();
  positions_.clear();
  // `kept` shares ownership, so the records survive the clear; storing them again in their old
  // order renumbers positions_.
  for (auto& ab : kept) Store(std::move(ab));
  assetsMap_.reset();
}

void FullManifest::Simplify() {
  if (simplified_) return;
  Logger::Log("Simplified manifest");
  // The records are changed in place, so anyone holding a pointer from Get sees the factored form
  // as well.
  for (const auto& ab : abs_) ab->Simplify();
  simplified_ = true;
  assetsMap_.reset();  // entries hold the asset texts from before factoring
}

std::shared_ptr<FullManifest> FullManifest::Copy() const {
  auto copy = std::make_shared<FullManifest>();
  copy->imageString_ = imageString_;
  copy->simplified_ = simplified_;
  copy->abs_.reserve(abs_.size());
  // Records are copied rather than shared, so later edits to one catalogue's records do not show
  // in the other. The asset index is left out and built at the copy's first lookup.
  for (const auto& ab : abs_) copy->abs_.push_back(ab->Copy());
  copy->positions_ = positions_;  // same names in the same places
  return copy;
}

bool FullManifest::RefrshSave(const FullManifest& newManifest, const std::string& manifestPath) {
  Refresh(newManifest);
  return WriteTo(manifestPath);
}

// Bundles found only in the new catalogue are not added. A kept record retains its own name
// spelling, hash and isInLocalPath and takes the remaining fields listed here.
void FullManifest::Refresh(const FullManifest& newManifest) {
  RemoveWhere([&](const ABPtr& local) {
    ABPtr fresh = newManifest.Get(local->bundle);
    if (!fresh || fresh->hash != local->hash) return true;
    local->prefix = fresh->prefix;
    local->postfix = fresh->postfix;
    local->priority = fresh->priority;
    local->assets = fresh->assets;
    local->dependencies = fresh->dependencies;
    local->size = fresh->size;
    return false;
  });
  // RemoveWhere leaves the index alone when it drops nothing, yet the kept records may have new
  // asset lists by now.
  assetsMap_.reset();
  imageString_ = newManifest.imageString_;
}

std::optional<std::vector<TexInfo>> FullManifest::GetTexInfos() const {
  if (!imageString_) return std::nullopt;
  // ParseLine and SetTexInfos both store the line with its "I:", so skipping two characters is
  // always in range.
  std::string_view entries = std::string_view(*imageString_).substr(2);
  // An image line without entries (as SetTexInfos writes an empty list) lists no images.
  if (TrimWhiteSpace(entries).empty()) return std::vector<TexInfo>{};
  return TexInfo::Parse(entries);
}

void FullManifest::SetTexInfos(const std::vector<TexInfo>& images) {
  imageString_ = "I:" + TexInfo::ToString(images);
}

}  // namespace TorvikHot::AssetsRes
