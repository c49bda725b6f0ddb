/*
 * Keeps one process-wide LuaState in a function-local slot and brings it up: the state is created
 * unbound, then Init opens its libraries and runs the bind lists against it. Each instance works
 * on that same slot, so replacing the state changes what all of them see. CreateMainState has to
 * come before Init, which returns without calling either callback when there is no live state.
 */
#include "platform/lua/lua_client.h"

#include <lua.hpp>

#include "platform/core/log.h"
#include "platform/lua/bind_lists.h"
#include "platform/lua/extension_libraries.h"

namespace engine::lua {

namespace {

std::unique_ptr<LuaState>& MainSlot() {
  static std::unique_ptr<LuaState> state;
  return state;
}

}  // namespace

LuaState* LuaClient::MainState() { return MainSlot().get(); }

LuaState& LuaClient::CreateMainState() {
  DisposeMainState();
  MainSlot() = std::make_unique<LuaState>("main");
  return *MainSlot();
}

void LuaClient::DisposeMainState() {
  if (MainSlot()) {
    MainSlot()->Dispose();
    MainSlot().reset();
  }
}

void LuaClient::Init(const std::function<void()>& onComplete, const std::function<void(float)>& onProgress,
                     bool openExtensionLibs) {
  LuaState* state = MainState();
  if (state == nullptr || state->disposed()) return;
  lua_State* L = state->L();
  const int top = lua_gettop(L);
  state->OpenLibraries();
  // Lua's bit and jit libraries are always open; the installed extension libraries come with the
  // option, ahead of every list whose classes may take their values.
  if (openExtensionLibs) state->Register(ExtensionLibraries());
  const std::vector<RegisterFunction> lists[] = {EngineBindList(), UiBindList(), ExportBindList()};
  for (std::size_t i = 0; i < std::size(lists); ++i) {
    state->Register(lists[i]);
    // With three lists the reported fractions are 1/3, 2/3 and 1.
    if (onProgress) onProgress(static_cast<float>(i + 1) / std::size(lists));
  }
  state->set_inited(true);
  if (onComplete) onComplete();
  // onComplete may itself dispose or replace the main state, so the pointer is compared with the
  // slot before it is dereferenced.
  if (MainState() == state && !state->disposed() && lua_gettop(L) != top)
    Debug::LogError("Lua stack height changed during initialisation: " + std::to_string(top) + " -> " +
                    std::to_string(lua_gettop(L)));
}

bool LuaClient::inited() const {
  LuaState* state = MainState();
  return state != nullptr && state->inited();
}

}  // namespace engine::lua
