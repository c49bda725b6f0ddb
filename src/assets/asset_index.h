#pragma once
// The asset index of a full catalogue: asset key (file name with extension) -> the record that
// holds it, looked up without regard to case. Built in one pass without a string per asset:
// slots of an open-addressing table refer to (record, asset) pairs, and a lookup makes its
// AB::ABIndexer on demand. A record changed after the build makes its stale slots miss, never
// read out of range.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "assets/ab.h"

namespace TorvikHot::AssetsRes {

class AssetIndex {
 public:
  // Indexes every asset of the records in order; a key already taken keeps its first entry and
  // logs the clash, a key that is not a safe file name is left out with an error line.
  explicit AssetIndex(const std::vector<ABPtr>& records);

  std::shared_ptr<const AB::ABIndexer> Find(std::string_view key) const;

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t entry = 0;  // 1 + place in entries_; 0 marks an empty slot
  };
  struct Entry {
    std::uint32_t record;
    std::uint32_t asset;
  };
  // Key of an entry as two parts: the file name after the last "/" and the record's postfix.
  bool KeyOf(const Entry& e, std::string_view& file, std::string_view& postfix) const;
  bool Matches(const Entry& e, std::string_view key) const;
  // Adds the entry under its key hash unless an earlier entry has the same key (logged).
  void Insert(std::uint32_t hash, Entry entry);
  // Whether `entry` has the key of the earlier `first` (then logged as a duplicate).
  [[gnu::noinline, gnu::cold]] bool IsDuplicate(const Entry& first, const Entry& entry) const;

  std::vector<ABPtr> records_;
  std::vector<Entry> entries_;
  std::vector<Slot> slots_;
  std::uint64_t Home(std::uint32_t hash) const { return (hash * capacity_) >> 32; }
  std::uint64_t Next(std::uint64_t at) const { return at + 1 == capacity_ ? 0 : at + 1; }

  std::uint64_t capacity_ = 0;
};

}  // namespace TorvikHot::AssetsRes
