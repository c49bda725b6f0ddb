/*
 * Binds TDTerrain objects and the static helpers of TDTerrainUtils to Lua through small functions.
 * Each one reads its arguments from a CallContext, converts Lua numbers to the native type, makes
 * the native call and returns a result count: 0 for commands and setters, otherwise what it
 * pushed. Bindings of TDTerrain find their object in slot 1 and arguments from slot 2 on, while
 * those of TDTerrainUtils have no object and count from slot 1. The two Register functions tie
 * script names to the bindings and have to run before a script can use either class.
 */
#include "towerdefense/td_terrain_lua.h"

#include <lua.hpp>
#include <stdexcept>

#include "core/truncate_to_int.h"
#include "platform/lua/engine_object.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/ui/ui_grid.h"
#include "towerdefense/td_dynamic_mesh.h"
#include "towerdefense/td_terrain.h"
#include "towerdefense/td_terrain_utils.h"

namespace {

using engine::lua::CallContext;
using U = TDTerrainUtils;

int Int(CallContext& c, int i) { return TorvikHot::TruncateToInt32(c.Number(i)); }
float Float(CallContext& c, int i) { return static_cast<float>(c.Number(i)); }
// The sign is tested before the fraction is cut, so -0.5 is refused although it would truncate to
// 0. Without the test, -1 would wrap to 4294967295 in the unsigned cast.
std::uint32_t UInt(CallContext& c, int i) {
  const double v = c.Number(i);
  if (v < 0) throw std::invalid_argument("a direction is not negative");
  return static_cast<std::uint32_t>(TorvikHot::TruncateToInt32(v));
}
int PushObject(CallContext& c, engine::Object* o) {
  engine::lua::PushEngineObject(c.state(), o);
  return 1;
}
TDTerrain& T(CallContext& c) { return c.Self<TDTerrain>(); }

int Initiate(CallContext& c) {
  T(c).Initiate(Int(c, 2), Int(c, 3));
  return 0;
}
int ActiveGrids(CallContext& c) {
  T(c).ActiveGrids();
  return 0;
}
int DeactiveGrids(CallContext& c) {
  T(c).DeactiveGrids();
  return 0;
}
int SwitchActiveGrids(CallContext& c) {
  T(c).SwitchActiveGrids();
  return 0;
}
int MoveTo(CallContext& c) { return c.Push(T(c).MoveTo(Float(c, 2), Float(c, 3))); }
// The four arguments are cut to integers, so 3.9 arrives as 3, whereas MoveTo above passes
// fractions on.
int IsRectVisible(CallContext& c) {
  return c.Push(T(c).IsRectVisible(Int(c, 2), Int(c, 3), Int(c, 4), Int(c, 5)));
}
int LeftGrid(CallContext& c) { return c.Push(T(c).LeftGrid()); }
int TopGrid(CallContext& c) { return c.Push(T(c).TopGrid()); }
int MinLeft(CallContext& c) { return c.Push(T(c).MinLeft()); }
int MaxRight(CallContext& c) { return c.Push(T(c).MaxRight()); }
int MinTop(CallContext& c) { return c.Push(T(c).MinTop()); }
int MaxBottom(CallContext& c) { return c.Push(T(c).MaxBottom()); }
int GroundMesh(CallContext& c) { return PushObject(c, T(c).groundMesh.get()); }
int SetGroundMesh(CallContext& c) {
  T(c).groundMesh = c.Object<TDGroundMesh>(2);
  return 0;
}
int GridMesh(CallContext& c) { return PushObject(c, T(c).gridMesh.get()); }
int SetGridMesh(CallContext& c) {
  T(c).gridMesh = c.Object<TDGridMesh>(2);
  return 0;
}
int MyCamera(CallContext& c) { return PushObject(c, T(c).myCamera.get()); }
int SetMyCamera(CallContext& c) {
  T(c).myCamera = c.Object<engine::Camera>(2);
  return 0;
}

int MapWidth(CallContext& c) { return c.Push(U::MapWidth); }
// Changes only the shared number. TDTerrainManager::InitMap is the call that passes a new size on
// to an existing terrain.
int SetMapWidth(CallContext& c) {
  U::MapWidth = Int(c, 1);
  return 0;
}
int MapHeight(CallContext& c) { return c.Push(U::MapHeight); }
int SetMapHeight(CallContext& c) {
  U::MapHeight = Int(c, 1);
  return 0;
}
int IsGridInAllRange(CallContext& c) {
  return c.Push(U::IsGridInAllRange(Float(c, 1), Float(c, 2), Int(c, 3)));
}
// The height is the third argument but the second component of the result: (2, 3, 0.5) returns the
// vector 2.5, 0.5, 3.5.
int GridToWorldPosition(CallContext& c) {
  const engine::Vector3 p = U::GridToWorldPosition(Float(c, 1), Float(c, 2), Float(c, 3));
  return c.Push(engine::lua::Vector3{p.x, p.y, p.z});
}
int GetSlopeRotation(CallContext& c) { return c.Push(U::GetSlopeRotation(UInt(c, 1))); }
int GetSlopeHighAutoData(CallContext& c) {
  // A double holds each 32-bit unsigned value exactly, so the cast loses nothing.
  return c.Push(static_cast<double>(U::GetSlopeHighAutoData(UInt(c, 1))));
}
int GetSlopeIndexByDir(CallContext& c) {
  const auto& dirs = U::GetSlopeIndexByDir(UInt(c, 1));
  lua_State* L = c.state();
  lua_createtable(L, 4, 0);
  // The native array is shared and refilled on each call, so its values are copied into a new
  // table that the script can keep. Native index 0 lands at Lua index 1: direction 2 gives the
  // list 2, 3, 0, 1.
  for (int i = 0; i < 4; ++i) {
    lua_pushinteger(L, dirs[static_cast<std::size_t>(i)]);
    lua_rawseti(L, -2, i + 1);
  }
  return 1;
}
int XZToIndex(CallContext& c) { return c.Push(U::XZToIndex(Float(c, 1), Float(c, 2))); }
int AddToParent(CallContext& c) {
  U::AddToParent(c.Object<engine::Transform>(1), c.Object<engine::Transform>(2), c.Bool(3));
  return 0;
}
int RemoveGridChildren(CallContext& c) {
  U::RemoveGridChildren(c.Object<engine::UIGrid>(1));
  return 0;
}
int SetRoadMaterial(CallContext& c) {
  U::SetRoadMaterial(c.Object<engine::Transform>(1));
  return 0;
}
// Without an argument the chance is the native default of 0.5.
int RandomBool(CallContext& c) { return c.Push(c.IsNil(1) ? U::RandomBool() : U::RandomBool(Float(c, 1))); }
// Random(max), Random(min, max): integers when every argument is a whole number, as the scripts'
// integer and float overloads meet in one Lua number type.
int Random(CallContext& c) {
  // A missing second argument selects the single-bound overloads. The 0 put into b is then only a
  // filler and is not looked at.
  const bool two = !c.IsNil(2);
  const double a = c.Number(1), b = two ? c.Number(2) : 0;
  // A value is whole when a trip through long long leaves it unchanged. Random(2, 6) is therefore
  // drawn as an integer, while Random(2, 6.5) is drawn as a float because one argument has a
  // fraction. Random(1) counts as whole too and gives 0, not a fraction.
  const bool whole = a == static_cast<double>(static_cast<long long>(a)) &&
                     (!two || b == static_cast<double>(static_cast<long long>(b)));
  // The integer and float cases need separate returns: one conditional expression over both would
  // convert the integer result to float.
  if (whole) return c.Push(two ? U::Random(Int(c, 1), Int(c, 2)) : U::Random(Int(c, 1)));
  return c.Push(two ? U::Random(Float(c, 1), Float(c, 2)) : U::Random(Float(c, 1)));
}

// A new unit square mesh, owned by the script that asked for it.
int CreateSquareMesh(CallContext& c) {
  // The shared pointer itself is handed over, since no native field keeps the mesh. PushObject, in
  // contrast, passes a plain pointer to something held elsewhere.
  engine::lua::PushOwnedEngineObject(c.state(), TDTerrainUtils::CreateSquareMesh());
  return 1;
}

}  // namespace

// The strings are the names scripts use, so renaming one breaks scripts even though the C++ still
// compiles. Each property pairs a getter with a setter that takes the new value from slot 2.
void RegisterTDTerrain(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<TDTerrain>(registry, "TDTerrain")
      .Base<engine::MonoBehaviour>()
      .Method("Initiate", &Initiate)
      .Method("ActiveGrids", &ActiveGrids)
      .Method("DeactiveGrids", &DeactiveGrids)
      .Method("SwitchActiveGrids", &SwitchActiveGrids)
      .Method("MoveTo", &MoveTo)
      .Method("IsRectVisible", &IsRectVisible)
      .Method("LeftGrid", &LeftGrid)
      .Method("TopGrid", &TopGrid)
      .Method("MinLeft", &MinLeft)
      .Method("MaxRight", &MaxRight)
      .Method("MinTop", &MinTop)
      .Method("MaxBottom", &MaxBottom)
      .Property("groundMesh", &GroundMesh, &SetGroundMesh)
      .Property("gridMesh", &GridMesh, &SetGridMesh)
      .Property("myCamera", &MyCamera, &SetMyCamera);
}

// Registered as a static class, which is why these bindings never ask for a self object and why
// the two property setters read slot 1.
void RegisterTDTerrainUtils(engine::lua::ClassRegistry& registry) {
  registry.StaticClass("TDTerrainUtils")
      .StaticProperty("MapWidth", &MapWidth, &SetMapWidth)
      .StaticProperty("MapHeight", &MapHeight, &SetMapHeight)
      .Method("IsGridInAllRange", &IsGridInAllRange)
      .Method("GridToWorldPosition", &GridToWorldPosition)
      .Method("GetSlopeRotation", &GetSlopeRotation)
      .Method("GetSlopeHighAutoData", &GetSlopeHighAutoData)
      .Method("GetSlopeIndexByDir", &GetSlopeIndexByDir)
      .Method("CreateSquareMesh", &CreateSquareMesh)
      .Method("XZToIndex", &XZToIndex)
      .Method("AddToParent", &AddToParent)
      .Method("RemoveGridChildren", &RemoveGridChildren)
      .Method("SetRoadMaterial", &SetRoadMaterial)
      .Method("RandomBool", &RandomBool)
      .Method("Random", &Random);
}
