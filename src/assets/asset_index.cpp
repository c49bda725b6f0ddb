#include "assets/asset_index.h"

#include <cstring>

#include "assets/catalogue_text.h"
#include "core/logger.h"
#include "platform/core/log.h"

namespace TorvikHot::AssetsRes {
namespace {

// Hash of the key's stem (up to its last "."), eight bytes at a time; setting bit 5 of every
// byte folds ASCII letter case (and merges a few punctuation pairs, which only costs a compare).
std::uint32_t StemHash(std::string_view stem) {
  constexpr std::uint64_t kFold = 0x2020202020202020ull;
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ stem.size();
  auto mix = [&](std::uint64_t word) {
    h = (h ^ (word | kFold)) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  };
  const char* p = stem.data();
  std::size_t n = stem.size();
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    mix(word);
  }
  if (n > 0) {
    std::uint64_t word = 0;
    if (stem.size() >= 8) {
      // The last eight bytes, shifted so only the ones not yet mixed remain (fixed-size loads
      // avoid a store-forwarding stall).
      std::memcpy(&word, p + n - 8, 8);
      word >>= 8 * (8 - n);
    } else {
      for (std::size_t i = 0; i < n; ++i) word |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    }
    mix(word);
  }
  h *= 0xC4CEB9FE1A85EC53ull;
  return static_cast<std::uint32_t>(h >> 32);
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

// One pass over an asset entry: its file part (after the last "/") and whether file + postfix
// is a safe file name. `postfixSafe` says the postfix holds no separator or NUL.
bool ScanKey(std::string_view asset, std::string_view postfix, bool postfixSafe, std::string_view& file) {
  std::size_t start = 0;
  bool bad = false;
  for (std::size_t i = 0; i < asset.size(); ++i) {
    char c = asset[i];
    if (c == '/') start = i + 1;
    bad |= c == '\\' || c == '\0';
  }
  file = asset.substr(start);
  if (bad || !postfixSafe) return false;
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
  return EqualsIgnoreCase(key.substr(0, file.size()), file) && EqualsIgnoreCase(key.substr(file.size()), postfix);
}

AssetIndex::AssetIndex(const std::vector<ABPtr>& records) : records_(records) {
  std::size_t total = 0;
  for (const auto& ab : records_) total += ab->assets.size();
  std::size_t capacity = 16;
  while (capacity < total + total / 2) capacity *= 2;  // load at most two thirds
  slots_.resize(capacity);
  mask_ = capacity - 1;
  // First pass in record order: keys checked and hashed. Second pass: slots filled, with the
  // slot of a later key fetched ahead so the table's cache misses overlap.
  struct Pending {
    std::uint32_t hash;
    Entry entry;
  };
  std::vector<Pending> pending;
  pending.reserve(total);
  for (std::uint32_t r = 0; r < records_.size(); ++r) {
    const AB& ab = *records_[r];
    std::string_view postfix = ab.postfix ? std::string_view(*ab.postfix) : std::string_view();
    bool postfixSafe = !HasUnsafeChar(postfix);
    for (std::uint32_t a = 0; a < ab.assets.size(); ++a) {
      std::string_view file;
      if (!ScanKey(ab.assets[a], postfix, postfixSafe, file)) {
        engine::Debug::LogError("Refused asset name \"" + std::string(file) + std::string(postfix) + "\" in bundle " +
                                ab.bundle);
        continue;
      }
      pending.push_back(Pending{KeyHash(file, postfix), Entry{r, a}});
    }
  }
  entries_.reserve(pending.size());
  constexpr std::size_t kAhead = 48;
  std::string key;
  for (std::size_t i = 0; i < pending.size(); ++i) {
    if (i + kAhead < pending.size()) __builtin_prefetch(&slots_[pending[i + kAhead].hash & mask_], 1);
    const auto [hash, entry] = pending[i];
    std::uint64_t at = hash & mask_;
    bool clash = false;
    for (; slots_[at].entry != 0; at = (at + 1) & mask_) {
      const Slot& slot = slots_[at];
      if (slot.hash != hash) continue;
      const AB& ab = *records_[entry.record];
      key.assign(FilePart(ab.assets[entry.asset]));
      key += ab.postfix.value_or("");
      const Entry& first = entries_[slot.entry - 1];
      if (Matches(first, key)) {
        Logger::LogError("FullManifest has dup " + key + ". The bundles: " + records_[first.record]->bundle + " and " +
                         ab.bundle);
        clash = true;
        break;
      }
    }
    if (clash) continue;
    entries_.push_back(entry);
    slots_[at] = Slot{hash, static_cast<std::uint32_t>(entries_.size())};
  }
}

std::shared_ptr<const AB::ABIndexer> AssetIndex::Find(std::string_view key) const {
  std::uint32_t hash = StemHash(StemOfKey(key));
  for (std::uint64_t at = hash & mask_; slots_[at].entry != 0; at = (at + 1) & mask_) {
    const Slot& slot = slots_[at];
    if (slot.hash != hash) continue;
    const Entry& e = entries_[slot.entry - 1];
    if (Matches(e, key)) return std::make_shared<AB::ABIndexer>(records_[e.record]->assets[e.asset], records_[e.record]);
  }
  return nullptr;
}

}  // namespace TorvikHot::AssetsRes
