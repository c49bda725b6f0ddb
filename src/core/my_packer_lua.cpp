#include "core/my_packer_lua.h"

#include <lua.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/my_packer.h"
#include "platform/lua/language_library_lua.h"

namespace TorvikHot {

namespace {

using engine::lua::CallContext;
using engine::lua::LuaValue;

template <class Item>
void AppendItems(lua_State* L, const std::vector<Item>& items, int index) {
  if (!lua_checkstack(L, 3)) throw std::runtime_error("no stack room for the unpacked items");
  int next = static_cast<int>(lua_objlen(L, index));
  for (const Item& item : items) {
    engine::lua::Push(L, LuaValue(item));
    lua_rawseti(L, index, ++next);
  }
}

// Appends to the list at `listIndex` and returns no result; without a list (0) the items go
// into a new table, which is the result.
template <class Item>
int PushItems(CallContext& c, const std::vector<Item>& items, int listIndex) {
  lua_State* L = c.state();
  if (listIndex != 0) {
    AppendItems(L, items, listIndex);
    return 0;
  }
  if (!lua_checkstack(L, 1)) throw std::runtime_error("no stack room for the unpacked items");
  lua_createtable(L, static_cast<int>(items.size()), 0);
  AppendItems(L, items, lua_gettop(L));
  return 1;
}

// The list argument of the appending forms, when one is given.
int ListArgument(CallContext& c, int index) {
  if (c.IsNil(index)) return 0;
  c.Table(index);  // throws the usual bad-argument error for anything else
  return index;
}

int UnpackToFloats(CallContext& c) { return PushItems(c, MyPacker::UnpackToFloats(c.ByteString(1).data), 0); }

// The language library's integer list given as the list, or null for anything else.
engine::lua::IntList* IntListArgument(CallContext& c, int index) {
  engine::lua::ClassRegistry::Box* box = engine::lua::ClassRegistry::ToBox(c.state(), index);
  if (box == nullptr || box->cls->type != typeid(engine::lua::IntList)) return nullptr;
  return c.Object<engine::lua::IntList>(index);
}

int UnpackToInts(CallContext& c) {
  std::vector<std::int32_t> ints = MyPacker::UnpackToInts(c.ByteString(1).data);
  if (engine::lua::IntList* list = IntListArgument(c, 2)) {
    list->insert(list->end(), ints.begin(), ints.end());
    return 0;
  }
  std::vector<double> items(ints.begin(), ints.end());
  return PushItems(c, items, ListArgument(c, 2));
}

int UnpackToVector3s(CallContext& c) {
  auto items = MyPacker::UnpackToVector3s<engine::lua::Vector3>(c.ByteString(1).data);
  return PushItems(c, items, ListArgument(c, 2));
}

int UnpackToVector2s(CallContext& c) {
  std::vector<engine::lua::Vector2> items;
  std::string bytes = c.ByteString(1).data;
  c.Table(2);  // only the appending form exists
  MyPacker::UnpackToVector2s(bytes, items);
  return PushItems(c, items, 2);
}

}  // namespace

void RegisterMyPacker(engine::lua::ClassRegistry& registry) {
  registry.StaticClass("TorvikHot.MyPacker")
      .Method("UnpackToFloats", &UnpackToFloats)
      .Method("UnpackToInts", &UnpackToInts)
      .Method("UnpackToVector3s", &UnpackToVector3s)
      .Method("UnpackToVector2s", &UnpackToVector2s);
}

}  // namespace TorvikHot
