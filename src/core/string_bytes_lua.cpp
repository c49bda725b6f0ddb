/*
 * Moves byte strings between Lua values and StringBytes objects. Registration installs a codec
 * that tries a carrier first and falls back to the base reader, and it exposes the class to
 * scripts. The conversion functions for native callers copy strings into new carriers, while a
 * carrier passed as a single argument is shared with the script.
 */
#include "core/string_bytes_lua.h"

#include <lua.hpp>
#include <stdexcept>
#include <typeinfo>

namespace TorvikHot {

namespace {

using engine::lua::Bytes;
using engine::lua::CallContext;
using engine::lua::ClassRegistry;

// Null unless the value is a live box of exactly this class. The pointer is borrowed and does not
// keep the object alive.
StringBytes* CarrierAt(lua_State* L, int index) {
  ClassRegistry::Box* box = ClassRegistry::ToBox(L, index);
  if (box == nullptr || box->cls->type != typeid(StringBytes) || !ClassRegistry::IsAlive(*box))
    return nullptr;
  return static_cast<StringBytes*>(box->handle.object);
}

std::shared_ptr<StringBytes> SharedCarrierAt(lua_State* L, int index) {
  ClassRegistry::Box* box = ClassRegistry::ToBox(L, index);
  // A non-null result here also proves that `box` is not null, so the next line may use it.
  if (CarrierAt(L, index) == nullptr) return nullptr;
  return std::static_pointer_cast<StringBytes>(box->owned);
}

// The value must already be a string: lua_tolstring would convert a number in place and give null
// for a table. The explicit size keeps embedded zeros.
std::shared_ptr<StringBytes> FromString(lua_State* L, int index) {
  std::size_t size = 0;
  const char* data = lua_tolstring(L, index, &size);
  return std::make_shared<StringBytes>(std::string_view(data, size));
}

// Byte-string arguments take carriers as well as strings; native bytes go out as strings.
class StringBytesCodec : public engine::lua::ByteCodec {
 public:
  bool Read(lua_State* L, int index, Bytes& out) const override {
    if (const StringBytes* carrier = CarrierAt(L, index)) {
      out.data.assign(carrier->view());
      return true;
    }
    return ByteCodec::Read(L, index, out);
  }
};

int Construct(CallContext& c) {
  Bytes bytes = c.ByteString(1);
  return c.PushOwned(std::make_shared<StringBytes>(std::string_view(bytes.data)));
}

int GetBytes(CallContext& c) {
  const StringBytes& self = c.Self<StringBytes>();
  lua_pushlstring(c.state(), reinterpret_cast<const char*>(self.bytes().data()), self.bytes().size());
  return 1;
}

}  // namespace

void RegisterStringBytes(ClassRegistry& registry) {
  engine::lua::SetByteCodec(std::make_shared<StringBytesCodec>());
  registry.Class<StringBytes>("TorvikHot.StringBytes").Constructor(&Construct).Property("bytes", &GetBytes);
}

std::shared_ptr<StringBytes> ToStringBytes(const CallContext& context, int index) {
  lua_State* L = context.state();
  if (lua_type(L, index) == LUA_TSTRING) return FromString(L, index);
  return SharedCarrierAt(L, index);
}

std::vector<std::shared_ptr<const StringBytes>> ToStringBytesArray(const CallContext& context, int index) {
  std::vector<std::shared_ptr<const StringBytes>> list;
  lua_State* L = context.state();
  // Pushing items shifts what a negative index refers to, so it is made absolute first: with 3
  // values on the stack, -1 becomes 3 - 1 + 1 = 3. Pseudo-indices, at or below LUA_REGISTRYINDEX,
  // stay as they are.
  if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(L) + index + 1;
  if (lua_type(L, index) != LUA_TTABLE) return list;
  if (!lua_checkstack(L, 2)) throw std::runtime_error("no stack room for the string table");
  const int count = static_cast<int>(lua_objlen(L, index));
  list.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) {
    lua_rawgeti(L, index, i);
    list.push_back(lua_type(L, -1) == LUA_TSTRING ? FromString(L, -1) : nullptr);
    lua_pop(L, 1);
  }
  return list;
}

}  // namespace TorvikHot
