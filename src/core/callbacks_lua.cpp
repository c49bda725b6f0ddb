#include "core/callbacks_lua.h"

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
