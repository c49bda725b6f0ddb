/*
 * Answers a repeated load from a Lua registry reference when both name and text match, and
 * otherwise compiles and replaces the stored entry.
 */
#include "platform/lua/chunk_cache.h"

#include <lua.hpp>

namespace engine::lua {

int ChunkCache::Load(lua_State* L, std::string_view code, const std::string& chunkName) {
  auto it = chunks_.find(chunkName);
  if (it != chunks_.end() && it->second.code == code) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, it->second.ref);
    // A chunk may have replaced its own environment (setfenv(1, ...)) when it last ran.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_setfenv(L, -2);
    return 0;
  }
  const int status = luaL_loadbuffer(L, code.data(), code.size(), chunkName.c_str());
  if (status != 0) return status;
  // The old entry goes only after the new text has compiled, so a syntax error leaves it in place.
  if (it != chunks_.end()) {
    luaL_unref(L, LUA_REGISTRYINDEX, it->second.ref);
    chunks_.erase(it);
  }
  if (chunks_.size() >= kMaxChunks) Clear(L);
  // luaL_ref pops the value it stores, so a copy is pushed and the chunk itself stays for the
  // caller.
  lua_pushvalue(L, -1);
  chunks_.emplace(chunkName, Entry{std::string(code), luaL_ref(L, LUA_REGISTRYINDEX)});
  return 0;
}

void ChunkCache::Clear(lua_State* L) {
  if (L != nullptr)
    for (auto& [name, entry] : chunks_) luaL_unref(L, LUA_REGISTRYINDEX, entry.ref);
  chunks_.clear();
}

}  // namespace engine::lua
