#pragma once
// Argument readers the effects' script registrations share: a colour, a 3-float vector and a
// list of numbers (a script array), each a script error naming the argument when it is not one.
#include <vector>

#include "platform/core/math.h"
#include "platform/lua/lua_class.h"

namespace effect_args {

engine::Color ColorArg(engine::lua::CallContext& c, int index);
engine::Vector3 Vector3Arg(engine::lua::CallContext& c, int index);
// Values 1..n of the array; an entry that is not a number is an error.
std::vector<float> FloatList(engine::lua::CallContext& c, int index);

}  // namespace effect_args
