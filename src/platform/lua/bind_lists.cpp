#include "platform/lua/bind_lists.h"

namespace engine::lua {

namespace {

BindListProvider& ExportProvider() {
  static BindListProvider provider;
  return provider;
}

}  // namespace

// Engine wrappers are added here as their classes arrive (scene graph, render data, ...).
std::vector<RegisterFunction> EngineBindList() { return {}; }

// UI-toolkit wrappers are added here as the toolkit arrives.
std::vector<RegisterFunction> UiBindList() { return {}; }

void SetExportBindList(BindListProvider provider) { ExportProvider() = std::move(provider); }

std::vector<RegisterFunction> ExportBindList() {
  return ExportProvider() ? ExportProvider()() : std::vector<RegisterFunction>{};
}

}  // namespace engine::lua
