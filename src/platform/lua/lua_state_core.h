#pragma once
// What handles and exported functions share with the state they belong to. The core outlives the
// state: once the state is disposed `L` is null, and everything that holds the core sees that.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct lua_State;

namespace engine::lua {

class ClassRegistry;
class HostFrameBatch;

struct StateCore : std::enable_shared_from_this<StateCore> {
  lua_State* L = nullptr;
  std::uint64_t generation = 0;
  int tracebackRef = -2;  // LUA_NOREF
  std::unique_ptr<ClassRegistry> classes;
  std::unique_ptr<HostFrameBatch> hostBatch;  // made on first use
  // Answers module texts for `require`; null means no module is found.
  std::function<std::optional<std::string>(const std::string&)> textProvider;

  StateCore();
  ~StateCore();
  bool Alive(std::uint64_t gen) const { return L != nullptr && generation == gen; }
  // The core of a state, read from the state's registry.
  static StateCore* Of(lua_State* L);
};

// Throws LuaException naming `source` unless called on the main thread.
void RequireMainThread(const char* source);

}  // namespace engine::lua
