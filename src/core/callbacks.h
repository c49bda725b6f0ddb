#pragma once
// The callback family every asynchronous result is delivered through. A callback is empty or a
// chain of handlers, invoked in the order added; invoking an empty one does nothing. Copies are
// snapshots of the chain (the chain is immutable and shared, so copying a callback
// allocates nothing). Two handlers are equal when they call the same function on the same
// object, so removing what was added works for functions, bound methods and script functions
// (one handler per script function, see callbacks_lua.h); each lambda is a handler of its own.
//
//   TorvikHot::Callback<std::string> done;            // Callback<> takes no argument
//   done += TorvikHot::Callback<std::string>::Bind(this, &Panel::OnDone);
//   done += &LogResult;
//   if (done) done("ok");
//   done -= &LogResult;                               // takes out its last occurrence
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/tasks/task.h"

namespace engine {
class Object;
}

namespace TorvikHot {

template <class Signature>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
 public:
  struct Handler {
    std::function<R(Args...)> call;
    const void* target = nullptr;  // the bound object, or what identifies a script function
    std::string function;          // the function's identity bytes
    bool operator==(const Handler& o) const { return target == o.target && function == o.function; }
  };

  Delegate() = default;
  Delegate(std::nullptr_t) {}
  // A free function.
  Delegate(R (*fn)(Args...)) {  // NOLINT: converts like a function pointer
    if (fn != nullptr) chain_ = Single({fn, nullptr, Bytes(fn)});
  }
  // A method bound to an object.
  template <class O>
  static Delegate Bind(O* object, R (O::*method)(Args...)) {
    Delegate d;
    d.chain_ =
        Single({[object, method](Args... a) -> R { return (object->*method)(std::forward<Args>(a)...); },
                object, Bytes(method)});
    return d;
  }
  // Any callable; a handler of its own, equal only to copies of this delegate.
  static Delegate FromFunction(std::function<R(Args...)> fn) {
    Delegate d;
    if (fn) d.chain_ = Single({std::move(fn), nullptr, "fn#" + std::to_string(NextId())});
    return d;
  }
  // A handler with an identity given by the caller (script adapters).
  static Delegate FromHandler(Handler handler) {
    Delegate d;
    if (handler.call) d.chain_ = Single(std::move(handler));
    return d;
  }

  bool empty() const { return chain_ == nullptr; }
  explicit operator bool() const { return chain_ != nullptr; }
  std::size_t size() const { return chain_ ? chain_->size() : 0; }
  const std::vector<Handler>& handlers() const { return chain_ ? *chain_ : NoHandlers(); }

  // Appends the other chain.
  Delegate& operator+=(const Delegate& other) {
    if (!other.chain_) return *this;
    if (!chain_) {
      chain_ = other.chain_;  // shares the other's immutable chain
      return *this;
    }
    auto joined = std::make_shared<std::vector<Handler>>();
    joined->reserve(chain_->size() + other.chain_->size());
    joined->insert(joined->end(), chain_->begin(), chain_->end());
    joined->insert(joined->end(), other.chain_->begin(), other.chain_->end());
    chain_ = std::move(joined);
    return *this;
  }
  // Takes out the last occurrence of the other chain (as a run of handlers); unchanged when it
  // does not occur.
  Delegate& operator-=(const Delegate& other) {
    const std::size_t n = other.size();
    if (n == 0 || n > size()) return *this;
    const std::vector<Handler>& mine = *chain_;
    const std::vector<Handler>& theirs = *other.chain_;
    for (std::size_t start = mine.size() - n + 1; start-- > 0;) {
      bool match = true;
      for (std::size_t i = 0; i < n && match; ++i) match = mine[start + i] == theirs[i];
      if (match) {
        if (n == mine.size()) {
          chain_.reset();
        } else {
          auto rest = std::make_shared<std::vector<Handler>>();
          rest->reserve(mine.size() - n);
          rest->insert(rest->end(), mine.begin(), mine.begin() + static_cast<std::ptrdiff_t>(start));
          rest->insert(rest->end(), mine.begin() + static_cast<std::ptrdiff_t>(start + n), mine.end());
          chain_ = std::move(rest);
        }
        break;
      }
    }
    return *this;
  }
  friend Delegate operator+(Delegate a, const Delegate& b) { return a += b; }
  friend Delegate operator-(Delegate a, const Delegate& b) { return a -= b; }
  bool operator==(const Delegate& o) const { return chain_ == o.chain_ || handlers() == o.handlers(); }

  // Calls every handler of a snapshot of the chain in order; the result is the last handler's
  // (a default value for an empty chain). The chain is immutable and shared by reference, so the
  // snapshot costs a reference count, not a copy: a handler that changes or destroys this
  // delegate changes nothing about the running call.
  R Invoke(Args... args) const {
    const std::shared_ptr<const std::vector<Handler>> snapshot = chain_;
    return CallAll(snapshot.get(), args...);
  }
  R operator()(Args... args) const { return Invoke(std::forward<Args>(args)...); }
  // Invoke for a caller that already holds its own copy of this delegate for the call (a frame
  // walk), so no second snapshot is taken.
  R InvokeHeld(Args... args) const { return CallAll(chain_.get(), args...); }

 private:
  using Chain = std::shared_ptr<const std::vector<Handler>>;

  static R CallAll(const std::vector<Handler>* chain, Args&... args) {
    if constexpr (std::is_void_v<R>) {
      if (chain == nullptr) return;
      for (const Handler& h : *chain) h.call(args...);
    } else {
      R result{};
      if (chain == nullptr) return result;
      for (const Handler& h : *chain) result = h.call(args...);
      return result;
    }
  }
  static Chain Single(Handler handler) {
    auto chain = std::make_shared<std::vector<Handler>>();
    chain->push_back(std::move(handler));
    return chain;
  }
  static const std::vector<Handler>& NoHandlers() {
    static const std::vector<Handler> none;
    return none;
  }
  template <class F>
  static std::string Bytes(const F& f) {
    std::string bytes(sizeof f, '\0');
    std::memcpy(bytes.data(), &f, sizeof f);
    return bytes;
  }
  static std::uint64_t NextId() {
    static std::atomic<std::uint64_t> next{0};
    return ++next;
  }
  // Never an empty vector: an empty delegate holds none, so empty() is a pointer test.
  Chain chain_;
};

// Callback<> (no argument), Callback<T>; Callback2<T1, T2>.
template <class... Args>
using Callback = Delegate<void(Args...)>;
template <class T1, class T2>
using Callback2 = Delegate<void(T1, T2)>;
using CallbackObj = Delegate<void(engine::Object*)>;
// A routine to be started as a frame task.
using EnumeratorDelegate = Delegate<engine::Task()>;

}  // namespace TorvikHot
