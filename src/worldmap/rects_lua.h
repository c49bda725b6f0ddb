#pragma once
// Script sides of the strip meshes: RectsGroup.Create(material name, hasUv, hasColor, hasUv2),
// Destroy and the properties active (read, write), Material and HasNormal (read, write);
// RectsMesh(material name), Add(x, y, z, width, height), Destroy and Segments.
// MiniMap_Sprites: Start, SetInts(list), SetScale, SetLvMaxShowScale.
#include "platform/lua/lua_class.h"

void RegisterRectsGroup(engine::lua::ClassRegistry& registry);
void RegisterRectsMesh(engine::lua::ClassRegistry& registry);
void RegisterMiniMapSprites(engine::lua::ClassRegistry& registry);
