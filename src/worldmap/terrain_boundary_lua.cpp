/*
 * Binds the two border-wall components to Lua. Each small function takes the component through
 * Self, reads its argument from stack index 2, makes one call or field access, and returns how
 * many results it left on the stack. Both classes share PolygonsArg and PushFilter, so scripts
 * meet the same argument rules on either. The two Register functions at the end tie these
 * functions to the names that scripts use.
 */
#include "worldmap/terrain_boundary_lua.h"

#include <lua.hpp>
#include <stdexcept>

#include "core/string_bytes_lua.h"
#include "platform/lua/engine_object.h"
#include "worldmap/mini_map_boundary.h"
#include "worldmap/terrain_boundary.h"

namespace {

using engine::lua::CallContext;

// Nil gives an empty set rather than an error; other values that are not tables throw. Each index
// from 1 to the table's length adds exactly one polygon, so a bad entry keeps its place and does
// not shift those after it.
TorvikHot::BoundaryCoroutine::Polygons PolygonsArg(CallContext& c, int index) {
  lua_State* L = c.state();
  TorvikHot::BoundaryCoroutine::Polygons polygons;
  if (lua_isnil(L, index)) return polygons;
  if (!lua_istable(L, index))
    throw std::runtime_error("bad argument #" + std::to_string(index) + " (table expected)");
  // The Lua C API does not grow the stack by itself, so room for the pushed entry is reserved
  // before the loop.
  if (!lua_checkstack(L, 2)) throw std::runtime_error("no stack room for the polygons");
  // A nil gap in the table can make the reported length stop short, and entries beyond it are not
  // read.
  const auto count = static_cast<int>(lua_objlen(L, index));
  for (int i = 1; i <= count; ++i) {
    lua_rawgeti(L, index, i);
    // Anything that is no byte string counts as a polygon without bytes: the decode refuses it.
    polygons.push_back(TorvikHot::ToStringBytes(c, lua_gettop(L)));
    // Popping on each turn keeps the stack at its starting depth, so the reserved slots are enough
    // for a table of any length.
    lua_pop(L, 1);
  }
  return polygons;
}

// Only the binding's own Color value is accepted; when As finds none, the call throws before the
// component is touched.
engine::Color ColorArg(CallContext& c, int index) {
  const engine::lua::LuaValue v = c.Value(index);
  const auto* k = v.As<engine::lua::Color>();
  if (k == nullptr) throw std::runtime_error("bad argument #" + std::to_string(index) + " (Color expected)");
  return {k->r, k->g, k->b, k->a};
}

int PushFilter(CallContext& c, engine::MeshFilter* f) {
  engine::lua::PushEngineObject(c.state(), f);
  return 1;
}

int Initiate(CallContext& c) {
  c.Self<TerrainBoundary>().Initiate();
  return 0;
}

int InitiateByBytes(CallContext& c) {
  c.Self<TerrainBoundary>().InitiateByBytes(PolygonsArg(c, 2));
  return 0;
}

int OutFilter(CallContext& c) { return PushFilter(c, c.Self<TerrainBoundary>().outFilter.get()); }
int SetOutFilter(CallContext& c) {
  c.Self<TerrainBoundary>().outFilter = c.Object<engine::MeshFilter>(2);
  return 0;
}
int InFilter(CallContext& c) { return PushFilter(c, c.Self<TerrainBoundary>().inFilter.get()); }
int SetInFilter(CallContext& c) {
  c.Self<TerrainBoundary>().inFilter = c.Object<engine::MeshFilter>(2);
  return 0;
}

int GetColor(CallContext& c) {
  const engine::Color k = c.Self<TerrainBoundary>().color();
  return c.Push(engine::lua::Color{k.r, k.g, k.b, k.a});
}
int SetColor(CallContext& c) {
  c.Self<TerrainBoundary>().set_Color(ColorArg(c, 2));
  return 0;
}

int Visible(CallContext& c) { return c.Push(c.Self<TerrainBoundary>().Visible()); }
int SetVisible(CallContext& c) {
  c.Self<TerrainBoundary>().set_Visible(c.Bool(2));
  return 0;
}

int MiniInitiateByBytes(CallContext& c) {
  c.Self<MiniMap_Boundary>().InitiateByBytes(PolygonsArg(c, 2));
  return 0;
}
int MiniAwake(CallContext& c) {
  c.Self<MiniMap_Boundary>().Awake();
  return 0;
}
int MiniFilter(CallContext& c) { return PushFilter(c, c.Self<MiniMap_Boundary>().filter.get()); }
int MiniSetFilter(CallContext& c) {
  c.Self<MiniMap_Boundary>().filter = c.Object<engine::MeshFilter>(2);
  return 0;
}
int MiniVisible(CallContext& c) { return c.Push(c.Self<MiniMap_Boundary>().Visible()); }
int MiniSetVisible(CallContext& c) {
  c.Self<MiniMap_Boundary>().set_Visible(c.Bool(2));
  return 0;
}

}  // namespace

// The strings are the script-facing names, so changing one breaks scripts that use it. A property
// takes its getter first, then its setter.
void RegisterTerrainBoundary(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<TerrainBoundary>(registry, "TerrainBoundary")
      .Base<engine::MonoBehaviour>()
      .Method("Initiate", &Initiate)
      .Method("InitiateByBytes", &InitiateByBytes)
      .Property("outFilter", &OutFilter, &SetOutFilter)
      .Property("inFilter", &InFilter, &SetInFilter)
      .Property("Color", &GetColor, &SetColor)
      .Property("Visible", &Visible, &SetVisible);
}

void RegisterMiniMapBoundary(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<MiniMap_Boundary>(registry, "MiniMap_Boundary")
      .Base<engine::MonoBehaviour>()
      .Method("InitiateByBytes", &MiniInitiateByBytes)
      .Method("Awake", &MiniAwake)
      .Property("filter", &MiniFilter, &MiniSetFilter)
      .Property("Visible", &MiniVisible, &MiniSetVisible);
}
