#pragma once
// Script side of TorvikHot.StringBytes. A script passes a plain string (zeros and all) or a
// StringBytes object where a carrier is expected, or a table of strings where an array of them
// is; native byte strings reach scripts as plain strings of the same bytes.
#include <memory>
#include <vector>

#include "core/string_bytes.h"
#include "platform/lua/lua_class.h"

namespace TorvikHot {

// Registers "TorvikHot.StringBytes" (constructor from a byte string, read-only `bytes`) and
// installs the byte codec that lets every byte-string argument take a carrier too.
void RegisterStringBytes(engine::lua::ClassRegistry& registry);

// The carrier at `index`: a new one for a string, the object itself for a carrier, null for
// anything else. A new carrier is owned by the caller alone (its bytes may be released).
std::shared_ptr<StringBytes> ToStringBytes(const engine::lua::CallContext& context, int index);
// One entry per item of the table at `index`, in index order from 1 (null entries for items
// that are not strings); empty when the value is no table.
std::vector<std::shared_ptr<const StringBytes>> ToStringBytesArray(const engine::lua::CallContext& context,
                                                                   int index);

}  // namespace TorvikHot
