/*
 * Turns class descriptions into Lua tables and metatables, and carries calls between scripts and
 * native functions. Registration builds a class table, then accessor tables and a metatable for
 * instances, each linked to those of the base, so a base has to be registered before its derived
 * classes. At run time a member access goes through the metatable to a closure, which runs the
 * native function with a CallContext and turns its exceptions into Lua errors. Objects travel as
 * userdata boxes holding a handle and optional ownership, and are checked for being alive before
 * use.
 */
#include "platform/lua/lua_class.h"

#include <lua.hpp>
#include <new>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/core/main_thread.h"
#include "platform/lua/lua_error.h"
#include "platform/lua/lua_path.h"
#include "platform/lua/lua_state_core.h"

namespace engine::lua {

namespace {

// Metatable field that marks a userdata as one of our boxes; ToBox looks for it before casting.
constexpr const char* kClassKey = "__engine_class";
// Registry name of the weak table that maps an object's address to its userdata.
constexpr const char* kObjectCache = "engine.lua.objects";

// Pushes "chunk:line: " of the nearest script function on the call stack (property accessors
// are reached through a C metamethod, so level 1 is not always the script).
void PushScriptLocation(lua_State* L) {
  lua_Debug ar;
  for (int level = 1; lua_getstack(L, level, &ar); ++level) {
    lua_getinfo(L, "Sl", &ar);
    // C functions report a current line of -1, so the walk passes over them.
    if (ar.currentline > 0) {
      lua_pushfstring(L, "%s:%d: ", ar.short_src, ar.currentline);
      return;
    }
  }
  // An empty string still has to be pushed, because RunNative concatenates exactly two values.
  lua_pushliteral(L, "");
}

// Runs an exported function; on a native error pushes "<script location>message" and
// returns -1 so that the caller raises it with no C++ object left on its frame.
int RunNative(lua_State* L, NativeFunction fn) {
  std::string error;
  // Checked before any argument is read, so a call from a wrong thread ends in an error without
  // running the function.
  if (!MainThread::IsMainThread()) {
    error = "native function called from a thread other than the main thread";
  } else {
    try {
      CallContext context(L);
      return fn(context);
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  PushScriptLocation(L);
  lua_pushlstring(L, error.data(), error.size());
  lua_concat(L, 2);
  return -1;
}

// Upvalue 1 is the address of a slot in the registry's functions_, not the function itself, as a
// function pointer does not portably fit in a void pointer.
int Trampoline(lua_State* L) {
  auto fn = *static_cast<NativeFunction*>(lua_touserdata(L, lua_upvalueindex(1)));
  int results = RunNative(L, fn);
  // lua_error may leave by longjmp, which skips destructors. The error string already died with
  // RunNative's frame, so nothing leaks here.
  if (results < 0) return lua_error(L);
  return results;
}

// Class(...) calls the constructor without the class table.
int CallConstructor(lua_State* L) {
  // __call passes the class table as argument 1. Class(5) arrives as (Class, 5), and after the
  // removal 5 is argument 1, just as in Class.New(5).
  lua_remove(L, 1);
  auto fn = *static_cast<NativeFunction*>(lua_touserdata(L, lua_upvalueindex(1)));
  int results = RunNative(L, fn);
  if (results < 0) return lua_error(L);
  return results;
}

// Reads upvalue 3 of the running closure, so it works only inside closures that keep their class
// info in that position.
const char* ClassName(lua_State* L) {
  auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(3)));
  return cls ? cls->name.c_str() : "object";
}

// Instance __index: upvalues getters, class table, class info.
int InstanceIndex(lua_State* L) {
  ClassRegistry::Box* box = ClassRegistry::ToBox(L, 1);
  if (box == nullptr || !ClassRegistry::IsAlive(*box))
    return luaL_error(L, "the %s has been destroyed but is still being accessed", ClassName(L));
  lua_pushvalue(L, 2);
  // Not a raw lookup: the getters table continues into the base's getters through its metatable.
  lua_gettable(L, lua_upvalueindex(1));
  if (lua_isfunction(L, -1)) {
    // The instance becomes argument 1, where Self expects it.
    lua_pushvalue(L, 1);
    lua_call(L, 1, 1);
    return 1;
  }
  lua_pop(L, 1);
  lua_pushvalue(L, 2);
  // Finds methods, and through StaticIndex also static properties and the members of base classes.
  // An unknown name reads as nil.
  lua_gettable(L, lua_upvalueindex(2));
  return 1;
}

// Instance __newindex: upvalues setters, unused, class info.
int InstanceNewIndex(lua_State* L) {
  ClassRegistry::Box* box = ClassRegistry::ToBox(L, 1);
  if (box == nullptr || !ClassRegistry::IsAlive(*box))
    return luaL_error(L, "the %s has been destroyed but is still being accessed", ClassName(L));
  lua_pushvalue(L, 2);
  lua_gettable(L, lua_upvalueindex(1));
  // Instances take no fields of their own from scripts: a key without a setter here or in a base
  // is an error rather than a silent store.
  if (!lua_isfunction(L, -1))
    return luaL_error(L, "'%s' is not a writable member of %s", lua_tostring(L, 2), ClassName(L));
  // The setter sees the instance as argument 1 and the new value as argument 2.
  lua_pushvalue(L, 1);
  lua_pushvalue(L, 3);
  lua_call(L, 2, 0);
  return 0;
}

// Class-table __index: upvalues static getters, base class table (or nil).
int StaticIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(1));
  if (lua_isfunction(L, -1)) {
    lua_call(L, 0, 1);
    return 1;
  }
  lua_pop(L, 1);
  if (lua_isnil(L, lua_upvalueindex(2))) return 0;
  lua_pushvalue(L, 2);
  lua_gettable(L, lua_upvalueindex(2));
  return 1;
}

// Class-table __newindex: upvalue static setters; other keys are plain fields of the table.
int StaticNewIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(1));
  if (lua_isfunction(L, -1)) {
    lua_pushvalue(L, 3);
    lua_call(L, 1, 0);
    return 0;
  }
  lua_pop(L, 1);
  // With the lookup result popped, the key and value are back on top of the stack. The raw store
  // keeps this metamethod from calling itself.
  lua_rawset(L, 1);
  return 0;
}

// Lua owns the memory, so only the destructor is run. It drops the script's share of an owned
// object; a borrowed object has an empty owner and is left alone.
int BoxGc(lua_State* L) {
  if (auto* box = ClassRegistry::ToBox(L, 1)) box->~Box();
  return 0;
}

// One object can have two boxes: pushed as class A, then as B, then as A again, it gets a new box
// each time because the cache holds only the latest. Comparing handles keeps the two A boxes
// equal.
int BoxEq(lua_State* L) {
  ClassRegistry::Box* a = ClassRegistry::ToBox(L, 1);
  ClassRegistry::Box* b = ClassRegistry::ToBox(L, 2);
  lua_pushboolean(L, a && b && a->handle == b->handle);
  return 1;
}

// A destroyed object prints as "null" here instead of raising the error that a member access
// would.
int BoxToString(lua_State* L) {
  ClassRegistry::Box* box = ClassRegistry::ToBox(L, 1);
  if (box == nullptr || !ClassRegistry::IsAlive(*box)) lua_pushliteral(L, "null");
  else lua_pushstring(L, box->cls->name.c_str());
  return 1;
}

// Leaves the table at the dotted path of the globals on the stack, creating missing parts.
void PushPathTable(lua_State* L, const std::string& path) {
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  for (const std::string& part : SplitDotted(path)) {
    lua_pushlstring(L, part.data(), part.size());
    lua_rawget(L, -2);  // a namespace's own field, never one inherited by a class table
    if (!lua_istable(L, -1)) {
      lua_pop(L, 1);
      lua_newtable(L);
      // The store pops one copy, and the other stays as the parent for the next part.
      lua_pushvalue(L, -1);
      lua_setfield(L, -3, part.c_str());
    }
    lua_remove(L, -2);
  }
}

// A baseRef of -2, the unset value in ClassInfo, means no base. Otherwise missing keys are looked
// up in the base's table, which is linked to its own base in the same way.
void NewTableWithBase(lua_State* L, int baseRef) {
  lua_newtable(L);
  if (baseRef == -2) return;
  lua_createtable(L, 0, 1);
  lua_rawgeti(L, LUA_REGISTRYINDEX, baseRef);
  lua_setfield(L, -2, "__index");
  lua_setmetatable(L, -2);
}

// Gives the script's class name for our instances, where Lua would only say "userdata".
std::string TypeNameAt(lua_State* L, int index) {
  if (ClassRegistry::Box* box = ClassRegistry::ToBox(L, index)) return box->cls->name;
  return luaL_typename(L, index);
}

// For example "bad argument #2 (number expected, got string)".
std::string BadArgument(int index, const char* expected, const std::string& got) {
  return "bad argument #" + std::to_string(index) + " (" + expected + " expected, got " + got + ")";
}

}  // namespace

// Closures keep the slot's address. A deque does not move its elements when it grows at the end,
// which a vector would; the registry must also outlive the closures.
void ClassRegistry::PushFunction(NativeFunction fn, lua_CFunction runner) {
  functions_.push_back(fn);
  lua_pushlightuserdata(L_, &functions_.back());
  lua_pushcclosure(L_, runner != nullptr ? runner : Trampoline, 1);
}

// Builders call this from their destructor, where an escaping exception would end the program. A
// class that fails is logged and the following ones still register.
void ClassRegistry::RegisterOrLog(const ClassDef& def) noexcept {
  try {
    Register(def);
  } catch (const std::exception& e) {
    Debug::LogError("Lua class " + def.name + " not registered: " + e.what());
  }
}

void ClassRegistry::Register(const ClassDef& def) {
  // Comes first so that a rejected definition throws before anything is added to the registry or
  // the globals.
  const ClassInfo* base = CheckedBase(def);
  // The address of this entry is kept by the lookup maps, the metatable closures, the boxes and
  // derived classes, so entries must not move or be removed.
  ClassInfo& info = classes_.emplace_back();
  info.name = def.name;
  info.type = def.type;
  info.base = base;
  info.toBase = def.toBase;
  info.alive = def.alive;
  // The class table has to be built first: the instance metatable captures it through
  // classTableRef.
  BuildClassTable(def, info);
  BuildInstanceTables(def, info);
  byName_[info.name] = &info;
  // Static classes have no native type and are found by name only. When two classes share a native
  // type, emplace keeps the first, and objects pushed by type appear as that one.
  if (info.type != typeid(void)) byType_.emplace(info.type, &info);
}

// The methods go into the class table that instances and derived classes consult on each lookup,
// so objects made earlier get them too.
void ClassRegistry::Extend(const std::string& name,
                           const std::vector<std::pair<std::string, NativeFunction>>& methods) {
  const ClassInfo* info = Find(name);
  if (info == nullptr) throw LuaException("class " + name + " is not registered", "ClassRegistry.Extend()");
  lua_rawgeti(L_, LUA_REGISTRYINDEX, info->classTableRef);
  for (const auto& [method, fn] : methods) {
    lua_pushstring(L_, method.c_str());
    PushFunction(fn);
    lua_rawset(L_, -3);  // raw: the class table's __newindex only takes static properties
  }
  lua_pop(L_, 1);
}

// Returns null for a class without a base. A base given by native type takes precedence over one
// given by name.
const ClassInfo* ClassRegistry::CheckedBase(const ClassDef& def) const {
  if (def.name.empty() || def.name.front() == '.' || def.name.back() == '.')
    throw LuaException("bad class name '" + def.name + "'", "ClassRegistry.Register()");
  if (byName_.count(def.name))
    throw LuaException("class " + def.name + " is registered twice", "ClassRegistry.Register()");
  if (def.baseType != typeid(void)) {
    const ClassInfo* base = Find(def.baseType);
    if (base == nullptr)
      throw LuaException("the base of " + def.name + " is not registered", "ClassRegistry.Register()");
    return base;
  }
  if (def.baseName.empty()) return nullptr;
  const ClassInfo* base = Find(def.baseName);
  if (base == nullptr)
    throw LuaException("base " + def.baseName + " of " + def.name + " is not registered",
                       "ClassRegistry.Register()");
  return base;
}

// getters and setters must be absolute stack positions, since the pushes here would shift relative
// ones. An accessor left null gets no entry, which is what makes a property read-only.
void ClassRegistry::SetProperties(const ClassDef& def, bool isStatic, int getters, int setters) {
  for (const ClassDef::Property& p : def.properties) {
    if (p.isStatic != isStatic) continue;
    if (p.getter) {
      PushFunction(p.getter);
      lua_setfield(L_, getters, p.name.c_str());
    }
    if (p.setter) {
      PushFunction(p.setter);
      lua_setfield(L_, setters, p.name.c_str());
    }
  }
}

void ClassRegistry::BuildClassTable(const ClassDef& def, ClassInfo& info) {
  lua_State* L = L_;
  // The steps below leave several tables on the stack; settop at the end drops them all at once.
  const int top = lua_gettop(L);
  PushPathTable(L, def.name);
  const int classTable = lua_gettop(L);
  for (const auto& [name, fn] : def.methods) {
    PushFunction(fn);
    lua_setfield(L, classTable, name.c_str());
  }
  lua_newtable(L);
  const int staticGetters = lua_gettop(L);
  lua_newtable(L);
  const int staticSetters = lua_gettop(L);
  SetProperties(def, true, staticGetters, staticSetters);

  // The class table's own metatable: static properties, the base's members, the constructor.
  lua_createtable(L, 0, 3);
  lua_pushvalue(L, staticGetters);
  // Either branch pushes one value, so StaticIndex always gets its two upvalues and can test the
  // second for nil.
  if (info.base) lua_rawgeti(L, LUA_REGISTRYINDEX, info.base->classTableRef);
  else lua_pushnil(L);
  lua_pushcclosure(L, StaticIndex, 2);
  lua_setfield(L, -2, "__index");
  lua_pushvalue(L, staticSetters);
  lua_pushcclosure(L, StaticNewIndex, 1);
  lua_setfield(L, -2, "__newindex");
  if (def.constructor) {
    // Two closures share one constructor: __call goes through CallConstructor, which removes the
    // class table from the arguments, while New is called without it and uses the plain
    // trampoline.
    PushFunction(def.constructor, CallConstructor);
    lua_setfield(L, -2, "__call");
    PushFunction(def.constructor);
    lua_setfield(L, classTable, "New");
  }
  // Attached after the methods and New are stored, so that on a new table those writes do not pass
  // through StaticNewIndex.
  lua_setmetatable(L, classTable);

  lua_pushvalue(L, classTable);
  // The registry reference keeps the class table alive even if a script overwrites the global that
  // names it.
  info.classTableRef = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_settop(L, top);
}

// Needs classTableRef of this class and the accessor references of its base to be set already.
void ClassRegistry::BuildInstanceTables(const ClassDef& def, ClassInfo& info) {
  lua_State* L = L_;
  const int top = lua_gettop(L);
  // Property accessors look a member up in the base's accessors when the class has none.
  NewTableWithBase(L, info.base ? info.base->gettersRef : -2);
  const int getters = lua_gettop(L);
  NewTableWithBase(L, info.base ? info.base->settersRef : -2);
  const int setters = lua_gettop(L);
  SetProperties(def, false, getters, setters);

  lua_createtable(L, 0, 6);
  lua_pushvalue(L, getters);
  lua_rawgeti(L, LUA_REGISTRYINDEX, info.classTableRef);
  lua_pushlightuserdata(L, &info);
  lua_pushcclosure(L, InstanceIndex, 3);
  lua_setfield(L, -2, "__index");
  lua_pushvalue(L, setters);
  // Fills the unused second upvalue so that the class info stays third, where ClassName reads it.
  lua_pushnil(L);
  lua_pushlightuserdata(L, &info);
  lua_pushcclosure(L, InstanceNewIndex, 3);
  lua_setfield(L, -2, "__newindex");
  lua_pushcfunction(L, BoxGc);
  lua_setfield(L, -2, "__gc");
  lua_pushcfunction(L, BoxEq);
  lua_setfield(L, -2, "__eq");
  lua_pushcfunction(L, BoxToString);
  lua_setfield(L, -2, "__tostring");
  // Serves as the mark that ToBox tests; the value must remain a light userdata.
  lua_pushlightuserdata(L, &info);
  lua_setfield(L, -2, kClassKey);
  info.metatableRef = luaL_ref(L, LUA_REGISTRYINDEX);

  // Kept in the registry so that classes derived from this one can link their accessor tables to
  // these.
  lua_pushvalue(L, setters);
  info.settersRef = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_pushvalue(L, getters);
  info.gettersRef = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_settop(L, top);
}

const ClassInfo* ClassRegistry::Find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const ClassInfo* ClassRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

// Reuses the cached userdata when it stands for the same object, so scripts get one identity and
// can use the object as a table key. Exactly one value is left on the stack, nil for a null
// object.
void ClassRegistry::PushObject(lua_State* L, const ClassInfo& cls, ObjectHandle handle,
                               std::shared_ptr<void> owned) {
  if (handle.object == nullptr) {
    lua_pushnil(L);
    return;
  }
  luaL_getmetatable(L, kObjectCache);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    luaL_newmetatable(L, kObjectCache);
    lua_createtable(L, 0, 1);
    // Weak values: the cache alone does not keep a userdata alive, so it can be collected once
    // scripts let go of it.
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
  }
  const int cache = lua_gettop(L);
  lua_pushlightuserdata(L, handle.object);
  lua_rawget(L, cache);
  // The address alone proves nothing, as memory can be reused and one object can be pushed under
  // two classes. Class and full handle must both match.
  if (Box* cached = ToBox(L, -1); cached && cached->cls == &cls && cached->handle == handle) {
    lua_remove(L, cache);
    return;
  }
  lua_pop(L, 1);
  void* memory = lua_newuserdata(L, sizeof(Box));
  // Constructed before the metatable is attached, because from then on the collector may run BoxGc
  // on this memory.
  new (memory) Box{&cls, handle, std::move(owned)};
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls.metatableRef);
  lua_setmetatable(L, -2);
  lua_pushlightuserdata(L, handle.object);
  lua_pushvalue(L, -2);
  lua_rawset(L, cache);
  lua_remove(L, cache);
}

// Light userdata is refused because it carries a bare address rather than a Box. Each path leaves
// the stack as it was; lua_getmetatable pushes nothing when it fails.
ClassRegistry::Box* ClassRegistry::ToBox(lua_State* L, int index) {
  void* data = lua_touserdata(L, index);
  if (data == nullptr || lua_islightuserdata(L, index) || !lua_getmetatable(L, index)) return nullptr;
  lua_getfield(L, -1, kClassKey);
  bool ours = lua_islightuserdata(L, -1);
  lua_pop(L, 2);
  return ours ? static_cast<Box*>(data) : nullptr;
}

// The nearest class with a check decides, starting from the object's own and going up the bases.
// With no check in the chain, a non-null object counts as alive.
bool ClassRegistry::IsAlive(const Box& box) {
  if (box.handle.object == nullptr) return false;
  for (const ClassInfo* c = box.cls; c != nullptr; c = c->base)
    if (c->alive) return c->alive(box.handle);
  return true;
}

void* ClassRegistry::ToObject(lua_State* L, int index, std::type_index type, const char* what) const {
  if (lua_isnoneornil(L, index)) return nullptr;
  Box* box = ToBox(L, index);
  const ClassInfo* wanted = Find(type);
  const char* expected = wanted ? wanted->name.c_str() : what;
  if (box == nullptr) throw std::runtime_error(BadArgument(index, expected, TypeNameAt(L, index)));
  // Tested before the class, so a destroyed object reads as null even where its class would not
  // fit.
  if (!IsAlive(*box)) return nullptr;
  void* pointer = box->handle.object;
  // Converts one base at a time, since a base may lie at another address inside the object and a
  // void pointer cannot be adjusted in one jump. A LightBeam wanted as MonoBehaviour fails the
  // first comparison, is cast by toBase and matches on the second. A base known only by name has
  // no cast and keeps the pointer.
  for (const ClassInfo* c = box->cls; c != nullptr; c = c->base) {
    if (c->type == type) return pointer;
    if (c->toBase) pointer = c->toBase(pointer);
  }
  throw std::runtime_error(BadArgument(index, expected, box->cls->name));
}

CallContext::CallContext(lua_State* L) : L_(L) {}

// Counts what is on the stack now, so it must be read before any result is pushed.
int CallContext::ArgCount() const { return lua_gettop(L_); }

bool CallContext::IsNil(int index) const { return lua_isnoneornil(L_, index); }

// A number or string is not a null object: ToBox returns null for it and the answer is false.
bool CallContext::IsNullObject(int index) const {
  if (lua_isnoneornil(L_, index)) return true;
  ClassRegistry::Box* box = ClassRegistry::ToBox(L_, index);
  return box != nullptr && !ClassRegistry::IsAlive(*box);
}

// Also null for a borrowed object, whose box has no owner.
std::shared_ptr<void> CallContext::OwnerAt(int index) const {
  if (lua_isnoneornil(L_, index)) return nullptr;
  ClassRegistry::Box* box = ClassRegistry::ToBox(L_, index);
  return box != nullptr && ClassRegistry::IsAlive(*box) ? box->owned : nullptr;
}

// Follows Lua's own conversion, so the string "12" is accepted as 12.
double CallContext::Number(int index) const {
  if (!lua_isnumber(L_, index)) throw std::runtime_error(BadArgument(index, "number", TypeNameAt(L_, index)));
  return lua_tonumber(L_, index);
}

// The fraction is cut toward zero: 2.9 gives 2 and -2.9 gives -2. The upper bound is exclusive
// because that double is one more than the largest 64-bit integer, and the negated test also
// rejects NaN, which fails every comparison.
std::int64_t CallContext::Integer(int index) const {
  double number = Number(index);
  // Out of range (or NaN) the conversion would be undefined: a script error instead.
  if (!(number >= -9223372036854775808.0 && number < 9223372036854775808.0))
    throw std::runtime_error(BadArgument(index, "integer", "number out of range"));
  return static_cast<std::int64_t>(number);
}

// Only nil, false and a missing argument are false; 0 and an empty string are true, as in Lua.
bool CallContext::Bool(int index) const { return lua_toboolean(L_, index) != 0; }

// Numbers are accepted and turned into text in place on the stack. Copying by size keeps embedded
// zero bytes.
std::string CallContext::String(int index) const {
  if (!lua_isstring(L_, index)) throw std::runtime_error(BadArgument(index, "string", TypeNameAt(L_, index)));
  std::size_t size = 0;
  const char* data = lua_tolstring(L_, index, &size);
  return std::string(data, size);
}

Bytes CallContext::ByteString(int index) const {
  Bytes bytes;
  if (GetByteCodec().Read(L_, index, bytes)) return bytes;
  // Tests the exact type, so a number is refused here although String would convert it.
  if (lua_type(L_, index) == LUA_TSTRING) return Bytes{String(index)};
  throw std::runtime_error(BadArgument(index, "byte string", TypeNameAt(L_, index)));
}

LuaValue CallContext::Value(int index) const { return Read(L_, index); }

LuaTable CallContext::Table(int index) const {
  if (!lua_istable(L_, index)) throw std::runtime_error(BadArgument(index, "table", TypeNameAt(L_, index)));
  return LuaTable(StateCore::Of(L_)->shared_from_this(), index, L_);
}

LuaFunction CallContext::Function(int index) const {
  if (!lua_isfunction(L_, index))
    throw std::runtime_error(BadArgument(index, "function", TypeNameAt(L_, index)));
  return LuaFunction(StateCore::Of(L_)->shared_from_this(), index, L_);
}

int CallContext::Push(const LuaValue& value) const {
  // Lua guarantees a C function only 20 free slots, which a long list of results could exceed.
  if (!lua_checkstack(L_, 4)) throw std::runtime_error("too many results");
  engine::lua::Push(L_, value);
  return 1;
}

ClassRegistry& CallContext::Registry() const { return *StateCore::Of(L_)->classes; }

// Looks up the static type the caller named, so an object passed through a base pointer shows only
// the base's members. An unregistered type throws even when the object is null.
void CallContext::PushObjectAs(std::type_index type, ObjectHandle handle, std::shared_ptr<void> owned) const {
  const ClassInfo* cls = Registry().Find(type);
  if (cls == nullptr) throw std::runtime_error("cannot pass an object of an unregistered class");
  Registry().PushObject(L_, *cls, handle, std::move(owned));
}

// Calling obj.Start() instead of obj:Start() leaves argument 1 empty and ends here.
void CallContext::ThrowNoSelf() const {
  throw std::runtime_error("method called on a missing or destroyed object (call it with ':')");
}

}  // namespace engine::lua
