#pragma once
// A map with exact (case-sensitive) text keys that iterates in the order keys were first added;
// storing under an existing key keeps its place. Entries live in a list so that erasing one is
// constant time and leaves every other entry (and pointers to it) where it was.
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace TorvikHot::AssetsRes {

template <class V>
class OrderedMap {
 public:
  using Entry = std::pair<std::string, V>;

  OrderedMap() = default;
  OrderedMap(const OrderedMap& other) { *this = other; }
  OrderedMap(OrderedMap&&) = default;
  OrderedMap& operator=(const OrderedMap& other) {
    if (this == &other) return *this;
    entries_ = other.entries_;
    Reindex();
    return *this;
  }
  OrderedMap& operator=(OrderedMap&&) = default;

  void Set(std::string key, V value) {
    auto found = places_.find(key);
    if (found != places_.end()) {
      found->second->second = std::move(value);
      return;
    }
    entries_.emplace_back(std::move(key), std::move(value));
    auto last = std::prev(entries_.end());
    places_.emplace(last->first, last);
  }
  const V* Find(const std::string& key) const {
    auto found = places_.find(key);
    return found == places_.end() ? nullptr : &found->second->second;
  }
  bool Erase(const std::string& key) {
    auto found = places_.find(key);
    if (found == places_.end()) return false;
    auto entry = found->second;
    places_.erase(found);  // before the entry: the key view points into it
    entries_.erase(entry);
    return true;
  }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.cbegin(); }
  auto end() const { return entries_.cend(); }

 private:
  using Place = typename std::list<Entry>::iterator;

  void Reindex() {
    places_.clear();
    places_.reserve(entries_.size());
    for (auto it = entries_.begin(); it != entries_.end(); ++it) places_.emplace(it->first, it);
  }

  std::list<Entry> entries_;
  std::unordered_map<std::string_view, Place> places_;  // keys view the entries' own keys
};

}  // namespace TorvikHot::AssetsRes
