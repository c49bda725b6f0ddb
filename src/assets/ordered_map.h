#pragma once
// A map with exact (case-sensitive) text keys that iterates in the order keys were first added;
// storing under an existing key keeps its place.
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace TorvikHot::AssetsRes {

template <class V>
class OrderedMap {
 public:
  using Entry = std::pair<std::string, V>;

  void Set(std::string key, V value) {
    auto found = places_.find(key);
    if (found != places_.end()) {
      entries_[found->second].second = std::move(value);
      return;
    }
    places_.emplace(key, entries_.size());
    entries_.emplace_back(std::move(key), std::move(value));
  }
  const V* Find(const std::string& key) const {
    auto found = places_.find(key);
    return found == places_.end() ? nullptr : &entries_[found->second].second;
  }
  bool Erase(const std::string& key) {
    auto found = places_.find(key);
    if (found == places_.end()) return false;
    std::size_t at = found->second;
    places_.erase(found);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    for (auto& [k, place] : places_)
      if (place > at) --place;
    return true;
  }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> places_;
};

}  // namespace TorvikHot::AssetsRes
