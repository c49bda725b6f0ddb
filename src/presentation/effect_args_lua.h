#pragma once
// Argument readers the effects' script registrations share: a list of numbers (a script array)
// and an asset handed back by a script, each a script error naming the argument when it is not
// one.
#include <memory>
#include <vector>

#include "platform/lua/lua_class.h"

namespace effect_args {

// Values 1..n of the array; an entry that is not a number is an error.
std::vector<float> FloatList(engine::lua::CallContext& c, int index);

// The asset (material, texture) at `index` as the shared object it always is; null for nil.
template <class T>
std::shared_ptr<T> SharedAsset(engine::lua::CallContext& c, int index) {
  if (c.IsNil(index)) return nullptr;
  T* asset = c.Object<T>(index);
  return asset ? std::static_pointer_cast<T>(asset->shared_from_this()) : nullptr;
}

}  // namespace effect_args
