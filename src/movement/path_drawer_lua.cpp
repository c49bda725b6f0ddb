/*
 * Forwards script calls to a PathDrawer: each function fetches the drawer as self, converts the
 * remaining arguments and calls one method on it. What a function returns is the number of results
 * it leaves for the script, so setters give 0. RegisterPathDrawer then ties the functions to their
 * script names.
 */
#include "movement/path_drawer_lua.h"

#include <stdexcept>

#include "movement/path_drawer.h"
#include "platform/lua/engine_object.h"

namespace {

using engine::lua::CallContext;
using MarchSimulator::PathDrawer;

// Self takes slot 1, so the coordinates start at slot 2.
int SetDLineStart(CallContext& c) {
  c.Self<PathDrawer>().SetDLineStart(static_cast<float>(c.Number(2)), static_cast<float>(c.Number(3)),
                                     static_cast<float>(c.Number(4)));
  return 0;
}

int DestroySelf(CallContext& c) {
  c.Self<PathDrawer>().DestroySelf();
  return 0;
}

int Active(CallContext& c) { return c.Push(c.Self<PathDrawer>().Active()); }

// Writes the active flag alone, while the getter also needs the line to be visible: a script that
// sets true can still read false.
int SetActive(CallContext& c) {
  c.Self<PathDrawer>().set_Active(c.Bool(2));
  return 0;
}

int GetColor(CallContext& c) {
  const engine::Color k = c.Self<PathDrawer>().color();
  return c.Push(engine::lua::Color{k.r, k.g, k.b, k.a});
}

int SetColor(CallContext& c) {
  const engine::lua::LuaValue v = c.Value(2);
  const auto* k = v.As<engine::lua::Color>();
  // As gives null for a value of another type; throwing here leaves the drawer's color unchanged.
  if (k == nullptr) throw std::runtime_error("bad argument #2 (Color expected)");
  c.Self<PathDrawer>().set_Color(engine::Color(k->r, k->g, k->b, k->a));
  return 0;
}

int Speed(CallContext& c) { return c.Push(c.Self<PathDrawer>().Speed()); }

int SetSpeed(CallContext& c) {
  c.Self<PathDrawer>().set_Speed(static_cast<float>(c.Number(2)));
  return 0;
}

int IsVisible(CallContext& c) { return c.Push(c.Self<PathDrawer>().IsVisible()); }

}  // namespace

void RegisterPathDrawer(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<PathDrawer>(registry, PathDrawer::kTypeName)
      .Base<engine::MonoBehaviour>()
      .Method("SetDLineStart", &SetDLineStart)
      .Method("DestroySelf", &DestroySelf)
      .Property("Active", &Active, &SetActive)
      .Property("Color", &GetColor, &SetColor)
      .Property("Speed", &Speed, &SetSpeed)
      .Property("IsVisible", &IsVisible);
}
