#include "platform/lua/engine_enum.h"

#include <lua.hpp>

namespace engine::lua {

void RegisterEnum(ClassRegistry& r, const char* fullName, std::initializer_list<EnumValue> values) {
  r.StaticClass(fullName);  // registered as the temporary builder ends
  const ClassInfo* info = r.Find(fullName);
  if (info == nullptr) return;  // the registry has logged why
  lua_State* L = r.state();
  lua_rawgeti(L, LUA_REGISTRYINDEX, info->classTableRef);
  for (const EnumValue& v : values) {
    lua_pushstring(L, v.name);
    lua_pushinteger(L, v.value);
    lua_rawset(L, -3);
  }
  lua_pop(L, 1);
}

}  // namespace engine::lua
