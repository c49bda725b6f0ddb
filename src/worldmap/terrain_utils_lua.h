#pragma once
// Script side of the static class "TerrainUtils": the ground height, range and index helpers, the
// Perlin ground, slope tables, transform and grid helpers and random numbers, and the constants
// (MapRowSize, MapColSize, RecycleCapacityFactor, RecycleFrequency, PerlinOffsetX and
// PerlinOffsetZ can be set). Out-parameters come back as extra results: GetUVOffset(x, z) gives
// (u, v), ValidGroundIndex(alpha or x, z, valid0, valid1) gives (valid0, valid1). Random and
// RandomInt-like overloads: whole-number arguments draw integers, others floats.
#include "platform/lua/lua_class.h"

void RegisterTerrainUtils(engine::lua::ClassRegistry& registry);
