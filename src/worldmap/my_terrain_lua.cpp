/*
 * Lets scripts drive the terrain view through thin wrappers. A wrapper converts the script's
 * numbers, calls the view and returns how many results it leaves for the script, 0 when there are
 * none. The wrappers hold no state of their own, and RegisterMyTerrain at the end ties them to
 * their script names.
 */
#include "worldmap/my_terrain_lua.h"

#include "core/truncate_to_int.h"
#include "platform/lua/engine_object.h"
#include "worldmap/my_terrain.h"
#include "worldmap/terrain_grid_mesh.h"
#include "worldmap/terrain_ground_mesh.h"

namespace {

using engine::lua::CallContext;

float Float(CallContext& c, int index) { return static_cast<float>(c.Number(index)); }
// Goes through TruncateToInt32 because a plain C++ cast of a number outside the int32 range is
// undefined behaviour.
std::int32_t Int(CallContext& c, int index) { return TorvikHot::TruncateToInt32(c.Number(index)); }
float OptionalFix(CallContext& c, int index) {
  // A fix left out and a fix passed as nil both mean 0. The count is tested first, so a missing
  // argument is not read.
  return c.ArgCount() >= index && !c.IsNil(index) ? Float(c, index) : 0;
}
MyTerrain& Self(CallContext& c) { return c.Self<MyTerrain>(); }

int Initiate(CallContext& c) {
  // Arguments start at 2 because the view itself comes first. The view throws when its two meshes
  // are not set, so a script assigns groundMesh and gridMesh before this call.
  Self(c).Initiate(Int(c, 2), Int(c, 3), Int(c, 4), Int(c, 5), Int(c, 6), Float(c, 7));
  return 0;
}
int MoveTo(CallContext& c) { return c.Push(Self(c).MoveTo(Float(c, 2), Float(c, 3))); }
int SetScale(CallContext& c) {
  Self(c).SetScale(Float(c, 2), Float(c, 3), Float(c, 4));
  return 0;
}
int ActiveGrids(CallContext& c) {
  Self(c).ActiveGrids();
  return 0;
}
int DeactiveGrids(CallContext& c) {
  Self(c).DeactiveGrids();
  return 0;
}
int SwitchActiveGrids(CallContext& c) {
  Self(c).SwitchActiveGrids();
  return 0;
}
int OnGridXZUpdate(CallContext& c) {
  Self(c).OnGridXZUpdate();
  return 0;
}
int IsRectVisible(CallContext& c) {
  return c.Push(Self(c).IsRectVisible(Int(c, 2), Int(c, 3), Int(c, 4), Int(c, 5)));
}
// CalY is static and the view is not fetched, yet x and z still sit at 2 and 3, so a script calls
// it with a colon like the other methods.
int CalY(CallContext& c) { return c.Push(MyTerrain::CalY(Float(c, 2), Float(c, 3))); }
int IsGridXZCanBuild(CallContext& c) { return c.Push(Self(c).IsGridXZCanBuild(Int(c, 2), Int(c, 3))); }
int UpdateGroundFix(CallContext& c) {
  // The margins are static fields, so a call on one view changes the ground trapezoid of other
  // views too.
  Self(c).UpdateGroundFix(Float(c, 2), Float(c, 3), Float(c, 4), Float(c, 5));
  return 0;
}
int IsValidInRect(CallContext& c) {
  return c.Push(Self(c).IsValidInRect(Float(c, 2), Float(c, 3), OptionalFix(c, 4)));
}
int IsValidInTrape(CallContext& c) {
  return c.Push(Self(c).IsValidInTrape(Float(c, 2), Float(c, 3), OptionalFix(c, 4)));
}
int IsGroundValidInTrape(CallContext& c) {
  return c.Push(Self(c).IsGroundValidInTrape(Float(c, 2), Float(c, 3), OptionalFix(c, 4)));
}

int LeftGrid(CallContext& c) { return c.Push(Self(c).LeftGrid()); }
int TopGrid(CallContext& c) { return c.Push(Self(c).TopGrid()); }
int MinLeft(CallContext& c) { return c.Push(Self(c).MinLeft()); }
int MaxRight(CallContext& c) { return c.Push(Self(c).MaxRight()); }
int MinTop(CallContext& c) { return c.Push(Self(c).MinTop()); }
int MaxBottom(CallContext& c) { return c.Push(Self(c).MaxBottom()); }
int TrapeCenterX(CallContext& c) { return c.Push(Self(c).TrapeCenterX()); }
int TrapeCenterZ(CallContext& c) { return c.Push(Self(c).TrapeCenterZ()); }

int GroundMesh(CallContext& c) {
  engine::lua::PushEngineObject(c.state(), Self(c).groundMesh.get());
  return 1;
}
int SetGroundMesh(CallContext& c) {
  Self(c).groundMesh = c.Object<TerrainGroundMesh>(2);
  return 0;
}
int GridMesh(CallContext& c) {
  engine::lua::PushEngineObject(c.state(), Self(c).gridMesh.get());
  return 1;
}
int SetGridMesh(CallContext& c) {
  Self(c).gridMesh = c.Object<TerrainGridMesh>(2);
  return 0;
}
int MapCamera(CallContext& c) {
  engine::lua::PushEngineObject(c.state(), Self(c).mapCamera.get());
  return 1;
}
int SetMapCamera(CallContext& c) {
  Self(c).mapCamera = c.Object<engine::Camera>(2);
  return 0;
}

}  // namespace

void RegisterMyTerrain(engine::lua::ClassRegistry& registry) {
  // The strings are the names scripts use: renaming one breaks its callers although the C++ still
  // compiles. A property given a single function has no setter here. SetPosition is not listed, so
  // a script moves the window through MoveTo, which passes forceUpdate as false.
  engine::lua::EngineClass<MyTerrain>(registry, "MyTerrain")
      .Base<engine::MonoBehaviour>()
      .Method("Initiate", &Initiate)
      .Method("MoveTo", &MoveTo)
      .Method("SetScale", &SetScale)
      .Method("ActiveGrids", &ActiveGrids)
      .Method("DeactiveGrids", &DeactiveGrids)
      .Method("SwitchActiveGrids", &SwitchActiveGrids)
      .Method("OnGridXZUpdate", &OnGridXZUpdate)
      .Method("IsRectVisible", &IsRectVisible)
      .Method("CalY", &CalY)
      .Method("IsGridXZCanBuild", &IsGridXZCanBuild)
      .Method("UpdateGroundFix", &UpdateGroundFix)
      .Method("IsValidInRect", &IsValidInRect)
      .Method("IsValidInTrape", &IsValidInTrape)
      .Method("IsGroundValidInTrape", &IsGroundValidInTrape)
      .Property("LeftGrid", &LeftGrid)
      .Property("TopGrid", &TopGrid)
      .Property("MinLeft", &MinLeft)
      .Property("MaxRight", &MaxRight)
      .Property("MinTop", &MinTop)
      .Property("MaxBottom", &MaxBottom)
      .Property("TrapeCenterX", &TrapeCenterX)
      .Property("TrapeCenterZ", &TrapeCenterZ)
      .Property("groundMesh", &GroundMesh, &SetGroundMesh)
      .Property("gridMesh", &GridMesh, &SetGridMesh)
      .Property("mapCamera", &MapCamera, &SetMapCamera);
}
