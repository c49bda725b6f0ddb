/*
 * Exposes PathLine to scripts, with one small function per call that converts arguments and
 * forwards them. Functions on the class itself read their arguments from slot 1, while those on a
 * line find self there and start at slot 2. InitiatePrepare and InitiateAdd name no line;
 * InitiatePush is called on one.
 */
#include "movement/path_line_lua.h"

#include "movement/path_line.h"
#include "platform/render/material.h"
#include "platform/lua/engine_classes.h"
#include "platform/lua/engine_object.h"
#include "worldmap/rects_group.h"

namespace {

using engine::lua::CallContext;

float Float(CallContext& c, int i) { return static_cast<float>(c.Number(i)); }
PathLine& Self(CallContext& c) { return c.Self<PathLine>(); }

int Create(CallContext& c) {
  return c.PushOwned(PathLine::Create(c.String(1), Float(c, 2), Float(c, 3), Float(c, 4)));
}
int GetMaterial(CallContext& c) {
  // PushEngineObject does not supply the result count, so the function returns 1 itself.
  engine::lua::PushEngineObject(c.state(), PathLine::GetMaterial(c.String(1)).get());
  return 1;
}
int InitiatePrepare(CallContext&) {
  PathLine::InitiatePrepare();
  return 0;
}
int InitiateAdd(CallContext& c) {
  PathLine::InitiateAdd(Float(c, 1), Float(c, 2), Float(c, 3));
  return 0;
}
int Initiate(CallContext& c) {
  Self(c).Initiate(engine::lua::VectorArg(c, 2), engine::lua::VectorArg(c, 3));
  return 0;
}
int InitiatePush(CallContext& c) {
  Self(c).InitiatePush();
  return 0;
}
int InitiateByBytes(CallContext& c) {
  // The count includes self, so 3 means that the optional number was given; without it the line
  // gets 0.
  Self(c).InitiateByBytes(c.ByteString(2).data, c.ArgCount() >= 3 ? Float(c, 3) : 0);
  return 0;
}
int Active(CallContext& c) { return c.Push(Self(c).active()); }
int SetActive(CallContext& c) {
  Self(c).set_active(c.Bool(2));
  return 0;
}
int GetColor(CallContext& c) {
  const engine::Color k = Self(c).Color();
  return c.Push(engine::lua::Color{k.r, k.g, k.b, k.a});
}
int SetColor(CallContext& c) {
  const engine::lua::LuaValue value = c.Value(2);
  const auto* k = value.As<engine::lua::Color>();
  // Throws before set_Color, so a wrong type leaves the line as it was.
  if (!k) throw std::invalid_argument("bad argument #2 (a Color expected)");
  Self(c).set_Color({k->r, k->g, k->b, k->a});
  return 0;
}
int Speed(CallContext& c) { return c.Push(Self(c).Speed()); }
int SetSpeed(CallContext& c) {
  Self(c).set_Speed(Float(c, 2));
  return 0;
}
int Group(CallContext& c) {
  engine::lua::PushEngineObject(c.state(), Self(c).Group());
  return 1;
}
int Segments(CallContext& c) { return c.Push(Self(c).Segments()); }

}  // namespace

// Class functions and line methods are registered alike; only the slots they read differ. A script
// must call Create and the other class functions with a dot, since a colon would put an extra
// value in slot 1. Group and Segments have no setter and are read-only.
void RegisterPathLine(engine::lua::ClassRegistry& registry) {
  registry.Class<PathLine>("PathLine")
      .Method("Create", &Create)
      .Method("GetMaterial", &GetMaterial)
      .Method("InitiatePrepare", &InitiatePrepare)
      .Method("InitiateAdd", &InitiateAdd)
      .Method("Initiate", &Initiate)
      .Method("InitiatePush", &InitiatePush)
      .Method("InitiateByBytes", &InitiateByBytes)
      .Property("active", &Active, &SetActive)
      .Property("Color", &GetColor, &SetColor)
      .Property("Speed", &Speed, &SetSpeed)
      .Property("Group", &Group)
      .Property("Segments", &Segments);
}
