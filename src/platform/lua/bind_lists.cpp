#include "platform/lua/bind_lists.h"

#include "platform/lua/engine_classes.h"
#include "platform/lua/ui_classes.h"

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

// UI-toolkit wrappers are added here as the toolkit arrives.
std::vector<RegisterFunction> UiBindList() { return {&RegisterUiWidgets}; }

void SetExportBindList(BindListProvider provider) { ExportProvider() = std::move(provider); }

std::vector<RegisterFunction> ExportBindList() {
  return ExportProvider() ? ExportProvider()() : std::vector<RegisterFunction>{};
}

}  // namespace engine::lua
