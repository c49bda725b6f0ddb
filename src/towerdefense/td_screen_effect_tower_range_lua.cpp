/*
 * Gives scripts the range ring's calls and its growth speed, while the current radius and target
 * range stay internal. Each function reads the effect from the call and forwards converted
 * arguments.
 */
#include "towerdefense/td_screen_effect_tower_range_lua.h"

#include "platform/lua/engine_classes.h"
#include "platform/lua/engine_object.h"
#include "towerdefense/td_screen_effect_tower_range.h"

namespace {

using engine::lua::CallContext;

int SetColor(CallContext& c) {
  c.Self<TDScreenEffect_TowerRange>().SetColor(engine::lua::ColorArg(c, 2));
  return 0;
}
int Show(CallContext& c) {
  // Slot 1 is the effect, so the range comes from slot 2 and the centre from slot 3.
  c.Self<TDScreenEffect_TowerRange>().Show(static_cast<float>(c.Number(2)), engine::lua::VectorArg(c, 3));
  return 0;
}
int Hide(CallContext& c) {
  c.Self<TDScreenEffect_TowerRange>().Hide();
  return 0;
}
int Speed(CallContext& c) { return c.Push(static_cast<double>(c.Self<TDScreenEffect_TowerRange>().speed)); }
int SetSpeed(CallContext& c) {
  // Update reads the speed on each step, so a ring still growing changes pace at once.
  c.Self<TDScreenEffect_TowerRange>().speed = static_cast<float>(c.Number(2));
  return 0;
}

}  // namespace

void RegisterTDScreenEffect_TowerRange(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<TDScreenEffect_TowerRange>(registry, "TDScreenEffect_TowerRange")
      .Base<engine::MonoBehaviour>()
      .Method("SetColor", &SetColor)
      .Method("Show", &Show)
      .Method("Hide", &Hide)
      .Property("speed", &Speed, &SetSpeed);
}
