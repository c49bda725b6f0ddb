#include "platform/lua/bind_lists.h"

#include "platform/lua/engine_bind_list.h"
#include "platform/lua/ui_bind_list.h"

namespace engine::lua {

namespace {

BindListProvider& ExportProvider() {
  static BindListProvider provider;
  return provider;
}

}  // namespace

// The engine list is its own table (engine_bind_list.cpp); this gives its functions in order.
std::vector<RegisterFunction> EngineBindList() {
  std::vector<RegisterFunction> list;
  list.reserve(kEngineBindCount);
  for (const EngineBindEntry& entry : EngineBindTable()) list.push_back(entry.registerClass);
  return list;
}

// The toolkit's own table holds the order and the names (ui_bind_list.cpp).
std::vector<RegisterFunction> UiBindList() {
  std::vector<RegisterFunction> list;
  for (const UiBindEntry& entry : UiBindTable()) list.push_back(entry.registration);
  return list;
}

void SetExportBindList(BindListProvider provider) { ExportProvider() = std::move(provider); }

std::vector<RegisterFunction> ExportBindList() {
  return ExportProvider() ? ExportProvider()() : std::vector<RegisterFunction>{};
}

}  // namespace engine::lua
