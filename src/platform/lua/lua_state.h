#pragma once
// One Lua state: chunks from memory, dotted global lookup, module texts through a text provider,
// class registration, full collection. `require` only asks the preload table (which holds the
// linked-in "socket" module) and the provider: the disk searchers and C-library loading are
// removed, and the ffi library is not opened.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lua/chunk_cache.h"
#include "platform/lua/lua_class.h"
#include "platform/lua/lua_ref.h"
#include "platform/lua/lua_value.h"

namespace engine::lua {

using TextProvider = std::function<std::optional<std::string>(const std::string& moduleName)>;

class LuaState {
 public:
  explicit LuaState(std::string name = "main");
  ~LuaState();
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;

  const std::string& name() const { return name_; }
  // Null once disposed.
  lua_State* L() const;
  const std::shared_ptr<StateCore>& core() const { return core_; }
  std::uint64_t generation() const;
  bool disposed() const { return L() == nullptr; }
  // Closes the state; every handle of it turns inert. Idempotent.
  void Dispose();

  // The module searcher (second among the searchers) loads the provider's text as a chunk named
  // after the module; a module the provider does not have is not found.
  void SetTextProvider(TextProvider provider);

  // Opens the libraries, then runs the registration functions in order.
  void OpenLibraries();
  void Register(const std::vector<RegisterFunction>& functions);
  ClassRegistry& Classes();

  // Runs a text as a chunk: a leading UTF-8 byte-order mark is dropped; a text that does not
  // compile throws LuaException with the Lua message; a run-time error is logged with its
  // traceback and gives nullopt; otherwise the chunk's results. A text run again under the same
  // name reuses its compiled chunk (each run still builds everything anew).
  std::optional<std::vector<LuaValue>> DoString(std::string_view text, const std::string& chunkName);

  // Walks the dotted name from the globals. Missing: an invalid handle. Present but not a
  // function: throws LuaException.
  LuaFunction GetFunction(const std::string& dottedName);
  // Missing or not a table: an invalid handle.
  LuaTable GetTable(const std::string& dottedName);
  LuaValue GetGlobal(const std::string& dottedName);
  void SetGlobal(const std::string& name, const LuaValue& value);
  LuaTable NewTable();
  // One full collection.
  void FullGC();

  // Whether the state was bound (classes registered, libraries opened).
  bool inited() const { return inited_; }
  void set_inited(bool value) { inited_ = value; }

 private:
  std::string name_;
  std::shared_ptr<StateCore> core_;
  ChunkCache chunks_;
  bool inited_ = false;
};

// Pushes the message handler that appends a traceback (kept in the registry of the state).
void PushTraceback(lua_State* L);

}  // namespace engine::lua
