#pragma once
// Compiled chunks of one state, kept per chunk name while their text stays the same. Running a
// cached chunk again gives new closures, new locals and a new table just as a fresh compile
// would, but every run shares one set of prototypes: a module hosted a thousand times then has
// one "Update" prototype, which the JIT settles once, instead of a thousand that keep it busy.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

struct lua_State;

namespace engine::lua {

class ChunkCache {
 public:
  // Beyond this many names the cache starts over (one-off snippets must not pile up).
  static constexpr std::size_t kMaxChunks = 512;

  // Pushes the chunk compiled from `code` under `chunkName` (with its "@"), its environment
  // reset to the globals as a fresh load has it. Returns luaL_loadbuffer's status: on failure
  // the error message is pushed instead and nothing is cached.
  int Load(lua_State* L, std::string_view code, const std::string& chunkName);
  // Forgets every chunk (their references go with the state when it is closed).
  void Clear(lua_State* L);

 private:
  struct Entry {
    std::string code;
    int ref;
  };
  std::unordered_map<std::string, Entry> chunks_;
};

}  // namespace engine::lua
