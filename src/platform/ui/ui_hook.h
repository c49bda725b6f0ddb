#pragma once
// A global UI notice that code may add handlers to or replace wholesale (the guide takes over
// clicks this way). Handlers run in the order added; one may remove itself while running.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UIHook {
 public:
  using Handler = std::function<void(Args...)>;

  std::uint64_t Add(Handler h) {
    handlers_.emplace_back(++nextId_, std::move(h));
    return nextId_;
  }
  void Remove(std::uint64_t id) {
    std::erase_if(handlers_, [id](const auto& e) { return e.first == id; });
  }
  // Drops every handler and installs this one (an empty handler just clears).
  std::uint64_t Set(Handler h) {
    handlers_.clear();
    return h ? Add(std::move(h)) : 0;
  }
  void Clear() { handlers_.clear(); }
  bool empty() const { return handlers_.empty(); }
  void Invoke(Args... args) const {
    auto snapshot = handlers_;
    for (const auto& [id, h] : snapshot) h(args...);
  }

 private:
  std::vector<std::pair<std::uint64_t, Handler>> handlers_;
  std::uint64_t nextId_ = 0;
};

}  // namespace engine
