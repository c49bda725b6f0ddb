/*
 * Exposes the dissolve controller to Lua as two methods and three read-write properties. Each
 * binding takes the controller from the call context, reads its argument at stack index 2 and
 * returns how many results it pushed. Setters convert the value before storing it, so an exception
 * during conversion leaves the field as it was.
 */
#include "presentation/battle_dissolve_controller_lua.h"

#include <lua.hpp>
#include <stdexcept>
#include <string>

#include "platform/lua/engine_object.h"
#include "platform/render/material.h"
#include "presentation/battle_dissolve_controller.h"

namespace {

using engine::lua::CallContext;

int Initiate(CallContext& c) {
  c.Self<BattleDissolveController>().Initiate(static_cast<float>(c.Number(2)));
  return 0;
}

int SetProcess(CallContext& c) {
  c.Self<BattleDissolveController>().SetProcess(static_cast<float>(c.Number(2)));
  return 0;
}

int RangeGo(CallContext& c) {
  engine::lua::PushEngineObject(c.state(), c.Self<BattleDissolveController>().rangeGo.get());
  return 1;
}
int SetRangeGo(CallContext& c) {
  c.Self<BattleDissolveController>().rangeGo = c.Object<engine::GameObject>(2);
  return 0;
}

int Lines(CallContext& c) {
  const auto& lines = c.Self<BattleDissolveController>().lines;
  lua_State* L = c.state();
  // Two slots: the table and the element being stored in it.
  if (!lua_checkstack(L, 2)) throw std::runtime_error("no stack room for the lines");
  lua_createtable(L, static_cast<int>(lines.size()), 0);
  int i = 0;
  for (const auto& line : lines) {
    engine::lua::PushEngineObject(L, line.get());
    // Pops the element, leaving the table on top again; the pre-increment makes the first index 1,
    // as Lua arrays expect.
    lua_rawseti(L, -2, ++i);
  }
  return 1;
}
int SetLines(CallContext& c) {
  BattleDissolveController& self = c.Self<BattleDissolveController>();
  lua_State* L = c.state();
  // Filled separately and moved in at the end, so a bad element leaves the current lines
  // untouched. A nil argument gives an empty list.
  std::vector<engine::Ref<engine::GameObject>> lines;
  if (!lua_isnil(L, 2)) {
    if (!lua_istable(L, 2)) throw std::runtime_error("bad argument #2 to 'lines' (table expected)");
    if (!lua_checkstack(L, 2)) throw std::runtime_error("no stack room for the lines");
    // The length of a table with nil holes is not well defined in Lua, so scripts should pass a
    // dense array.
    const auto count = static_cast<int>(lua_objlen(L, 2));
    for (int i = 1; i <= count; ++i) {
      lua_rawgeti(L, 2, i);
      lines.emplace_back(c.Object<engine::GameObject>(lua_gettop(L)));
      lua_pop(L, 1);
    }
  }
  // Only stores the list; new lines get their material copies at the next Initiate.
  self.lines = std::move(lines);
  return 0;
}

int DissolveMat(CallContext& c) {
  engine::lua::PushEngineObject(c.state(), c.Self<BattleDissolveController>().dissolveMat.get());
  return 1;
}
int SetDissolveMat(CallContext& c) {
  BattleDissolveController& self = c.Self<BattleDissolveController>();
  if (c.IsNullObject(2)) {
    self.dissolveMat = nullptr;
    return 0;
  }
  // Gives null for an engine object of another type, which the next line turns into an error.
  auto* material = dynamic_cast<engine::Material*>(engine::lua::ToEngineObject(c.Value(2)));
  if (material == nullptr) throw std::runtime_error("bad argument #2 to 'dissolveMat' (Material expected)");
  // Shares ownership with the material's existing holders; a new shared_ptr made from the raw
  // pointer would delete it a second time.
  self.dissolveMat = std::static_pointer_cast<engine::Material>(material->shared_from_this());
  return 0;
}

}  // namespace

void RegisterBattleDissolveController(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<BattleDissolveController>(registry, "BattleDissolveController")
      .Base<engine::MonoBehaviour>()
      .Method("Initiate", &Initiate)
      .Method("SetProcess", &SetProcess)
      .Property("rangeGo", &RangeGo, &SetRangeGo)
      .Property("lines", &Lines, &SetLines)
      .Property("dissolveMat", &DissolveMat, &SetDissolveMat);
}
