/*
 * Exposes the terrain manager to Lua. Thin functions read the call's arguments, forward to the
 * manager and leave any result on the Lua stack, and one registration function at the end binds
 * them by name. Script arguments start at index 2, even for the queries that are static in C++.
 * Tables are copied in both directions, so editing one that a getter returned changes nothing
 * until it is assigned back. Arguments of the wrong kind are reported by throwing
 * std::runtime_error.
 */
#include "worldmap/terrain_manager_lua.h"

#include <algorithm>
#include <lua.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/truncate_to_int.h"
#include "platform/lua/engine_object.h"
#include "worldmap/terrain_manager.h"

namespace {

using engine::lua::CallContext;

float Float(CallContext& c, int index) { return static_cast<float>(c.Number(index)); }
// Casting a double outside the 32-bit range is undefined in C++, so script numbers go through the
// shared conversion instead, here as well as for list entries and tile keys.
std::int32_t Int(CallContext& c, int index) { return TorvikHot::TruncateToInt32(c.Number(index)); }
TerrainManager& Self(CallContext& c) { return c.Self<TerrainManager>(); }

// Nil counts as an empty list. The index must be a positive stack position, because the pushes in
// the loop would shift what a negative one refers to.
std::vector<std::int32_t> IntList(CallContext& c, int index) {
  lua_State* L = c.state();
  std::vector<std::int32_t> list;
  if (lua_isnil(L, index)) return list;
  if (!lua_istable(L, index))
    throw std::runtime_error("bad argument #" + std::to_string(index) + " (table expected)");
  // One slot is enough, since each entry is popped before the next is pushed.
  if (!lua_checkstack(L, 1)) throw std::runtime_error("no stack room for the list");
  const auto count = static_cast<int>(lua_objlen(L, index));
  list.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) {
    lua_rawgeti(L, index, i);
    // lua_isnumber also accepts a string that reads as a number, so "12" passes as 12. A hole in
    // the list reads as nil and is reported with its position.
    if (!lua_isnumber(L, -1)) {
      lua_pop(L, 1);
      throw std::runtime_error("bad argument #" + std::to_string(index) + " (entry " + std::to_string(i) +
                               " is not a number)");
    }
    list.push_back(TorvikHot::TruncateToInt32(lua_tonumber(L, -1)));
    lua_pop(L, 1);
  }
  return list;
}

// One wrapper serves the three map starts. The member pointer is a template argument, so each
// instantiation is a plain function whose address can be registered.
template <void (TerrainManager::*Init)(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                       float)>
int InitMapOf(CallContext& c) {
  (Self(c).*Init)(Int(c, 2), Int(c, 3), Int(c, 4), Int(c, 5), Int(c, 6), Float(c, 7));
  return 0;
}

template <void (TerrainManager::*Show)()>
int Call(CallContext& c) {
  (Self(c).*Show)();
  return 0;
}

int ToBigMap(CallContext& c) {
  Self(c).ToBigMap(c.Bool(2));
  return 0;
}
int GetCacheManager(CallContext& c) {
  engine::lua::PushEngineObject(c.state(), Self(c).GetCacheManager());
  return 1;
}
int AddFadeOutDecos(CallContext& c) {
  Self(c).AddFadeOutDecos(IntList(c, 2));
  return 0;
}
// Scripts receive the enum's number: 0 low, 1 ground, 2 high, 3 slope. Reordering the enum would
// change what they see.
int GetTerrainType(CallContext& c) {
  return c.Push(static_cast<int>(TerrainManager::GetTerrainType(Int(c, 2), Int(c, 3))));
}
int IsGridXZEmpty(CallContext& c) { return c.Push(TerrainManager::IsGridXZEmpty(Int(c, 2), Int(c, 3))); }
int IsGridXZCanPass(CallContext& c) { return c.Push(TerrainManager::IsGridXZCanPass(Int(c, 2), Int(c, 3))); }
// Unlike the other cell queries this is a virtual member, so it needs the manager object of the
// call.
int IsGridXZCanBuild(CallContext& c) { return c.Push(Self(c).IsGridXZCanBuild(Int(c, 2), Int(c, 3))); }
int IsRectValid(CallContext& c) {
  return c.Push(TerrainManager::IsRectValid(Int(c, 2), Int(c, 3), Int(c, 4), Int(c, 5)));
}

template <engine::Ref<MyTerrain> TerrainManager::*View>
int GetView(CallContext& c) {
  engine::lua::PushEngineObject(c.state(), (Self(c).*View).get());
  return 1;
}
// Only the reference is replaced; assigning a view neither initialises nor shows it.
template <engine::Ref<MyTerrain> TerrainManager::*View>
int SetView(CallContext& c) {
  Self(c).*View = c.Object<MyTerrain>(2);
  return 0;
}
template <engine::Ref<engine::GameObject> TerrainManager::*Root>
int GetRoot(CallContext& c) {
  engine::lua::PushEngineObject(c.state(), (Self(c).*Root).get());
  return 1;
}
template <engine::Ref<engine::GameObject> TerrainManager::*Root>
int SetRoot(CallContext& c) {
  Self(c).*Root = c.Object<engine::GameObject>(2);
  return 0;
}

int GetAutoGridPrefab(CallContext& c) {
  engine::lua::PushEngineObject(c.state(), Self(c).autoGridPrefab.get());
  return 1;
}
int SetAutoGridPrefab(CallContext& c) {
  // Null is handled first because the cast below also yields null for a wrong type, and clearing
  // the property would then be rejected as a bad argument.
  if (c.IsNullObject(2)) {
    Self(c).autoGridPrefab = nullptr;
    return 0;
  }
  auto* asset = dynamic_cast<engine::Asset*>(engine::lua::ToEngineObject(c.Value(2)));
  if (asset == nullptr) throw std::runtime_error("bad argument #2 (object template expected)");
  // Joins the asset's existing shared ownership. A new shared_ptr made from the raw pointer would
  // count separately and delete the asset a second time.
  Self(c).autoGridPrefab = asset->shared_from_this();
  return 0;
}

// The engine object of the value on top of the stack as T, or a script error naming the entry.
template <class T>
T* EntryAs(CallContext& c, const char* what) {
  // The entry must be on top of the stack, which is where lua_next and lua_rawgeti leave it.
  auto* object = dynamic_cast<T*>(engine::lua::ToEngineObject(c.Value(lua_gettop(c.state()))));
  if (object == nullptr)
    throw std::runtime_error(std::string("bad argument #2 (entries must be ") + what + ")");
  return object;
}

// Lua does not grow its stack for pushes from C, so room is reserved before the loops; the tile
// walk holds a key and a value at once.
void CheckTable(CallContext& c) {
  if (!lua_istable(c.state(), 2)) throw std::runtime_error("bad argument #2 (table expected)");
  if (!lua_checkstack(c.state(), 3)) throw std::runtime_error("no stack room for the table");
}

// The tiles of the last pass as a table tile key -> tile (a copy: the scripts' table does not
// alias the manager's map).
int GetAutoGrids(CallContext& c) {
  lua_State* L = c.state();
  const TerrainManager::TileBuffer& tiles = Self(c).autoGrids;
  // The size is an upper bound: ForEach skips tiles whose reference has gone null, though size()
  // still counts them.
  lua_createtable(L, 0, static_cast<int>(tiles.size()));
  tiles.ForEach([L](std::int32_t key, TerrainTileBase* tile) {
    // The key packs the cell as z | (x << 16), so cell (3, 5) appears under 196613.
    lua_pushnumber(L, key);
    engine::lua::PushEngineObject(L, tile);
    lua_rawset(L, -3);
  });
  return 1;
}
int SetAutoGrids(CallContext& c) {
  CheckTable(c);
  lua_State* L = c.state();
  // Collected first and stored only once the whole table has passed, so a bad entry leaves the
  // manager's tiles as they were.
  std::vector<std::pair<std::int32_t, TerrainTileBase*>> entries;
  lua_pushnil(L);
  while (lua_next(L, 2) != 0) {
    // A failed check raises a script error, which drops the stack.
    if (lua_type(L, -2) != LUA_TNUMBER) throw std::runtime_error("bad argument #2 (keys must be tile keys)");
    TerrainTileBase* tile = EntryAs<TerrainTileBase>(c, "tiles");
    entries.emplace_back(TorvikHot::TruncateToInt32(lua_tonumber(L, -2)), tile);
    // Drops the tile only; lua_next needs the key left on top to find the following entry.
    lua_pop(L, 1);
  }
  // lua_next gives no fixed order, while the buffer's order decides how tiles are built and
  // recycled. Sorting makes it repeatable: for non-negative cells by x, then z, so (1, 9) = 65545
  // comes before (2, 0) = 131072.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  TerrainManager::TileBuffer& tiles = Self(c).autoGrids;
  tiles.Clear();
  for (const auto& [key, tile] : entries) tiles.Put(key, tile);
  return 0;
}

// The decorations of the last pass as a list, in the manager's order.
int GetDecoList(CallContext& c) {
  lua_State* L = c.state();
  const auto& decos = Self(c).decoList;
  lua_createtable(L, static_cast<int>(decos.size()), 0);
  int i = 0;
  for (const auto& d : decos) {
    engine::lua::PushEngineObject(L, d.get());
    // Lua lists count from 1, so the first decoration goes to slot 1. One that has gone null still
    // uses up its position.
    lua_rawseti(L, -2, ++i);
  }
  return 1;
}
int SetDecoList(CallContext& c) {
  CheckTable(c);
  lua_State* L = c.state();
  std::vector<engine::Ref<TerrainDecoBase>> decos;
  const auto count = static_cast<int>(lua_objlen(L, 2));
  for (int i = 1; i <= count; ++i) {
    lua_rawgeti(L, 2, i);
    TerrainDecoBase* deco = EntryAs<TerrainDecoBase>(c, "decorations");
    lua_pop(L, 1);
    decos.emplace_back(deco);
  }
  // Replaced only after each entry has passed its type check, in the order of the script's list.
  Self(c).decoList = std::move(decos);
  return 0;
}

}  // namespace

// The strings are the names scripts use, so changing one breaks its callers. A property's getter
// and setter must be given the same member pointer; a mismatch between two views would still
// compile, as they share one type.
void RegisterTerrainManager(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<TerrainManager>(registry, "TerrainManager")
      .Base<engine::MonoBehaviour>()
      .Method("InitMap", &InitMapOf<&TerrainManager::InitMap>)
      .Method("InitMap_Wild", &InitMapOf<&TerrainManager::InitMap_Wild>)
      .Method("InitMap_ExpeNew", &InitMapOf<&TerrainManager::InitMap_ExpeNew>)
      .Method("ShowMap_Normal", &Call<&TerrainManager::ShowMap_Normal>)
      .Method("ShowMap_Wild", &Call<&TerrainManager::ShowMap_Wild>)
      .Method("ShowMap_ExpeNew", &Call<&TerrainManager::ShowMap_ExpeNew>)
      .Method("ToBigMap", &ToBigMap)
      .Method("GetCacheManager", &GetCacheManager)
      .Method("AddFadeOutDecos", &AddFadeOutDecos)
      .Method("Clear", &Call<&TerrainManager::Clear>)
      .Method("GetTerrainType", &GetTerrainType)
      .Method("IsGridXZEmpty", &IsGridXZEmpty)
      .Method("IsGridXZCanPass", &IsGridXZCanPass)
      .Method("IsGridXZCanBuild", &IsGridXZCanBuild)
      .Method("IsRectValid", &IsRectValid)
      .Property("terrain", &GetView<&TerrainManager::terrain>, &SetView<&TerrainManager::terrain>)
      .Property("terrain_wild", &GetView<&TerrainManager::terrain_wild>,
                &SetView<&TerrainManager::terrain_wild>)
      .Property("terrain_expeNew", &GetView<&TerrainManager::terrain_expeNew>,
                &SetView<&TerrainManager::terrain_expeNew>)
      .Property("autoGridRoot", &GetRoot<&TerrainManager::autoGridRoot>,
                &SetRoot<&TerrainManager::autoGridRoot>)
      .Property("decoRoot", &GetRoot<&TerrainManager::decoRoot>, &SetRoot<&TerrainManager::decoRoot>)
      .Property("autoGridPrefab", &GetAutoGridPrefab, &SetAutoGridPrefab)
      .Property("autoGrids", &GetAutoGrids, &SetAutoGrids)
      .Property("decoList", &GetDecoList, &SetDecoList);
}
