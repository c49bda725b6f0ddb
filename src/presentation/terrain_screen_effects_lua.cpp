/*
 * Lets the scripts drive the fog, scanner and range-ring effects. Each function takes its
 * component from Self, converts the script's arguments from index 2 on, and calls the matching
 * method without returning a result. Each effect has its own register function, so its class can
 * be registered separately.
 */
#include "presentation/terrain_screen_effects_lua.h"

#include <lua.hpp>
#include <vector>

#include "platform/lua/engine_classes.h"
#include "platform/lua/engine_object.h"
#include "presentation/effect_args_lua.h"
#include "presentation/terrain_screen_effects.h"

namespace {

using engine::lua::CallContext;

// Lua numbers arrive as doubles while the effects store floats, so precision beyond a float is
// lost here.
float Float(CallContext& c, int index) { return static_cast<float>(c.Number(index)); }

int SetFogRange(CallContext& c) {
  c.Self<TerrainScreen_Fog>().SetFogRange(Float(c, 2));
  return 0;
}
int SetFogDesity(CallContext& c) {
  c.Self<TerrainScreen_Fog>().SetFogDesity(Float(c, 2));
  return 0;
}

// The colour is one argument at index 2. It has to follow Show, which sets green again.
int ScannerSetColor(CallContext& c) {
  c.Self<TerrainScreen_Scanner>().SetColor(engine::lua::ColorArg(c, 2));
  return 0;
}
int ScannerShow(CallContext& c) {
  c.Self<TerrainScreen_Scanner>().Show();
  return 0;
}
int ScannerHide(CallContext& c) {
  c.Self<TerrainScreen_Scanner>().Hide();
  return 0;
}
int SetScanData(CallContext& c) {
  // The order is range, x, z; the centre has no height.
  c.Self<TerrainScreen_Scanner>().SetScanData(Float(c, 2), Float(c, 3), Float(c, 4));
  return 0;
}

int SetRanges(CallContext& c) {
  auto& self = c.Self<SubMapResource_Effect>();
  // The list at index 2 is copied into a vector first. Fewer than six entries make SetRanges throw
  // after it has set those present.
  self.SetRanges(effect_args::FloatList(c, 2), Float(c, 3));
  return 0;
}

}  // namespace

// The script base is MonoBehaviour although the C++ class derives from ScreenDepthEffect.
void RegisterTerrainScreen_Fog(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<TerrainScreen_Fog>(registry, "TerrainScreen_Fog")
      .Base<engine::MonoBehaviour>()
      .Method("SetFogRange", &SetFogRange)
      .Method("SetFogDesity", &SetFogDesity);
}

// The scan radius, range and speed are not bound as properties, so scripts reach them only through
// these methods.
void RegisterTerrainScreen_Scanner(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<TerrainScreen_Scanner>(registry, "TerrainScreen_Scanner")
      .Base<engine::MonoBehaviour>()
      .Method("SetColor", &ScannerSetColor)
      .Method("Show", &ScannerShow)
      .Method("Hide", &ScannerHide)
      .Method("SetScanData", &SetScanData);
}

void RegisterSubMapResource_Effect(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<SubMapResource_Effect>(registry, "SubMapResource_Effect")
      .Base<engine::MonoBehaviour>()
      .Method("SetRanges", &SetRanges);
}
