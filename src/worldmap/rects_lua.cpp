/*
 * Binds the strip group, the one-rectangle mesh and the minimap sprites to Lua. Each small
 * function reads its arguments from the call context, forwards to one C++ method and returns the
 * number of results left for the script. Methods and properties have their receiver as argument 1,
 * so their values start at 2; the static Create and the constructor have no receiver and start at
 * 1. The Register functions at the end tie these functions to script names.
 */
#include "worldmap/rects_lua.h"

#include "core/lua_list_args.h"
#include "platform/lua/engine_object.h"
#include "platform/render/material.h"
#include "worldmap/minimap_sprites.h"
#include "worldmap/rects_group.h"
#include "worldmap/rects_mesh.h"

namespace {

using engine::lua::CallContext;

// A missing argument and nil both read as false. The count is tested first, so the index is read
// only when it was passed: Create("m", nil, true) gives hasUv false, hasColor true and hasUv2
// false.
bool OptionalBool(CallContext& c, int i) { return c.ArgCount() >= i && !c.IsNil(i) && c.Bool(i); }

int Create(CallContext& c) {
  engine::lua::PushEngineObject(
      c.state(), RectsGroup::Create(c.String(1), OptionalBool(c, 2), OptionalBool(c, 3), OptionalBool(c, 4)));
  return 1;
}
int Destroy(CallContext& c) {
  c.Self<RectsGroup>().Destroy();
  return 0;
}
int Active(CallContext& c) { return c.Push(c.Self<RectsGroup>().active()); }
int SetActive(CallContext& c) {
  c.Self<RectsGroup>().set_active(c.Bool(2));
  return 0;
}
int Material(CallContext& c) {
  engine::lua::PushEngineObject(c.state(), c.Self<RectsGroup>().Material().get());
  return 1;
}
int HasNormal(CallContext& c) { return c.Push(c.Self<RectsGroup>().HasNormal()); }
int SetHasNormal(CallContext& c) {
  c.Self<RectsGroup>().SetHasNormal(c.Bool(2));
  return 0;
}

// Made as a shared_ptr because RectsMesh::Add calls shared_from_this, which needs an owning
// shared_ptr to exist.
int NewRectsMesh(CallContext& c) { return c.PushOwned(std::make_shared<RectsMesh>(c.String(1))); }
int Add(CallContext& c) {
  // Lua numbers arrive as doubles and are narrowed to the floats the mesh stores.
  auto n = [&](int i) { return static_cast<float>(c.Number(i)); };
  c.Self<RectsMesh>().Add(n(2), n(3), n(4), n(5), n(6));
  return 0;
}
int MeshDestroy(CallContext& c) {
  c.Self<RectsMesh>().Destroy();
  return 0;
}
int Segments(CallContext& c) { return c.Push(c.Self<RectsMesh>().Segments()); }

MiniMap_Sprites& Icons(CallContext& c) { return c.Self<MiniMap_Sprites>(); }
int Start(CallContext& c) {
  Icons(c).Start();
  return 0;
}
int SetInts(CallContext& c) {
  Icons(c).SetInts(TorvikHot::Int32ListArg(c, 2));
  return 0;
}
int SetScale(CallContext& c) {
  Icons(c).SetScale(static_cast<float>(c.Number(2)));
  return 0;
}
int SetLvMaxShowScale(CallContext& c) {
  Icons(c).SetLvMaxShowScale(static_cast<float>(c.Number(2)));
  return 0;
}

}  // namespace

void RegisterRectsGroup(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<RectsGroup>(registry, "RectsGroup")
      .Base<engine::MonoBehaviour>()
      .Method("Create", &Create)
      .Method("Destroy", &Destroy)
      .Property("active", &Active, &SetActive)
      .Property("Material", &Material)
      .Property("HasNormal", &HasNormal, &SetHasNormal);
}

// A plain class that scripts construct and own, unlike the two components, which are registered as
// engine objects.
void RegisterRectsMesh(engine::lua::ClassRegistry& registry) {
  registry.Class<RectsMesh>("RectsMesh")
      .Constructor(&NewRectsMesh)
      .Method("Add", &Add)
      .Method("Destroy", &MeshDestroy)
      .Property("Segments", &Segments);
}

void RegisterMiniMapSprites(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<MiniMap_Sprites>(registry, "MiniMap_Sprites")
      .Base<engine::MonoBehaviour>()
      .Method("Start", &Start)
      .Method("SetInts", &SetInts)
      .Method("SetScale", &SetScale)
      .Method("SetLvMaxShowScale", &SetLvMaxShowScale);
}
