#pragma once
// The callback list of the frame schedulers (the sequential updater, the march update hub, the
// crowd tick, the mesh-player manager): (object, operation) callbacks that are registered at most
// once, walked front to back once per step.
//
//   CallbackList<float> update(48);
//   update.Add(TorvikHot::Callback<float>::Bind(this, &Sprite::Step));   // moves an equal one to the end
//   update.Walk(dt);
//   update.Remove(TorvikHot::Callback<float>::Bind(this, &Sprite::Step));
//
// Callbacks change the lists they are walked from (a sprite unregisters when it is destroyed by
// an earlier callback, a new one registers from inside its creator's step), so the walk has
// fixed rules for a list that changes under it, where a plain index loop would skip or repeat:
//   - a callback removed mid-walk does not make the one after it miss its turn;
//   - a callback appended mid-walk runs in the same walk;
//   - no callback runs twice in one walk, also when it re-registers (moving to the end) after its
//     turn, or is removed and added again;
//   - a callback that throws is logged and the walk goes on, so one failing step does not starve
//     the rest of the list.
// Every entry carries the serial number of its registration; registration only ever appends, so
// serials rise along the list, and the walk's place is "the first entry with a serial above the
// last one called". A frame step allocates nothing unless callbacks are removed during it.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "core/callbacks.h"
#include "core/logger.h"

template <class... Args>
class CallbackList {
 public:
  using Fn = TorvikHot::Callback<Args...>;

  explicit CallbackList(std::size_t capacity = 0) { entries_.reserve(capacity); }

  // Removes an equal callback, then appends this one. An empty callback is not listed.
  void Add(const Fn& callback) {
    if (callback.empty()) return;
    const std::uint64_t calledIn = Take(callback);
    entries_.push_back({callback, ++serial_, calledIn});
  }
  // Removes the first equal callback; nothing when there is none.
  void Remove(const Fn& callback) { Take(callback); }
  void Clear() {
    for (const Entry& e : entries_) Retire(e);
    entries_.clear();
  }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  bool Contains(const Fn& callback) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.callback == callback; });
  }
  // The callbacks in walking order (tests, diagnostics).
  std::vector<Fn> callbacks() const {
    std::vector<Fn> out;
    out.reserve(entries_.size());
    for (const Entry& e : entries_) out.push_back(e.callback);
    return out;
  }

  // Calls every callback once with the arguments, by the rules above. A walk started from inside
  // a callback of this list (a nested walk) is refused with a warning: it would call callbacks of
  // the outer walk a second time.
  void Walk(Args... args) {
    if (walk_ != 0) {
      Logger::LogWarning("CallbackList: a walk of a list that is being walked is ignored");
      return;
    }
    walk_ = ++walks_;
    retired_.clear();
    std::uint64_t last = 0;
    std::size_t at = 0;  // where the entry with serial `last` was, when it is still there
    for (;;) {
      // While nothing before it changed, the last entry called is still at `at` and the next one
      // follows it; otherwise the place is searched for again.
      std::size_t index;
      if (last != 0 && at < entries_.size() && entries_[at].serial == last) {
        index = at + 1;
      } else {
        index = static_cast<std::size_t>(
            std::upper_bound(entries_.begin(), entries_.end(), last,
                             [](std::uint64_t s, const Entry& e) { return s < e.serial; }) -
            entries_.begin());
      }
      if (index >= entries_.size()) break;
      Entry& next = entries_[index];
      last = next.serial;
      at = index;
      if (next.calledIn == walk_) continue;
      next.calledIn = walk_;
      // The entry may go away during the call (removed, moved to the end, the list grown). Its
      // chain stays alive all the same, with no count taken here: an entry that had its turn in
      // this walk is retired, not dropped, when it leaves (see Retire), and the call reads only
      // the chain, never the entry again.
      try {
        next.callback.InvokeHeld(args...);
      } catch (const std::exception& e) {
        Logger::LogException(e);
      } catch (...) {
        Logger::LogException("CallbackList: a callback threw a non-standard exception");
      }
    }
    walk_ = 0;
    retired_.clear();
  }

 private:
  struct Entry {
    Fn callback;
    std::uint64_t serial;
    std::uint64_t calledIn;  // the walk that called it last
  };

  // Removes the first equal entry; returns the walk that last called it (or, when it is not
  // listed, that called an equal one removed earlier in the running walk), 0 for none.
  std::uint64_t Take(const Fn& callback) {
    auto found = std::find_if(entries_.begin(), entries_.end(),
                              [&](const Entry& e) { return e.callback == callback; });
    if (found != entries_.end()) {
      const std::uint64_t calledIn = found->calledIn;
      Retire(*found);
      entries_.erase(found);
      return calledIn;
    }
    if (walk_ != 0) {
      for (const Fn& r : retired_)
        if (r == callback) return walk_;
    }
    return 0;
  }
  // Remembers, for the rest of the running walk, a callback that already had its turn.
  void Retire(const Entry& e) {
    if (walk_ != 0 && e.calledIn == walk_) retired_.push_back(e.callback);
  }

  std::vector<Entry> entries_;
  std::vector<Fn> retired_;
  std::uint64_t serial_ = 0;
  std::uint64_t walks_ = 0;
  std::uint64_t walk_ = 0;  // the running walk, 0 when none
};
