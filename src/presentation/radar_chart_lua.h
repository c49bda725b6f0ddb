#pragma once
// Script side of the radar chart: RadarChart with SetDistanceByIndex(index, value),
// SetDistance(values) (a table of numbers), GetSides() and GetPointByIndex(index) (a Vector2).
#include "platform/lua/lua_class.h"

void RegisterRadarChart(engine::lua::ClassRegistry& registry);
