/*
 * Makes the level builder usable from Lua: scripts load and clear levels, test touch rays against
 * tower places and read or replace the builder's references. Each binding takes the
 * TDTerrainManager from slot 1 and its arguments from slot 2 on, apart from the map size pair,
 * which goes to static storage and needs no object. Single objects leave through PushObject and
 * lists through PushObjects, while ObjectList turns a script table back into a native list for the
 * setters.
 */
#include "towerdefense/td_terrain_manager_lua.h"

#include <lua.hpp>
#include <stdexcept>

#include "core/truncate_to_int.h"
#include "platform/lua/engine_classes.h"
#include "platform/lua/engine_object.h"
#include "platform/scene/game_object.h"
#include "towerdefense/td_path_line.h"
#include "towerdefense/td_terrain.h"
#include "towerdefense/td_terrain_manager.h"

namespace {

using engine::lua::CallContext;

TDTerrainManager& M(CallContext& c) { return c.Self<TDTerrainManager>(); }

int PushObject(CallContext& c, engine::Object* o) {
  engine::lua::PushEngineObject(c.state(), o);
  return 1;
}

// A list of objects as a script list (1-based), in the native list's order.
template <class List>
int PushObjects(CallContext& c, const List& list) {
  // The script gets a new table on each call. Adding or removing entries in it does not touch the
  // native list; for decoList and pathList the changed table has to be assigned back.
  lua_State* L = c.state();
  // Lua does not grow its stack by itself, so room for the table and the item being stored is
  // reserved first.
  if (!lua_checkstack(L, 3)) throw std::runtime_error("no stack room for an object list");
  lua_createtable(L, static_cast<int>(list.size()), 0);
  int n = 0;
  for (const auto& item : list) {
    engine::lua::PushEngineObject(L, item.get());
    // Storing pops the item, which leaves the table on top for the next round. The counter
    // advances for each entry, so script position n matches native position n - 1.
    lua_rawseti(L, -2, ++n);
  }
  return 1;
}

template <class T>
std::vector<engine::Ref<T>> ObjectList(CallContext& c, int index) {
  std::vector<engine::Ref<T>> out;
  // Nil is accepted as an empty list, so a script can reset a list by assigning nil. Other values
  // that are not tables raise a Lua error below.
  if (c.IsNil(index)) return out;
  lua_State* L = c.state();
  luaL_checktype(L, index, LUA_TTABLE);
  // The table has to be a list without nil gaps, because Lua does not define the length of a table
  // with holes.
  const int n = static_cast<int>(lua_objlen(L, index));
  for (int i = 1; i <= n; ++i) {
    lua_rawgeti(L, index, i);
    // The element just fetched is on top of the stack, and gettop gives its absolute index. It is
    // popped straight after, so the stack stays level however long the list is.
    out.push_back(c.Object<T>(lua_gettop(L)));
    lua_pop(L, 1);
  }
  return out;
}

int LoadMapData(CallContext& c) {
  M(c).LoadMapData(c.String(2));
  return 0;
}
int InitMap(CallContext& c) {
  // The arguments are converted here although the builder sizes the terrain from the shared map
  // size alone.
  M(c).InitMap(TorvikHot::TruncateToInt32(c.Number(2)), TorvikHot::TruncateToInt32(c.Number(3)),
               static_cast<float>(c.Number(4)));
  return 0;
}
// HitTestTowerPlace(origin, direction): the ray as its two vectors.
int HitTestTowerPlace(CallContext& c) {
  const engine::Ray ray(engine::lua::VectorArg(c, 2), engine::lua::VectorArg(c, 3));
  return PushObject(c, M(c).HitTestTowerPlace(ray));
}
int GetTowerTransforms(CallContext& c) { return PushObjects(c, M(c).GetTowerTransforms()); }
// These are the transforms of the decoration objects themselves, whereas GetEndArea below returns
// the transform of the exit's TDMapArea component, which can sit on a child.
int GetStartAreas(CallContext& c) { return PushObjects(c, M(c).GetStartAreas()); }
int GetEndArea(CallContext& c) { return PushObject(c, M(c).GetEndArea()); }
int GetPathList(CallContext& c) { return PushObjects(c, M(c).GetPathList()); }
int Clear(CallContext& c) {
  M(c).Clear();
  return 0;
}

int Terrain(CallContext& c) { return PushObject(c, M(c).terrain.get()); }
// Clear destroys the object of whichever terrain is set here, and InitMap resizes it.
int SetTerrain(CallContext& c) {
  M(c).terrain = c.Object<TDTerrain>(2);
  return 0;
}
int LightTransform(CallContext& c) { return PushObject(c, M(c).lightTransform.get()); }
int SetLightTransform(CallContext& c) {
  M(c).lightTransform = c.Object<engine::Transform>(2);
  return 0;
}
int CameraTransform(CallContext& c) { return PushObject(c, M(c).cameraTransform.get()); }
int SetCameraTransform(CallContext& c) {
  M(c).cameraTransform = c.Object<engine::Transform>(2);
  return 0;
}
int DecoRoot(CallContext& c) { return PushObject(c, M(c).decoRoot.get()); }
int SetDecoRoot(CallContext& c) {
  M(c).decoRoot = c.Object<engine::GameObject>(2);
  return 0;
}
int PathContainer(CallContext& c) { return PushObject(c, M(c).pathContainer.get()); }
int SetPathContainer(CallContext& c) {
  M(c).pathContainer = c.Object<engine::Transform>(2);
  return 0;
}
int DecoList(CallContext& c) { return PushObjects(c, M(c).decoList); }
int SetDecoList(CallContext& c) {
  // Clear destroys only what is in this list, so a decoration left out of the new list stays in
  // the scene.
  M(c).decoList = ObjectList<TDDeco>(c, 2);
  return 0;
}
int PathList(CallContext& c) { return PushObjects(c, M(c).pathList); }
int SetPathList(CallContext& c) {
  // The order is taken as given. The list is meant to ascend by index, so the script has to supply
  // it sorted.
  M(c).pathList = ObjectList<TDPathLine>(c, 2);
  return 0;
}
int TerrainPrefab(CallContext& c) { return PushObject(c, M(c).terrainPrefab.get()); }
int SetTerrainPrefab(CallContext& c) {
  // An object that is not a JsonAsset gives null here and so clears the template, after which the
  // next level build fails with a missing terrain template.
  auto* asset = dynamic_cast<engine::JsonAsset*>(c.Object<engine::Object>(2));
  M(c).terrainPrefab =
      asset ? std::static_pointer_cast<engine::JsonAsset>(asset->shared_from_this()) : nullptr;
  return 0;
}
int MapWidth(CallContext& c) { return c.Push(TDTerrainManager::MapWidth()); }
// Set through an object, so the value is in slot 2, yet the number is static: all managers and
// TDTerrainUtils share it.
int SetMapWidth(CallContext& c) {
  TDTerrainManager::SetMapWidth(TorvikHot::TruncateToInt32(c.Number(2)));
  return 0;
}
int MapHeight(CallContext& c) { return c.Push(TDTerrainManager::MapHeight()); }
int SetMapHeight(CallContext& c) {
  TDTerrainManager::SetMapHeight(TorvikHot::TruncateToInt32(c.Number(2)));
  return 0;
}

}  // namespace

// Scripts reach only the names listed here. The navigation surfaces, the camera height and the
// single build steps such as CreateDeco have no entry.
void RegisterTDTerrainManager(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<TDTerrainManager>(registry, "TDTerrainManager")
      .Base<engine::MonoBehaviour>()
      .Method("LoadMapData", &LoadMapData)
      .Method("InitMap", &InitMap)
      .Method("HitTestTowerPlace", &HitTestTowerPlace)
      .Method("GetTowerTransforms", &GetTowerTransforms)
      .Method("GetStartAreas", &GetStartAreas)
      .Method("GetEndArea", &GetEndArea)
      .Method("GetPathList", &GetPathList)
      .Method("Clear", &Clear)
      .Property("terrain", &Terrain, &SetTerrain)
      .Property("lightTransform", &LightTransform, &SetLightTransform)
      .Property("cameraTransform", &CameraTransform, &SetCameraTransform)
      .Property("decoRoot", &DecoRoot, &SetDecoRoot)
      .Property("pathContainer", &PathContainer, &SetPathContainer)
      .Property("decoList", &DecoList, &SetDecoList)
      .Property("pathList", &PathList, &SetPathList)
      .Property("terrainPrefab", &TerrainPrefab, &SetTerrainPrefab)
      .Property("MapWidth", &MapWidth, &SetMapWidth)
      .Property("MapHeight", &MapHeight, &SetMapHeight);
}
