/*
 * Lets Lua scripts drive a RadarChart. Each binding finds the chart as self, converts its
 * arguments from stack slot 2 onward, forwards them, and returns how many results it left for Lua.
 * RegisterRadarChart ties these functions to their script names, so a registry knows the class
 * only after it has run.
 */
#include "presentation/radar_chart_lua.h"

#include <lua.hpp>
#include <stdexcept>

#include "platform/lua/engine_object.h"
#include "platform/lua/lua_value.h"
#include "presentation/radar_chart.h"

namespace {

using engine::lua::CallContext;

int SetDistanceByIndex(CallContext& c) {
  c.Self<RadarChart>().SetDistanceByIndex(static_cast<int>(c.Integer(2)), static_cast<float>(c.Number(3)));
  return 0;
}

int SetDistance(CallContext& c) {
  RadarChart& self = c.Self<RadarChart>();
  lua_State* L = c.state();
  if (!lua_istable(L, 2)) throw std::runtime_error("bad argument #2 to 'SetDistance' (table expected)");
  if (!lua_checkstack(L, 2)) throw std::runtime_error("no stack room for the values");
  std::vector<float> values;
  // The length is read once and Lua arrays start at 1, so {3, 5} gives the vector 3, 5 and an
  // empty table hands over an empty vector.
  const auto count = static_cast<int>(lua_objlen(L, 2));
  for (int i = 1; i <= count; ++i) {
    lua_rawgeti(L, 2, i);
    values.push_back(static_cast<float>(c.Number(lua_gettop(L))));
    lua_pop(L, 1);
  }
  self.SetDistance(values);
  return 0;
}

int GetSides(CallContext& c) { return c.Push(c.Self<RadarChart>().GetSides()); }

int GetPointByIndex(CallContext& c) {
  const engine::Vector2 p = c.Self<RadarChart>().GetPointByIndex(static_cast<int>(c.Integer(2)));
  return c.Push(engine::lua::Vector2{p.x, p.y});
}

}  // namespace

void RegisterRadarChart(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<RadarChart>(registry, "RadarChart")
      .Base<engine::MonoBehaviour>()
      .Method("SetDistanceByIndex", &SetDistanceByIndex)
      .Method("SetDistance", &SetDistance)
      .Method("GetSides", &GetSides)
      .Method("GetPointByIndex", &GetPointByIndex);
}
