#include "platform/lua/lua_enum.h"

#include <lua.hpp>

namespace engine::lua {

void RegisterEnum(ClassRegistry& r, const std::string& fullName, EnumValues values) {
  r.StaticClass(fullName);  // registered here, at the end of the statement
  const ClassInfo* info = r.Find(fullName);
  if (info == nullptr) return;
  lua_State* L = r.state();
  lua_rawgeti(L, LUA_REGISTRYINDEX, info->classTableRef);
  for (const auto& [name, value] : values) {
    lua_pushinteger(L, value);
    lua_setfield(L, -2, name);  // the class table's __newindex keeps non-static keys as plain fields
  }
  lua_pop(L, 1);
}

}  // namespace engine::lua
