#pragma once
// A growable array of shared object references with direct slot access and lazy removal.
//
//   TorvikHot::CompactArray<Group> groups;      // capacity 4; doubles when full
//   groups.Set(6, group);                       // Count becomes 7, slots 0-5 stay empty
//   groups.SetNull(2);                          // one store; the hole stays until...
//   groups.Compact();                           // ...one pass closes every hole, order kept
//   groups.Foreach([](const auto& g, int i) { ... });   // empty slots arrive as null
//
// Slots hold std::shared_ptr<T>; an empty slot is a null pointer. Slots at Count and above are
// always empty. Value comparisons (Contains, IndexOf, Remove) use T's operator== and never match
// an empty slot; the Strict forms compare identity. Get, Set and SetNull take any slot below
// Capacity and Insert any index up to Count; other indexes throw std::out_of_range. Nothing
// allocates except growth, Resize and ToArray; the walks take the handler by reference.
#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace TorvikHot {

template <class T>
class CompactArray {
 public:
  using Ref = std::shared_ptr<T>;
  using IterationHandler = std::function<void(const Ref&)>;
  using IterationHandler2 = std::function<void(const Ref&, std::int32_t)>;
  using IterationBreakHandler = std::function<bool(const Ref&)>;
  using IterationBreakHandler2 = std::function<bool(const Ref&, std::int32_t)>;

  CompactArray() : CompactArray(4) {}
  explicit CompactArray(std::int32_t capacity) {
    if (capacity < 1) throw std::out_of_range("a compact array needs a capacity of at least 1");
    items_.resize(static_cast<std::size_t>(capacity));
    capacity_ = capacity;
  }

  std::int32_t Count() const { return count_; }
  std::int32_t Capacity() const { return capacity_; }
  bool IsEmpty() const { return count_ == 0; }
  bool IsFull() const { return count_ == capacity_; }
  Ref First() const { return count_ <= 0 ? Ref{} : items_[0]; }
  Ref Last() const { return count_ < 1 ? Ref{} : items_[static_cast<std::size_t>(count_ - 1)]; }

  const Ref& Get(std::int32_t index) const { return items_[Slot(index)]; }
  const Ref& operator[](std::int32_t index) const { return Get(index); }
  void Set(std::int32_t index, Ref item) {
    items_[Slot(index)] = std::move(item);
    if (index >= count_) count_ = index + 1;
  }
  void Set(const CompactArray& other) {
    if (&other == this) return;
    Clear();
    for (std::int32_t i = 0; i < other.count_; ++i) Add(other.items_[static_cast<std::size_t>(i)]);
  }

  void Add(Ref item) {
    GrowWhenFull();
    items_[static_cast<std::size_t>(count_++)] = std::move(item);
  }
  void AddFirst(Ref item) { Insert(0, std::move(item)); }
  void Insert(std::int32_t index, Ref item) {
    if (index < 0 || index > count_)
      throw std::out_of_range("insert index " + std::to_string(index) + " past the count");
    GrowWhenFull();
    ++count_;
    for (std::int32_t i = count_ - 1; i > index; --i)
      items_[static_cast<std::size_t>(i)] = std::move(items_[static_cast<std::size_t>(i - 1)]);
    items_[static_cast<std::size_t>(index)] = std::move(item);
  }
  void AddRange(const std::vector<Ref>* sequence) {
    if (sequence == nullptr) return;
    for (const Ref& item : *sequence) Add(item);
  }
  void AddRange(const std::vector<Ref>& sequence) { AddRange(&sequence); }

  void SetNull(std::int32_t index) {
    items_[Slot(index)].reset();
    needCompact_ = true;
  }
  // Closes the holes left by SetNull in one pass; false when there were none to close.
  bool Compact() {
    if (!needCompact_) return false;
    std::int32_t holes = 0;
    for (std::int32_t j = 0; j < count_; ++j) {
      Ref& slot = items_[static_cast<std::size_t>(j)];
      if (!slot) ++holes;
      else if (holes > 0)
        items_[static_cast<std::size_t>(j - holes)] = std::move(slot);  // leaves slot j empty
    }
    count_ -= holes;
    needCompact_ = false;
    return true;
  }
  void Clear() {
    for (std::int32_t i = 0; i < count_; ++i) items_[static_cast<std::size_t>(i)].reset();
    count_ = 0;
  }

  bool Contains(const T& x) const { return IndexOf(x) >= 0; }
  std::int32_t IndexOf(const T& x) const {
    for (std::int32_t i = 0; i < count_; ++i)
      if (Equal(i, x)) return i;
    return -1;
  }
  std::int32_t LastIndexOf(const T& x) const {
    for (std::int32_t i = count_ - 1; i >= 0; --i)
      if (Equal(i, x)) return i;
    return -1;
  }
  bool ContainsStrict(const T* x) const { return IndexOfStrict(x) >= 0; }
  std::int32_t IndexOfStrict(const T* x) const {
    for (std::int32_t i = 0; i < count_; ++i)
      if (items_[static_cast<std::size_t>(i)].get() == x) return i;
    return -1;
  }
  // The first item that is a U (or derives from it).
  template <class U>
  std::shared_ptr<U> TryGet() const {
    for (std::int32_t i = 0; i < count_; ++i)
      if (auto found = std::dynamic_pointer_cast<U>(items_[static_cast<std::size_t>(i)])) return found;
    return {};
  }

  bool Remove(const T& x) {
    const std::int32_t index = IndexOf(x);
    if (index < 0) return false;
    SetNull(index);
    Compact();
    return true;
  }
  void RemoveAt(std::int32_t index) {
    if (index < 0 || index >= count_) return;
    SetNull(index);
    Compact();
  }
  Ref RemoveLast() {
    if (count_ <= 0) return {};
    return std::move(items_[static_cast<std::size_t>(--count_)]);
  }

  void Resize(std::int32_t capacity) {
    if (capacity == capacity_) return;
    if (capacity < 1) throw std::out_of_range("a compact array needs a capacity of at least 1");
    if (capacity < count_) count_ = capacity;
    std::vector<Ref> items(static_cast<std::size_t>(capacity));
    std::move(items_.begin(), items_.begin() + count_, items.begin());
    items_ = std::move(items);
    capacity_ = capacity;
  }
  std::vector<Ref> ToArray() const { return std::vector<Ref>(items_.begin(), items_.begin() + count_); }

  // Sorts the used slots with a comparer that returns <0, 0 or >0 (not a stable sort).
  template <class Comparer>
  void Sort(Comparer&& compare) {
    std::sort(items_.begin(), items_.begin() + count_,
              [&](const Ref& a, const Ref& b) { return compare(a, b) < 0; });
  }

  // Forward walks re-read Count before each step (an item added by the handler is visited);
  // reverse walks read it once. The handler takes (item) or (item, slot index).
  template <class Handler>
  void Foreach(Handler&& handler) const {
    for (std::int32_t i = 0; i < count_; ++i) Call(handler, i);
  }
  template <class Handler>
  void ForeachBreak(Handler&& handler) const {
    for (std::int32_t i = 0; i < count_; ++i)
      if (Call(handler, i)) return;
  }
  template <class Handler>
  void ForeachReverse(Handler&& handler) const {
    for (std::int32_t i = count_ - 1; i >= 0; --i) Call(handler, i);
  }
  template <class Handler>
  void ForeachBreakReverse(Handler&& handler) const {
    for (std::int32_t i = count_ - 1; i >= 0; --i)
      if (Call(handler, i)) return;
  }

 private:
  std::vector<Ref> items_;
  std::int32_t capacity_ = 0;
  std::int32_t count_ = 0;
  bool needCompact_ = false;

  std::size_t Slot(std::int32_t index) const {
    if (index < 0 || index >= capacity_)
      throw std::out_of_range("slot " + std::to_string(index) + " outside the capacity " +
                              std::to_string(capacity_));
    return static_cast<std::size_t>(index);
  }
  void GrowWhenFull() {
    if (count_ >= capacity_) Resize(capacity_ * 2);
  }
  bool Equal(std::int32_t i, const T& x) const {
    const Ref& item = items_[static_cast<std::size_t>(i)];
    return item && *item == x;
  }
  // A copy of the slot goes to the handler, so a handler that changes the array never holds a
  // reference into storage that a growth moved.
  template <class Handler>
  auto Call(Handler& handler, std::int32_t i) const {
    Ref item = items_[static_cast<std::size_t>(i)];
    if constexpr (std::is_invocable_v<Handler&, const Ref&, std::int32_t>) return handler(item, i);
    else return handler(item);
  }
};

}  // namespace TorvikHot
