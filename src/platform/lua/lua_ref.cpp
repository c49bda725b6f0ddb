/*
 * Implements handles as shared Holders, each owning one registry reference together with the core
 * and generation it was made for. Pushing, table access and calls first ask LiveCore, which
 * refuses a released reference or a state that is gone. Table access and calls then run in
 * protected mode: a script error is logged and the stack restored, while a value that cannot be
 * pushed surfaces as a LuaException or the exception Push raised. Handles may be dropped on
 * another thread, but the reference itself is given back on the main one.
 */
#include "platform/lua/lua_ref.h"

#include <lua.hpp>

#include "platform/core/log.h"
#include "platform/core/main_thread.h"
#include "platform/lua/lua_error.h"
#include "platform/lua/lua_path.h"
#include "platform/lua/lua_state.h"
#include "platform/lua/lua_state_core.h"
#include "platform/lua/lua_value.h"

namespace engine::lua {

// Shared by all copies of a handle, so the first Dispose or the last copy to go gives the
// reference back. Holding the core by shared_ptr keeps the StateCore object readable after its Lua
// state has been closed.
struct LuaRef::Holder {
  std::shared_ptr<StateCore> core;
  std::uint64_t generation = 0;
  int ref = LUA_NOREF;

  void Release() {
    // luaL_ref returns LUA_REFNIL for a nil value without taking a registry slot, so there is
    // nothing to unref.
    if (ref == LUA_NOREF || ref == LUA_REFNIL) {
      ref = LUA_NOREF;
      return;
    }
    int number = ref;
    // Cleared before the unref, so a second Release, from another copy or the destructor, cannot
    // free a slot number that has since been given to another value.
    ref = LUA_NOREF;
    if (MainThread::IsMainThread()) {
      if (core->Alive(generation)) luaL_unref(core->L, LUA_REGISTRYINDEX, number);
      return;
    }
    // A handle dropped on another thread gives its reference back on the main thread.
    MainThread::Post([c = core, gen = generation, number] {
      // The state may be disposed between the post and this run, so liveness is tested here; the
      // captured core and number do not depend on the Holder, which may be gone.
      if (c->Alive(gen)) luaL_unref(c->L, LUA_REGISTRYINDEX, number);
    });
  }
  ~Holder() { Release(); }
};

LuaRef::LuaRef(const std::shared_ptr<StateCore>& core, int index, lua_State* from) {
  if (!core || core->L == nullptr) return;
  lua_State* L = from != nullptr ? from : core->L;
  holder_ = std::make_shared<Holder>();
  holder_->core = core;
  holder_->generation = core->generation;
  // luaL_ref pops what it stores, so a copy is pushed and the caller's stack keeps the original. A
  // coroutine shares the registry of its state, which lets `from` differ from the core's L.
  lua_pushvalue(L, index);
  holder_->ref = luaL_ref(L, LUA_REGISTRYINDEX);
}

StateCore* LuaRef::LiveCore() const {
  if (!holder_ || holder_->ref == LUA_NOREF) return nullptr;
  StateCore* core = holder_->core.get();
  return core->Alive(holder_->generation) ? core : nullptr;
}

bool LuaRef::Valid() const { return LiveCore() != nullptr; }

int LuaRef::RefNumber() const { return holder_ && holder_->ref != LUA_NOREF ? holder_->ref : -1; }

std::uint64_t LuaRef::Generation() const { return holder_ ? holder_->generation : 0; }

void LuaRef::Dispose() {
  if (holder_) holder_->Release();
}

void LuaRef::Push(lua_State* L) const {
  if (!holder_) {
    lua_pushnil(L);
    return;
  }
  StateCore* core = LiveCore();
  if (core == nullptr)
    throw LuaException("the handle's script state is gone or the handle was released", "LuaRef.Push()");
  // A coroutine has its own lua_State but leads to the same core through the shared registry, so
  // it is accepted.
  if (L != core->L && StateCore::Of(L) != core)
    throw LuaException("the handle belongs to another script state", "LuaRef.Push()");
  lua_rawgeti(L, LUA_REGISTRYINDEX, holder_->ref);
}

namespace {

// Field access runs protected: a metatable's __index or __newindex may raise.
struct FieldAccess {
  int ref;
  const std::string* key;
  const LuaValue* value;  // null: read
  LuaValue result;
  std::string error;
};

// Leaves the table that holds the last part of the key on the stack, or returns false.
bool WalkToParent(lua_State* L, const std::vector<std::string>& parts) {
  // Stops before the last part: for "a.b.c" the loop fetches a, then b, and leaves b for the
  // caller to read or write c.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    lua_getfield(L, -1, parts[i].c_str());
    lua_remove(L, -2);
    if (!lua_istable(L, -1) && !lua_isuserdata(L, -1)) return false;
  }
  return true;
}

int FieldAccessBody(lua_State* L) {
  auto* access = static_cast<FieldAccess*>(lua_touserdata(L, 1));
  lua_rawgeti(L, LUA_REGISTRYINDEX, access->ref);
  const std::vector<std::string> parts = SplitDotted(*access->key);
  // A missing part on the way makes a read give the default LuaValue and a write do nothing, with
  // no error reported.
  if (!WalkToParent(L, parts)) return 0;
  const std::string& last = parts.back();
  if (access->value == nullptr) {
    lua_getfield(L, -1, last.c_str());
    access->result = Read(L, -1);
  } else {
    // The exception is not let through the protected call: its text travels out in the struct, and
    // Set throws once lua_cpcall has returned.
    try {
      Push(L, *access->value);
    } catch (const std::exception& e) {
      access->error = e.what();
      return 0;
    }
    lua_setfield(L, -2, last.c_str());
  }
  return 0;
}

void RunFieldAccess(lua_State* L, FieldAccess& access) {
  int top = lua_gettop(L);
  if (lua_cpcall(L, FieldAccessBody, &access) != 0) {
    Debug::LogError(std::string("Lua error: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?"));
  }
  lua_settop(L, top);
}

}  // namespace

LuaValue LuaTable::Get(const std::string& key) const {
  RequireMainThread("LuaTable.Get()");
  StateCore* core = LiveCore();
  if (core == nullptr) return {};
  FieldAccess access{holder_->ref, &key, nullptr, {}, {}};
  RunFieldAccess(core->L, access);
  return access.result;
}

void LuaTable::Set(const std::string& key, const LuaValue& value) const {
  RequireMainThread("LuaTable.Set()");
  StateCore* core = LiveCore();
  if (core == nullptr) return;
  FieldAccess access{holder_->ref, &key, &value, {}, {}};
  RunFieldAccess(core->L, access);
  if (!access.error.empty()) throw LuaException(access.error, "LuaTable.Set()");
}

namespace {

std::optional<std::vector<LuaValue>> ProtectedCall(StateCore* core, int ref, const LuaTable* self,
                                                   const std::vector<LuaValue>& args) {
  lua_State* L = core->L;
  // The 4 extra slots cover the handler, the function and self, with one to spare: three arguments
  // ask for 7.
  if (!lua_checkstack(L, static_cast<int>(args.size()) + 4))
    throw LuaException("too many arguments for a script call", "LuaFunction.Call()");
  const int top = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, core->tracebackRef);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  int count = 0;
  try {
    if (self != nullptr) {
      self->Push(L);
      ++count;
    }
    for (const LuaValue& arg : args) {
      Push(L, arg);
      ++count;
    }
  } catch (const std::exception&) {
    // Drops the arguments pushed so far, so the native caller that catches the exception finds the
    // stack at its old height.
    lua_settop(L, top);
    throw;
  }
  if (lua_pcall(L, count, LUA_MULTRET, top + 1) != 0) {
    const char* message = lua_tostring(L, -1);
    Debug::LogError(message ? message : "Lua error (not a string)");
    lua_settop(L, top);
    return std::nullopt;
  }
  std::vector<LuaValue> results;
  const int last = lua_gettop(L);
  // The handler stays at top + 1 and results replace the function above it. With top = 5 and two
  // results, the handler is at 6, the results at 7 and 8, and last - top - 1 = 2.
  if (last > top + 1) {
    results.reserve(static_cast<std::size_t>(last - top - 1));
    for (int i = top + 2; i <= last; ++i) results.push_back(Read(L, i));
  }
  lua_settop(L, top);
  return results;
}

}  // namespace

std::optional<std::vector<LuaValue>> LuaFunction::Call() const { return Call({}); }

std::optional<std::vector<LuaValue>> LuaFunction::CallWith(const LuaTable& self) const {
  return CallWith(self, {});
}

std::optional<std::vector<LuaValue>> LuaFunction::Call(const std::vector<LuaValue>& args) const {
  RequireMainThread("LuaFunction.Call()");
  StateCore* core = LiveCore();
  if (core == nullptr) return std::nullopt;
  return ProtectedCall(core, holder_->ref, nullptr, args);
}

std::optional<std::vector<LuaValue>> LuaFunction::CallWith(const LuaTable& self,
                                                           const std::vector<LuaValue>& args) const {
  RequireMainThread("LuaFunction.Call()");
  StateCore* core = LiveCore();
  if (core == nullptr) return std::nullopt;
  // A released self makes Push throw inside ProtectedCall, and a default-constructed one is passed
  // as nil; the quiet nullopt above is for an invalid function.
  return ProtectedCall(core, holder_->ref, &self, args);
}

}  // namespace engine::lua
