#pragma once
// The per-frame call of script hosts: function(self) on the main state, no arguments converted and
// no results read, so the cost stays close to a bare protected call. A script error is logged
// with its traceback, as every call through the layer is.
#include <cstdint>

#include "platform/lua/lua_ref.h"

namespace engine::lua {

// False (nothing called) when either handle is invalid or not of the main state. Throws
// LuaException when called from another thread.
bool CallWithSelf(const LuaFunction& function, const LuaTable& self);

// The same call from references a caller keeps beside its handles (read once from them, valid
// while the handles live), sparing the per-frame walk through the handles.
struct SelfCall {
  StateCore* core = nullptr;  // kept alive by the handles
  std::uint64_t generation = 0;
  int function = -1;
  int self = -1;
  static SelfCall Of(const LuaFunction& function, const LuaTable& self);
  bool valid() const { return core != nullptr && function >= 0 && self >= 0; }
};
bool CallWithSelf(const SelfCall& call);

}  // namespace engine::lua
