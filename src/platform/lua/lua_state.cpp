/*
 * Creates, binds, runs and closes a Lua state. The constructor links both sides: the core holds L,
 * and the registry holds the core's address, so C functions called from Lua find their native side
 * through StateCore::Of. Scripts reach modules through a package loader that asks the core's text
 * provider, while native callers reach globals through a protected walk along a dotted path. After
 * Dispose the core object remains for outstanding handles, with a null L that the entry points
 * test before touching Lua.
 */
#include "platform/lua/lua_state.h"

#include <atomic>
#include <lua.hpp>

#include "platform/core/log.h"
#include "platform/core/main_thread.h"
#include "platform/lua/host_frame_batch.h"
#include "platform/lua/lua_error.h"
#include "platform/lua/lua_path.h"
#include "platform/lua/lua_state_core.h"

namespace engine::lua {

namespace {

char coreKey;  // its address keys the state's core in the registry

// Each state takes a fresh number, starting at 1 so that the 0 of an empty handle matches none.
std::atomic<std::uint64_t> nextGeneration{1};

// Drops a leading UTF-8 byte order mark (EF BB BF). The result is a view into the caller's text,
// which must outlive it.
std::string_view WithoutBom(std::string_view text) {
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
      static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
    text.remove_prefix(3);
  return text;
}

// Message handler for lua_pcall, run at the point of the error while the failed frames are still
// on the stack. An error object that is not a string is shown through its __tostring, or else by
// type: error({}) gives "(error object is a table value)".
int Traceback(lua_State* L) {
  const char* message = lua_tostring(L, 1);
  if (message == nullptr) {
    if (luaL_callmeta(L, 1, "__tostring") && lua_isstring(L, -1)) message = lua_tostring(L, -1);
    else message = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
  }
  // Level 1 leaves the handler's own frame out of the trace.
  luaL_traceback(L, L, message, 1);
  return 1;
}

// Asks the provider; pushes the loaded chunk, a "not found" note, or an error message.
// Returns false when the pushed value is an error to raise.
bool SearchModule(lua_State* L, const char* name) {
  StateCore* core = StateCore::Of(L);
  std::optional<std::string> text;
  if (core != nullptr && core->textProvider) {
    try {
      text = core->textProvider(name);
    } catch (const std::exception& e) {
      lua_pushfstring(L, "error loading module '%s': %s", name, e.what());
      return false;
    }
  }
  if (!text) {
    // A string returned by a loader tells require to try the next one and is appended to its final
    // "not found" message, hence the leading newline and tab.
    lua_pushfstring(L, "\n\tno script text '%s'", name);
    return true;
  }
  std::string_view code = WithoutBom(*text);
  // The "@" marks the chunk name as a file name, so errors read "ui.main:12:" rather than quoting
  // the source text.
  std::string chunkName = std::string("@") + name;
  if (luaL_loadbuffer(L, code.data(), code.size(), chunkName.c_str()) != 0) {
    lua_pushfstring(L, "error loading module '%s':\n\t%s", name, lua_tostring(L, -1));
    return false;
  }
  return true;
}

int TextSearcher(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  // Raised here, after SearchModule has returned and destroyed its strings, because lua_error
  // leaves by a jump that may skip C++ destructors.
  if (!SearchModule(L, name)) return lua_error(L);
  return 1;
}

struct Walk {
  const std::string* path;
};

// Pushes the value at a dotted path of the globals (nil when a part is missing).
int WalkBody(lua_State* L) {
  const std::string& path = *static_cast<Walk*>(lua_touserdata(L, 1))->path;
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  for (const std::string& part : SplitDotted(path)) {
    // Tested before each fetch, so the last part may be of any type. For "a.b" with a = 5 the walk
    // gives nil instead of an indexing error.
    if (!lua_istable(L, -1) && !lua_isuserdata(L, -1)) {
      lua_pop(L, 1);
      lua_pushnil(L);
      return 1;
    }
    lua_getfield(L, -1, part.c_str());
    lua_remove(L, -2);
  }
  return 1;
}

// Leaves the value at the path on the stack; throws LuaException when the walk raised.
void PushPath(lua_State* L, const std::string& path, const char* source) {
  Walk walk{&path};
  // An __index metamethod along the path may raise, so the walk runs as a C function under
  // lua_pcall. Passing the address of the local is fine because the call ends before this function
  // returns.
  lua_pushcfunction(L, WalkBody);
  lua_pushlightuserdata(L, &walk);
  if (lua_pcall(L, 1, 1, 0) != 0) {
    std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "error";
    lua_pop(L, 1);
    throw LuaException(message, source);
  }
}

}  // namespace

StateCore::StateCore() = default;
StateCore::~StateCore() = default;

// Works from a coroutine's lua_State too, since all threads of a state share its registry. Gives
// null when no core was stored.
StateCore* StateCore::Of(lua_State* L) {
  lua_pushlightuserdata(L, &coreKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* core = static_cast<StateCore*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return core;
}

void RequireMainThread(const char* source) {
  if (!MainThread::IsMainThread())
    throw LuaException("script state used from a thread other than the main thread", source);
}

// Pushes exactly one value in either case, so callers can count on the handler sitting at their
// old top + 1.
void PushTraceback(lua_State* L) {
  StateCore* core = StateCore::Of(L);
  if (core != nullptr && core->tracebackRef != LUA_NOREF)
    lua_rawgeti(L, LUA_REGISTRYINDEX, core->tracebackRef);
  else lua_pushcfunction(L, Traceback);
}

LuaState::LuaState(std::string name) : name_(std::move(name)), core_(std::make_shared<StateCore>()) {
  // LuaJIT's own allocator (luaL_newstate): it runs clean under AddressSanitizer, so no custom
  // allocator is needed (and builds with 64-bit GC references refuse one).
  lua_State* L = luaL_newstate();
  if (L == nullptr) throw std::runtime_error("cannot create a Lua state");
  core_->L = L;
  core_->generation = nextGeneration.fetch_add(1);
  core_->classes = std::make_unique<ClassRegistry>(L);
  // Stored as a bare pointer that keeps nothing alive; ownership stays with core_ and the handles
  // that share it.
  lua_pushlightuserdata(L, &coreKey);
  lua_pushlightuserdata(L, core_.get());
  lua_rawset(L, LUA_REGISTRYINDEX);
  lua_pushcfunction(L, Traceback);
  core_->tracebackRef = luaL_ref(L, LUA_REGISTRYINDEX);
  EnsureValueMetatables(L);
}

LuaState::~LuaState() { Dispose(); }

lua_State* LuaState::L() const { return core_->L; }

std::uint64_t LuaState::generation() const { return core_->generation; }

void LuaState::Dispose() {
  lua_State* L = core_->L;
  // Makes a repeated call do nothing, such as the destructor's after an explicit Dispose.
  if (L == nullptr) return;
  chunks_.Clear(nullptr);
  // Finalizers of remaining objects run inside lua_close, so L and the class registry stay set
  // until it returns and are cleared afterwards.
  lua_close(L);
  core_->L = nullptr;
  core_->tracebackRef = LUA_NOREF;
  core_->classes.reset();
  core_->hostBatch.reset();
  core_->textProvider = nullptr;
  inited_ = false;
}

void LuaState::SetTextProvider(TextProvider provider) { core_->textProvider = std::move(provider); }

void LuaState::OpenLibraries() {
  lua_State* L = core_->L;
  if (L == nullptr) return;
  static const luaL_Reg libraries[] = {
      {"", luaopen_base},
      {LUA_LOADLIBNAME, luaopen_package},
      {LUA_TABLIBNAME, luaopen_table},
      {LUA_IOLIBNAME, luaopen_io},
      {LUA_OSLIBNAME, luaopen_os},
      {LUA_STRLIBNAME, luaopen_string},
      {LUA_MATHLIBNAME, luaopen_math},
      {LUA_DBLIBNAME, luaopen_debug},
      {LUA_BITLIBNAME, luaopen_bit},
      {LUA_JITLIBNAME, luaopen_jit},
  };
  for (const luaL_Reg& library : libraries) {
    // The openers are Lua C functions that expect a call frame with the library name as argument,
    // so they go through lua_call and are not invoked directly.
    lua_pushcfunction(L, library.func);
    lua_pushstring(L, library.name);
    lua_call(L, 1, 0);
  }
  // require: the preload table first, then the text provider; nothing from the disk, no C
  // libraries.
  lua_getglobal(L, LUA_LOADLIBNAME);
  lua_getfield(L, -1, "loaders");
  lua_pushcfunction(L, TextSearcher);
  // Slot 1 holds the package.preload loader and stays; slot 2, the loader for Lua files on disk,
  // is overwritten by the text provider's.
  lua_rawseti(L, -2, 2);
  // Clears from the end down so that the list has no hole at any point: with four loaders, slot 4
  // goes first, then slot 3.
  for (int i = static_cast<int>(lua_objlen(L, -1)); i > 2; --i) {
    lua_pushnil(L);
    lua_rawseti(L, -2, i);
  }
  lua_pop(L, 1);
  lua_pushnil(L);
  lua_setfield(L, -2, "loadlib");
  lua_pushliteral(L, "");
  lua_setfield(L, -2, "path");
  lua_pushliteral(L, "");
  lua_setfield(L, -2, "cpath");
  lua_pop(L, 1);
}

void LuaState::Register(const std::vector<RegisterFunction>& functions) {
  if (core_->L == nullptr) return;
  for (RegisterFunction function : functions)
    if (function) function(*core_->classes);
}

ClassRegistry& LuaState::Classes() {
  // A reference has no empty form, so a disposed state is reported by an exception here.
  if (!core_->classes) throw LuaException("the script state is disposed", "LuaState.Classes()");
  return *core_->classes;
}

// A chunk that does not compile throws, while one that fails when run is logged and gives nullopt.
// An empty vector therefore means that the chunk ran and returned nothing.
std::optional<std::vector<LuaValue>> LuaState::DoString(std::string_view text, const std::string& chunkName) {
  RequireMainThread("LuaState.DoString()");
  lua_State* L = core_->L;
  if (L == nullptr) return std::nullopt;
  std::string_view code = WithoutBom(text);
  const int top = lua_gettop(L);
  PushTraceback(L);
  if (chunks_.Load(L, code, "@" + chunkName) != 0) {
    std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "syntax error";
    lua_settop(L, top);
    throw LuaException(message, "LuaState.DoString()");
  }
  if (lua_pcall(L, 0, LUA_MULTRET, top + 1) != 0) {
    const char* message = lua_tostring(L, -1);
    Debug::LogError(message ? message : "Lua error (not a string)");
    lua_settop(L, top);
    return std::nullopt;
  }
  std::vector<LuaValue> results;
  // The handler occupies top + 1, so on an empty stack the first result is at index 2.
  for (int i = top + 2; i <= lua_gettop(L); ++i) results.push_back(Read(L, i));
  lua_settop(L, top);
  return results;
}

LuaFunction LuaState::GetFunction(const std::string& dottedName) {
  RequireMainThread("LuaState.GetFunction()");
  lua_State* L = core_->L;
  if (L == nullptr) return {};
  PushPath(L, dottedName, "LuaState.GetFunction()");
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    return {};
  }
  // A missing name gave an empty handle above; another type throws. That includes a table with a
  // __call metamethod, which lua_isfunction does not accept.
  if (!lua_isfunction(L, -1)) {
    std::string type = luaL_typename(L, -1);
    lua_pop(L, 1);
    throw LuaException(dottedName + " is a " + type + ", not a function", "LuaState.GetFunction()");
  }
  LuaFunction function(core_, -1);
  lua_pop(L, 1);
  return function;
}

LuaTable LuaState::GetTable(const std::string& dottedName) {
  RequireMainThread("LuaState.GetTable()");
  lua_State* L = core_->L;
  if (L == nullptr) return {};
  PushPath(L, dottedName, "LuaState.GetTable()");
  // Unlike in GetFunction, a value of another type gives the same empty handle as a missing one.
  LuaTable table;
  if (lua_istable(L, -1)) table = LuaTable(core_, -1);
  lua_pop(L, 1);
  return table;
}

LuaValue LuaState::GetGlobal(const std::string& dottedName) {
  RequireMainThread("LuaState.GetGlobal()");
  lua_State* L = core_->L;
  if (L == nullptr) return {};
  PushPath(L, dottedName, "LuaState.GetGlobal()");
  // Read before the pop, as the stack slot may be all that keeps the value from being collected.
  LuaValue value = Read(L, -1);
  lua_pop(L, 1);
  return value;
}

void LuaState::SetGlobal(const std::string& name, const LuaValue& value) {
  RequireMainThread("LuaState.SetGlobal()");
  lua_State* L = core_->L;
  if (L == nullptr) return;
  Push(L, value);
  // The name is a single key, not a path: "a.b" sets a global with a dot in its name, whereas
  // GetGlobal("a.b") looks for b inside a.
  lua_setfield(L, LUA_GLOBALSINDEX, name.c_str());
}

LuaTable LuaState::NewTable() {
  RequireMainThread("LuaState.NewTable()");
  lua_State* L = core_->L;
  if (L == nullptr) return {};
  lua_newtable(L);
  // The handle takes its own registry reference, so the table survives the pop that follows.
  LuaTable table(core_, -1);
  lua_pop(L, 1);
  return table;
}

void LuaState::FullGC() {
  RequireMainThread("LuaState.FullGC()");
  if (core_->L != nullptr) lua_gc(core_->L, LUA_GCCOLLECT, 0);
}

}  // namespace engine::lua
