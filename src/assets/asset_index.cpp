#include "assets/asset_index.h"

#include <algorithm>
#include <cstring>

#include "assets/byte_scan.h"
#include "assets/catalogue_text.h"
#include "core/logger.h"
#include "platform/core/log.h"

namespace TorvikHot::AssetsRes {
namespace {

// Hash of the key's stem (up to its last "."), eight bytes at a time; setting bit 5 of every
// byte folds ASCII letter case (and merges a few punctuation pairs, which only costs a compare).
constexpr std::uint64_t kFold = 0x2020202020202020ull;

struct StemHasher {
  std::uint64_t h;
  explicit StemHasher(std::size_t size) : h(0x9E3779B97F4A7C15ull ^ size) {}
  void Mix(std::uint64_t word) {
    h = (h ^ (word | kFold)) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  std::uint32_t Finish() const { return static_cast<std::uint32_t>((h * 0xC4CEB9FE1A85EC53ull) >> 32); }
};

// The bytes [0, n) of p as a little-endian word, n below eight.
std::uint64_t LoadShort(const char* p, std::size_t n) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < n; ++i)
    word |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  return word;
}

// Whole words, then the bytes left over: from a load of the last eight bytes shifted so only
// the ones not yet mixed remain (fixed-size loads avoid a store-forwarding stall), or byte by
// byte for a text shorter than a word. The asset scan below walks the same words.
std::uint32_t StemHash(std::string_view stem) {
  StemHasher hasher(stem.size());
  const char* p = stem.data();
  const std::size_t n = stem.size();
  std::size_t at = 0;
  for (; at + 8 <= n; at += 8) hasher.Mix(ByteScan::Load(p + at));
  if (std::size_t rest = n - at; rest > 0)
    hasher.Mix(n >= 8 ? ByteScan::Load(p + n - 8) >> (8 * (8 - rest)) : LoadShort(p, rest));
  return hasher.Finish();
}

std::string_view StemOfKey(std::string_view key) {
  std::size_t dot = key.rfind('.');
  return dot == std::string_view::npos ? key : key.substr(0, dot);
}

std::string_view FilePart(std::string_view asset) {
  std::size_t slash = asset.rfind('/');
  return slash == std::string_view::npos ? asset : asset.substr(slash + 1);
}

// StemHash of the key file + postfix, joining the two only when the postfix is not a plain
// extension.
std::uint32_t KeyHash(std::string_view file, std::string_view postfix) {
  if (postfix.empty()) return StemHash(StemOfKey(file));
  if (postfix.rfind('.') == 0) return StemHash(file);  // the key's last "." is the postfix's own
  std::string key(file);
  key += postfix;
  return StemHash(StemOfKey(key));
}

bool HasUnsafeChar(std::string_view text) {
  for (char c : text)
    if (c == '/' || c == '\\' || c == '\0') return true;
  return false;
}

// One pass over an asset entry: the place of its last "/" (npos when none), whether it holds a
// "\\" or a NUL, and StemHash of the whole entry (the key hash when it has no "/" and the
// record's postfix is an extension).
std::size_t ScanEntry(std::string_view asset, bool& bad, std::uint32_t& wholeHash) {
  using namespace ByteScan;
  constexpr std::uint64_t kSlash = Broadcast('/');
  constexpr std::uint64_t kBackslash = Broadcast('\\');
  std::size_t slash = std::string_view::npos;
  std::uint64_t refused = 0;
  const char* p = asset.data();
  const std::size_t n = asset.size();
  StemHasher hasher(n);
  auto scan = [&](std::size_t at, std::uint64_t word) {
    refused |= Matches(word, kBackslash) | ZeroBytes(word);
    if (std::uint64_t hits = Matches(word, kSlash)) slash = at + LastByte(hits);
  };
  std::size_t at = 0;
  for (; at + 8 <= n; at += 8) {
    std::uint64_t word = Load(p + at);
    scan(at, word);
    hasher.Mix(word);
  }
  if (std::size_t rest = n - at; rest > 0) {
    if (n >= 8) {
      std::uint64_t word = Load(p + n - 8);
      scan(n - 8, word);  // bytes already seen are seen again, which changes nothing
      hasher.Mix(word >> (8 * (8 - rest)));
    } else {
      std::uint64_t word = LoadShort(p, rest);
      // Zero padding is no NUL of the text: only the text's own bytes count.
      refused |= (Matches(word, kBackslash) | ZeroBytes(word)) & ((1ull << (8 * rest)) - 1);
      if (std::uint64_t hits = Matches(word, kSlash) & ((1ull << (8 * rest)) - 1)) slash = LastByte(hits);
      hasher.Mix(word);
    }
  }
  bad = refused != 0;
  wholeHash = hasher.Finish();
  return slash;
}

// The entry's file part (after the last "/") and whether file + postfix is a safe file name.
// `postfixSafe` says the postfix holds no separator or NUL.
bool ScanKey(std::string_view asset, std::string_view postfix, bool postfixSafe, bool postfixIsExtension,
             std::string_view& file, std::uint32_t& hash) {
  bool bad = false;
  std::size_t slash = ScanEntry(asset, bad, hash);
  file = slash == std::string_view::npos ? asset : asset.substr(slash + 1);
  if (bad || !postfixSafe) return false;
  if (slash != std::string_view::npos || !postfixIsExtension) hash = KeyHash(file, postfix);
  std::size_t length = file.size() + postfix.size();
  if (length > 2) return true;
  if (length == 0) return false;
  bool dotsOnly = file.find_first_not_of('.') == std::string_view::npos &&
                  postfix.find_first_not_of('.') == std::string_view::npos;
  return !dotsOnly;
}

}  // namespace

bool AssetIndex::KeyOf(const Entry& e, std::string_view& file, std::string_view& postfix) const {
  const AB& ab = *records_[e.record];
  if (e.asset >= ab.assets.size()) return false;
  file = FilePart(ab.assets[e.asset]);
  postfix = ab.postfix ? std::string_view(*ab.postfix) : std::string_view();
  return true;
}

bool AssetIndex::Matches(const Entry& e, std::string_view key) const {
  std::string_view file, postfix;
  if (!KeyOf(e, file, postfix)) return false;
  if (key.size() != file.size() + postfix.size()) return false;
  return EqualsIgnoreCase(key.substr(0, file.size()), file) &&
         EqualsIgnoreCase(key.substr(file.size()), postfix);
}

inline void AssetIndex::Insert(std::uint32_t hash, Entry entry) {
  std::uint64_t at = Home(hash);
  for (; slots_[at].entry != 0; at = Next(at))
    if (slots_[at].hash == hash && IsDuplicate(entries_[slots_[at].entry - 1], entry)) return;
  entries_.push_back(entry);
  slots_[at] = Slot{hash, static_cast<std::uint32_t>(entries_.size())};
}

AssetIndex::AssetIndex(const std::vector<ABPtr>& records) : records_(records) {
  std::size_t total = 0;
  for (const auto& ab : records_) total += ab->assets.size();
  // Load two thirds; the table is sized for it, not rounded up to a power of two, so a key's
  // home slot is its hash scaled to the table.
  capacity_ = std::max<std::uint64_t>(16, total + total / 2 + 1);
  slots_.resize(capacity_);
  entries_.reserve(total);
  // One pass in record order. Each key's slot is fetched when the key is hashed and filled
  // kAhead keys later, so the table's cache misses overlap; keys still go in in order.
  constexpr std::size_t kAhead = 16;
  struct Pending {
    std::uint32_t hash;
    Entry entry;
  };
  Pending ring[kAhead];
  std::size_t queued = 0;
  for (std::uint32_t r = 0; r < records_.size(); ++r) {
    const AB& ab = *records_[r];
    std::string_view postfix = ab.postfix ? std::string_view(*ab.postfix) : std::string_view();
    bool postfixSafe = !HasUnsafeChar(postfix);
    bool postfixIsExtension = !postfix.empty() && postfix.rfind('.') == 0;
    const NameList& assets = ab.assets;
    const auto count = static_cast<std::uint32_t>(ab.assets.size());
    for (std::uint32_t a = 0; a < count; ++a) {
      std::string_view file;
      std::uint32_t hash;
      if (!ScanKey(assets[a], postfix, postfixSafe, postfixIsExtension, file, hash)) {
        engine::Debug::LogError("Refused asset name \"" + std::string(file) + std::string(postfix) +
                                "\" in bundle " + ab.bundle);
        continue;
      }
      __builtin_prefetch(&slots_[Home(hash)], 1);
      Pending& place = ring[queued % kAhead];
      if (queued >= kAhead) Insert(place.hash, place.entry);
      place = Pending{hash, Entry{r, a}};
      ++queued;
    }
  }
  for (std::size_t i = queued > kAhead ? queued - kAhead : 0; i < queued; ++i)
    Insert(ring[i % kAhead].hash, ring[i % kAhead].entry);
}

// Out of line: taken only on a full hash match, which is all but always a real duplicate.
bool AssetIndex::IsDuplicate(const Entry& first, const Entry& entry) const {
  const AB& ab = *records_[entry.record];
  std::string key(FilePart(ab.assets[entry.asset]));
  key += ab.postfix.value_or("");
  if (!Matches(first, key)) return false;
  Logger::LogError("FullManifest has dup " + key + ". The bundles: " + records_[first.record]->bundle +
                   " and " + ab.bundle);
  return true;
}

std::shared_ptr<const AB::ABIndexer> AssetIndex::Find(std::string_view key) const {
  std::uint32_t hash = StemHash(StemOfKey(key));
  for (std::uint64_t at = Home(hash); slots_[at].entry != 0; at = Next(at)) {
    const Slot& slot = slots_[at];
    if (slot.hash != hash) continue;
    const Entry& e = entries_[slot.entry - 1];
    if (Matches(e, key))
      return std::make_shared<AB::ABIndexer>(records_[e.record]->assets[e.asset], records_[e.record]);
  }
  return nullptr;
}

}  // namespace TorvikHot::AssetsRes
