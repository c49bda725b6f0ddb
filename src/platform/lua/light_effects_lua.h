#pragma once
// Script side of two light packages: "LightBeam.Beam" (colour, intensity, cone angle, radius and
// fall-off, the FromLight flags, the derived coneRadiusEnd and coneApexOffsetZ, and
// UpdateAfterManualPropertyChange) and the bloom screen effect "PostEffects.Bloom" (threshold,
// softKnee, intensity, iterations, material).
#include "platform/lua/lua_class.h"

namespace engine::lua {

void RegisterLightBeam(ClassRegistry& r);
void RegisterBloom(ClassRegistry& r);

}  // namespace engine::lua
