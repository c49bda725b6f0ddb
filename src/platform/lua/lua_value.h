#pragma once
// Values that cross between native code and the script state.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "platform/lua/lua_ref.h"

struct lua_State;

namespace engine::lua {

struct Vector2 {
  float x = 0, y = 0;
  bool operator==(const Vector2&) const = default;
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const Vector3&) const = default;
};

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  bool operator==(const Color&) const = default;
};

// Raw bytes that may hold zeros (network messages); how they look to scripts is up to the
// installed ByteCodec.
struct Bytes {
  std::string data;
  bool operator==(const Bytes&) const = default;
};

// A weak reference to an engine object: the object itself and an id that tells a reused
// address apart from the object that lived there before.
struct ObjectHandle {
  void* object = nullptr;
  std::uint64_t id = 0;
  bool operator==(const ObjectHandle&) const = default;
};

// An engine object as a value: its registered class and its handle. `owned` keeps objects alive
// that scripts created through a constructor and nothing else owns.
struct NativeObject {
  std::string className;
  ObjectHandle handle;
  std::shared_ptr<void> owned;
  bool operator==(const NativeObject& o) const { return className == o.className && handle == o.handle; }
};

// nil (also "none"), bool, number, string, bytes, table, function, any other script value,
// engine object, vectors, colour.
using LuaVariant = std::variant<std::monostate, bool, double, std::string, Bytes, LuaTable, LuaFunction,
                                LuaRef, NativeObject, Vector2, Vector3, Color>;
struct LuaValue : LuaVariant {
  using LuaVariant::LuaVariant;
  LuaValue(const char* text) : LuaVariant(std::string(text)) {}
  LuaValue(int number) : LuaVariant(static_cast<double>(number)) {}
  LuaValue(float number) : LuaVariant(static_cast<double>(number)) {}
  LuaValue(std::int64_t number) : LuaVariant(static_cast<double>(number)) {}
  LuaValue(std::uint64_t number) : LuaVariant(static_cast<double>(number)) {}
  bool IsNil() const { return std::holds_alternative<std::monostate>(*this); }
  template <class T>
  bool Is() const {
    return std::holds_alternative<T>(*this);
  }
  template <class T>
  const T* As() const {
    return std::get_if<T>(this);
  }
};

// How byte strings are pushed and recognised. The default pushes a Lua string (embedded zeros
// kept) and reads any Lua string as bytes; a byte-carrier type replaces it later.
class ByteCodec {
 public:
  virtual ~ByteCodec() = default;
  virtual void Push(lua_State* L, const Bytes& bytes) const;
  // True (and `out` filled) when the value at `index` is a byte string of this codec.
  virtual bool Read(lua_State* L, int index, Bytes& out) const;
};
// Installs the codec used by every state (null restores the default). Main thread, before use.
void SetByteCodec(std::shared_ptr<const ByteCodec> codec);
const ByteCodec& GetByteCodec();

// Pushes one value; throws LuaException for a value the state cannot take (a handle of a
// disposed state, an object of an unregistered class).
void Push(lua_State* L, const LuaValue& value);
// Reads the value at `index`. Strings read as std::string; tables as LuaTable; engine objects
// whose object is gone read as nil.
LuaValue Read(lua_State* L, int index);

// Creates the metatables that mark vector and colour tables ("engine.lua.Vector2",
// "engine.lua.Vector3" and "engine.lua.Color" in the registry); the value-type bindings add
// their methods to them.
void EnsureValueMetatables(lua_State* L);

}  // namespace engine::lua
