#pragma once
// Script side of QTree: the constructor (left, top, width, height, dimentions) and AddRect,
// AddSegment, Remove, GetInterects, RemoveInArea (both return a new list of ids) and Clear.
#include "platform/lua/lua_class.h"

void RegisterQTree(engine::lua::ClassRegistry& registry);
