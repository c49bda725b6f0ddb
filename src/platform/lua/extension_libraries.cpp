/*
 * Holds one replaceable provider in a function-local static; each request calls it afresh, and an
 * empty provider yields an empty list.
 */
#include "platform/lua/extension_libraries.h"

namespace engine::lua {

namespace {
BindListProvider& Provider() {
  static BindListProvider provider;
  return provider;
}
}  // namespace

void SetExtensionLibraries(BindListProvider provider) { Provider() = std::move(provider); }

std::vector<RegisterFunction> ExtensionLibraries() {
  return Provider() ? Provider()() : std::vector<RegisterFunction>{};
}

}  // namespace engine::lua
