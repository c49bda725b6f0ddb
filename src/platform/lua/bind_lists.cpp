#include "platform/lua/bind_lists.h"

#include "platform/lua/engine_classes.h"
#include "platform/lua/ui_bind_list.h"

namespace engine::lua {

namespace {

BindListProvider& ExportProvider() {
  static BindListProvider provider;
  return provider;
}

}  // namespace

// Engine wrappers are added here as their classes arrive (render data, ...).
std::vector<RegisterFunction> EngineBindList() {
  return {&RegisterEngineValueTypes, &RegisterEngineRect,  &RegisterEngineObjects,
          &RegisterEngineTime,       &RegisterEngineDebug, &RegisterEngineRenderData,
          &RegisterEngineCameras,    &RegisterEngineAudio, &RegisterEngineMotion};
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
