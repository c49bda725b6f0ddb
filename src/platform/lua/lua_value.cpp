/*
 * Moves values between the native LuaValue variant and the Lua stack, in both directions. Push
 * picks one overload per alternative, while Read goes by the Lua type first, then asks the byte
 * codec, then compares metatables, and falls back to a handle on the value. Vectors and colours
 * travel as plain tables marked by a named metatable, so EnsureValueMetatables has to run on a
 * state before such values are pushed; otherwise the table gets no mark and reads back as an
 * ordinary LuaTable. The byte codec is one slot shared by every state.
 */
#include "platform/lua/lua_value.h"

#include <lua.hpp>
#include <mutex>

#include "platform/lua/lua_class.h"
#include "platform/lua/lua_error.h"
#include "platform/lua/lua_state_core.h"

namespace engine::lua {

namespace {

// Starts with the default codec and is never set to null by SetByteCodec, so GetByteCodec
// dereferences it without a check.
std::shared_ptr<const ByteCodec>& CodecSlot() {
  static std::shared_ptr<const ByteCodec> codec = std::make_shared<ByteCodec>();
  return codec;
}

constexpr const char* kVector2Meta = "engine.lua.Vector2";
constexpr const char* kVector3Meta = "engine.lua.Vector3";
constexpr const char* kColorMeta = "engine.lua.Color";

// Expects the table on top of the stack. Once the number is pushed the table sits at -2, and
// lua_setfield pops the number, so calls can follow one another.
void PushFloatField(lua_State* L, const char* key, float value) {
  lua_pushnumber(L, value);
  lua_setfield(L, -2, key);
}

// A field that neither the table nor its metatable supplies is nil, which lua_tonumber turns into
// 0. A colour table without "a" therefore reads as alpha 0, not as the struct's default of 1.
float FloatField(lua_State* L, int index, const char* key) {
  lua_getfield(L, index, key);
  float value = static_cast<float>(lua_tonumber(L, -1));
  lua_pop(L, 1);
  return value;
}

// True when the table at `index` carries the metatable registered under `name`.
bool HasMetatable(lua_State* L, int index, const char* name) {
  // Nothing is pushed when there is no metatable, so this early return leaves the stack balanced.
  if (!lua_getmetatable(L, index)) return false;
  luaL_getmetatable(L, name);
  // Compares identity without running __eq. If the name was never registered, nil was pushed and
  // the result is false.
  bool same = lua_rawequal(L, -1, -2) != 0;
  lua_pop(L, 2);
  return same;
}

}  // namespace

void ByteCodec::Push(lua_State* L, const Bytes& bytes) const {
  lua_pushlstring(L, bytes.data.data(), bytes.data.size());
}

bool ByteCodec::Read(lua_State* L, int index, Bytes& out) const {
  // lua_tolstring would also accept a number and turn it into a string in place, so the type is
  // checked first.
  if (lua_type(L, index) != LUA_TSTRING) return false;
  std::size_t size = 0;
  const char* data = lua_tolstring(L, index, &size);
  out.data.assign(data, size);
  return true;
}

void SetByteCodec(std::shared_ptr<const ByteCodec> codec) {
  CodecSlot() = codec ? std::move(codec) : std::make_shared<ByteCodec>();
}

// The reference may not outlive the next SetByteCodec, which replaces the slot's pointer.
const ByteCodec& GetByteCodec() { return *CodecSlot(); }

void Push(lua_State* L, const LuaValue& value) {
  struct Pusher {
    lua_State* L;
    void operator()(std::monostate) const { lua_pushnil(L); }
    void operator()(bool b) const { lua_pushboolean(L, b ? 1 : 0); }
    void operator()(double d) const { lua_pushnumber(L, d); }
    void operator()(const std::string& s) const { lua_pushlstring(L, s.data(), s.size()); }
    void operator()(const Bytes& b) const { GetByteCodec().Push(L, b); }
    // Table and function handles have no overload of their own and are pushed here too.
    void operator()(const LuaRef& r) const { r.Push(L); }
    void operator()(const NativeObject& o) const {
      StateCore* core = StateCore::Of(L);
      const ClassInfo* cls = core ? core->classes->Find(o.className) : nullptr;
      // The check comes before anything is pushed, so the throw leaves no half-built value on the
      // stack.
      if (cls == nullptr)
        throw LuaException("cannot pass an object of the unregistered class " + o.className,
                           "LuaValue.Push()");
      core->classes->PushObject(L, *cls, o.handle, o.owned);
    }
    // The fields are set before the metatable is attached, so a __newindex added to it by the
    // bindings cannot intercept them. The other two value types follow the same order.
    void operator()(const Vector2& v) const {
      lua_createtable(L, 0, 2);
      PushFloatField(L, "x", v.x);
      PushFloatField(L, "y", v.y);
      luaL_getmetatable(L, kVector2Meta);
      lua_setmetatable(L, -2);
    }
    void operator()(const Vector3& v) const {
      lua_createtable(L, 0, 3);
      PushFloatField(L, "x", v.x);
      PushFloatField(L, "y", v.y);
      PushFloatField(L, "z", v.z);
      luaL_getmetatable(L, kVector3Meta);
      lua_setmetatable(L, -2);
    }
    void operator()(const Color& c) const {
      lua_createtable(L, 0, 4);
      PushFloatField(L, "r", c.r);
      PushFloatField(L, "g", c.g);
      PushFloatField(L, "b", c.b);
      PushFloatField(L, "a", c.a);
      luaL_getmetatable(L, kColorMeta);
      lua_setmetatable(L, -2);
    }
  };
  std::visit(Pusher{L}, static_cast<const LuaVariant&>(value));
}

LuaValue Read(lua_State* L, int index) {
  // Makes a relative index absolute, because later steps push values and would shift it: with 5
  // values on the stack, -1 becomes 5 - 1 + 1 = 5. Pseudo-indices such as the registry stay as
  // they are.
  index = index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
  switch (lua_type(L, index)) {
    case LUA_TNONE:
    case LUA_TNIL: return {};
    case LUA_TBOOLEAN: return lua_toboolean(L, index) != 0;
    case LUA_TNUMBER: return static_cast<double>(lua_tonumber(L, index));
    case LUA_TSTRING: {
      std::size_t size = 0;
      const char* data = lua_tolstring(L, index, &size);
      // Lua strings return here, before the codec is asked. With the default codec, Bytes pushed
      // to a script thus come back as std::string, embedded zeros included.
      return std::string(data, size);
    }
    default: break;
  }
  StateCore* core = StateCore::Of(L);
  if (core == nullptr) return {};
  std::shared_ptr<StateCore> shared = core->shared_from_this();
  Bytes bytes;
  // The codec goes before the table and userdata cases so that a carrier type built on either can
  // claim its values.
  if (lua_type(L, index) != LUA_TSTRING && GetByteCodec().Read(L, index, bytes)) return bytes;
  switch (lua_type(L, index)) {
    case LUA_TTABLE:
      if (HasMetatable(L, index, kVector2Meta))
        return Vector2{FloatField(L, index, "x"), FloatField(L, index, "y")};
      if (HasMetatable(L, index, kVector3Meta))
        return Vector3{FloatField(L, index, "x"), FloatField(L, index, "y"), FloatField(L, index, "z")};
      if (HasMetatable(L, index, kColorMeta))
        return Color{FloatField(L, index, "r"), FloatField(L, index, "g"), FloatField(L, index, "b"),
                     FloatField(L, index, "a")};
      // A script table such as {x=1, y=2} without the mark stays a table, whatever its fields are.
      return LuaTable(shared, index, L);
    case LUA_TFUNCTION: return LuaFunction(shared, index, L);
    case LUA_TUSERDATA:
      if (ClassRegistry::Box* box = ClassRegistry::ToBox(L, index)) {
        if (!ClassRegistry::IsAlive(*box)) return {};
        return NativeObject{box->cls->name, box->handle, box->owned};
      }
      break;
    default: break;
  }
  // Threads, light userdata and userdata that ToBox does not recognise end up as a generic handle.
  return LuaRef(shared, index, L);
}

// Vector and colour tables get their metatables here so that Read can tell them apart; the
// engine's value-type bindings add their methods to these same metatables.
void EnsureValueMetatables(lua_State* L) {
  // luaL_newmetatable pushes the table whether it is new or already registered, hence the pop. A
  // second call keeps the existing table and the methods added to it.
  luaL_newmetatable(L, kVector2Meta);
  lua_pop(L, 1);
  luaL_newmetatable(L, kVector3Meta);
  lua_pop(L, 1);
  luaL_newmetatable(L, kColorMeta);
  lua_pop(L, 1);
}

}  // namespace engine::lua
