#pragma once
// Handles on script values kept alive through registry references. Each handle carries the
// generation of the state it came from: once that state is disposed every operation does
// nothing and releasing is harmless. Copies share one reference; Dispose releases it for all.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct lua_State;

namespace engine::lua {

struct StateCore;
struct LuaValue;

class LuaRef {
 public:
  LuaRef() = default;
  // Takes a reference to the value at `index` of `from` (a coroutine of the core's state, or
  // the state itself when null). Main thread.
  LuaRef(const std::shared_ptr<StateCore>& core, int index, lua_State* from = nullptr);

  // A reference is held and its state still lives.
  bool Valid() const;
  explicit operator bool() const { return Valid(); }
  // The registry reference number, or -1 without one.
  int RefNumber() const;
  std::uint64_t Generation() const;
  // Releases the reference now; later calls and copies do nothing.
  void Dispose();
  // Pushes the value onto `L`; throws LuaException when the handle is not valid for `L`.
  void Push(lua_State* L) const;

  bool operator==(const LuaRef& other) const { return holder_ == other.holder_; }

 protected:
  struct Holder;
  std::shared_ptr<Holder> holder_;
  StateCore* LiveCore() const;
};

class LuaTable : public LuaRef {
 public:
  using LuaRef::LuaRef;
  // Ordinary (metatable-aware) field read; a key with "." walks nested tables. Nil when invalid.
  LuaValue Get(const std::string& key) const;
  // Ordinary field write; a key with "." walks nested tables. Nothing when invalid.
  void Set(const std::string& key, const LuaValue& value) const;
};

class LuaFunction : public LuaRef {
 public:
  using LuaRef::LuaRef;
  // Protected call with a traceback. A script error is logged (message and traceback) and gives
  // nullopt; an invalid handle gives nullopt quietly. Throws LuaException for arguments that
  // cannot be passed and for a call from another thread.
  std::optional<std::vector<LuaValue>> Call() const;
  std::optional<std::vector<LuaValue>> Call(const std::vector<LuaValue>& args) const;
  // Same, the first argument a table, then `args` (the script-host calling form).
  std::optional<std::vector<LuaValue>> CallWith(const LuaTable& self) const;
  std::optional<std::vector<LuaValue>> CallWith(const LuaTable& self,
                                                const std::vector<LuaValue>& args) const;
};

}  // namespace engine::lua
