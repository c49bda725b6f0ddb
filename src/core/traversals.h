#pragma once
// Generic walks over lists and dictionaries with an action, and firing of action lists.
// Lists are plain index loops with fixed rules for a list that changes during the walk:
// a forward walk re-reads the length before every step (appended elements are visited), a
// reverse walk reads it once (an action may remove the element it was given). Each element is
// handed over as a copy taken before the call, so an action that grows, shrinks or clears the
// list (or removes itself from an action list) never sees a dangling reference.
#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

// An indexable list (not a dictionary).
template <class L>
concept TraversalList = requires(L& l, std::size_t i) {
  l[i];
  l.size();
}
&&!requires { typename L::key_type; };

class Traversals {
 public:
  // Calls the action with each element, or with (index, element) when it takes two arguments.
  template <TraversalList List, class Action>
  static void Traversal(List* list, const Action& action, bool reverse = false) {
    if (!Present(action)) return;
    RequireList(list);
    if (reverse) {
      for (std::int64_t i = static_cast<std::int64_t>(list->size()) - 1; i >= 0; --i) {
        // An earlier action may have removed several elements.
        if (static_cast<std::size_t>(i) >= list->size()) continue;
        Call(action, static_cast<std::int32_t>(i), (*list)[static_cast<std::size_t>(i)]);
      }
    } else {
      for (std::size_t i = 0; i < list->size(); ++i) Call(action, static_cast<std::int32_t>(i), (*list)[i]);
    }
  }
  template <TraversalList List, class Action>
  static void Traversal(List& list, const Action& action, bool reverse = false) {
    Traversal(&list, action, reverse);
  }

  // Calls the action with each key and its value. The keys are copied first (in the map's own
  // order) and sorted when a comparison (negative, zero or positive) is given; each value is read
  // from the map when its key comes up, and keys removed meanwhile are passed over.
  template <class Map, class Action>
  static void Traversal(
      Map* map, const Action& action,
      const std::function<int(const typename Map::key_type&, const typename Map::key_type&)>& compare,
      bool reverse = false) {
    if (!Present(action)) return;
    RequireList(map);
    std::vector<typename Map::key_type> keys;
    keys.reserve(map->size());
    for (const auto& entry : *map) keys.push_back(entry.first);
    if (compare) {
      std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) { return compare(a, b) < 0; });
    }
    auto visit = [&](const typename Map::key_type& key) {
      auto found = map->find(key);
      if (found == map->end()) return;
      auto value = found->second;
      action(key, value);
    };
    if (reverse) {
      for (auto it = keys.rbegin(); it != keys.rend(); ++it) visit(*it);
    } else {
      for (const auto& key : keys) visit(key);
    }
  }
  template <class Map, class Action>
  static void Traversal(
      Map& map, const Action& action,
      const std::function<int(const typename Map::key_type&, const typename Map::key_type&)>& compare,
      bool reverse = false) {
    Traversal(&map, action, compare, reverse);
  }

  // Calls each action of the list (forward walk).
  template <class Fn>
  static void Invoke(std::vector<Fn>* actionList) {
    if (!actionList) return;
    for (std::size_t i = 0; i < actionList->size(); ++i) {
      Fn action = (*actionList)[i];
      RequireAction(action);
      action();
    }
  }
  template <class Fn>
  static void Invoke(std::vector<Fn>& actionList) {
    Invoke(&actionList);
  }

  // Calls each action of the list with the datum (forward walk).
  template <class Fn, class T>
  requires std::invocable<Fn&, T&>
  static void Invoke(std::vector<Fn>* actionList, T datum) {
    if (!actionList) return;
    for (std::size_t i = 0; i < actionList->size(); ++i) {
      Fn action = (*actionList)[i];
      RequireAction(action);
      action(datum);
    }
  }
  template <class Fn, class T>
  requires std::invocable<Fn&, T&>
  static void Invoke(std::vector<Fn>& actionList, T datum) { Invoke(&actionList, std::move(datum)); }

  // Calls the action with each element of the list (forward walk).
  template <class Action, class List>
  requires(!std::invocable<Action&> &&
           requires(List & l) { l.size(); }) static void Invoke(const Action& action, List* data) {
    if (!Present(action)) return;
    RequireList(data);
    for (std::size_t i = 0; i < data->size(); ++i) {
      auto element = (*data)[i];
      action(element);
    }
  }
  template <class Action, class List>
  requires(!std::invocable<Action&> &&
           requires(List & l) { l.size(); }) static void Invoke(const Action& action, List& data) {
    Invoke(action, &data);
  }

 private:
  template <class F>
  static bool Present(const F& f) {
    if constexpr (std::is_pointer_v<F> || requires { f == nullptr; }) {
      return !(f == nullptr);
    } else {
      return true;
    }
  }
  template <class F>
  static void RequireAction(const F& f) {
    if (!Present(f)) throw std::invalid_argument("Traversals: missing action in an action list");
  }
  template <class L>
  static void RequireList(const L* list) {
    if (!list) throw std::invalid_argument("Traversals: missing list for a present action");
  }
  template <class Action, class T>
  static void Call(const Action& action, std::int32_t index, const T& element) {
    T copy = element;
    if constexpr (std::invocable<const Action&, std::int32_t, T&>) {
      action(index, copy);
    } else {
      action(copy);
    }
  }
};
