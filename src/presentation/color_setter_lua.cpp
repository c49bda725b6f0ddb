/*
 * Binds the tint of ColorSetter to a script property, converting between the engine's colour type
 * and the script's one component by component in both directions.
 */
#include "presentation/color_setter_lua.h"

#include <stdexcept>

#include "platform/lua/engine_object.h"
#include "platform/lua/lua_value.h"
#include "platform/ui/color_setter.h"

namespace {

using engine::lua::CallContext;

int GetColor(CallContext& c) {
  const engine::Color k = c.Self<engine::ColorSetter>().color();
  return c.Push(engine::lua::Color{k.r, k.g, k.b, k.a});
}

int SetColor(CallContext& c) {
  engine::ColorSetter& self = c.Self<engine::ColorSetter>();
  const engine::lua::LuaValue v = c.Value(2);
  const auto* k = v.As<engine::lua::Color>();
  // As gives null for a value of another type, and the throw comes before set_color, so a bad
  // argument leaves the tint unchanged.
  if (k == nullptr) throw std::runtime_error("bad argument #2 to 'color' (Color expected)");
  self.set_color({k->r, k->g, k->b, k->a});
  return 0;
}

}  // namespace

void RegisterColorSetter(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<engine::ColorSetter>(registry, "ColorSetter")
      .Base<engine::MonoBehaviour>()
      .Property("color", &GetColor, &SetColor);
}
