#pragma once
// Script side of TorvikHot.MyPacker: the unpackers over a byte string (a plain string or a
// TorvikHot.StringBytes). Array forms return a new table; the appending forms add to the end of
// the table given (its length operator decides where), or of the "Lang.IntList" given to
// UnpackToInts, and return nothing.
#include "platform/lua/lua_class.h"

namespace TorvikHot {

void RegisterMyPacker(engine::lua::ClassRegistry& registry);

}  // namespace TorvikHot
