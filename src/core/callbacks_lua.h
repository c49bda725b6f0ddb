#pragma once
// Script functions standing for callbacks. The adapter keeps one handler per script function:
// adding a function and later removing the same function (through any handle on it) removes
// what was added. The function is only ever called on the main thread: an invocation from
// another thread is handed to the main thread. A failing call is logged as a warning.
#include <string>
#include <vector>

#include "core/callbacks.h"
#include "core/logger.h"
#include "core/my_lua_table.h"
#include "platform/core/main_thread.h"
#include "platform/lua/lua_identity.h"
#include "platform/lua/lua_ref.h"

namespace TorvikHot {

namespace detail {
void CallScriptFunction(const engine::lua::LuaFunction& function,
                        const std::vector<engine::lua::LuaValue>& arguments);
}

// Arguments become script values: text, numbers (32/64-bit integers, floats) and flags.
template <class... Args>
Callback<Args...> ScriptCallback(const engine::lua::LuaFunction& function) {
  typename Callback<Args...>::Handler handler;
  handler.target = engine::lua::ScriptIdentity(function);
  if (handler.target == nullptr) return {};
  handler.function = "lua";
  handler.call = [function](Args... args) {
    std::vector<engine::lua::LuaValue> arguments{engine::lua::LuaValue(args)...};
    if (engine::MainThread::IsMainThread()) {
      detail::CallScriptFunction(function, arguments);
    } else {
      engine::MainThread::Post([function, arguments] { detail::CallScriptFunction(function, arguments); });
    }
  };
  return Callback<Args...>::FromHandler(std::move(handler));
}

// The function is called without arguments when the delegate is invoked; its first result (a
// coroutine, or a function run as one) becomes the frame task. Nothing usable: an invalid task.
EnumeratorDelegate ScriptEnumerator(const engine::lua::LuaFunction& function);

}  // namespace TorvikHot
