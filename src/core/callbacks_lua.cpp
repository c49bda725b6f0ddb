/*
 * Runs script functions for native callbacks. Standard exceptions from a script call become logged
 * warnings here, so one failing handler does not stop the rest of a delegate's chain.
 */
#include "core/callbacks_lua.h"

#include "platform/lua/lua_coroutine_task.h"

namespace TorvikHot::detail {

void CallScriptFunction(const engine::lua::LuaFunction& function,
                        const std::vector<engine::lua::LuaValue>& arguments) {
  try {
    function.Call(arguments);
  } catch (const std::exception& e) {
    Logger::LogWarning(MyLuaTable::FormatException(e));
  }
}

}  // namespace TorvikHot::detail

namespace TorvikHot {

EnumeratorDelegate ScriptEnumerator(const engine::lua::LuaFunction& function) {
  EnumeratorDelegate::Handler handler;
  handler.target = engine::lua::ScriptIdentity(function);
  if (handler.target == nullptr) return {};
  handler.function = "lua";
  // The lambda keeps its own copy of the function handle, since the delegate can be invoked after
  // the caller's reference is gone.
  handler.call = [function]() -> engine::Task {
    try {
      auto results = function.Call();
      if (!results || results->empty()) return {};
      const engine::lua::LuaValue& first = results->front();
      // The first result may be either handle type; anything else falls through to the empty task
      // at the end, as a caught exception does.
      if (const auto* f = first.As<engine::lua::LuaFunction>()) return engine::lua::ScriptCoroutineTask(*f);
      if (const auto* r = first.As<engine::lua::LuaRef>()) return engine::lua::ScriptCoroutineTask(*r);
    } catch (const std::exception& e) {
      Logger::LogWarning(MyLuaTable::FormatException(e));
    }
    return {};
  };
  return EnumeratorDelegate::FromHandler(std::move(handler));
}

}  // namespace TorvikHot
