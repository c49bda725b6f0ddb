#pragma once
// The owner of the one main state ("main") that every script runs in. Script state managers
// derive from it; the state itself is process-wide, so a new owner can dispose what an earlier
// one left.
#include <functional>
#include <memory>

#include "platform/lua/lua_state.h"

namespace engine::lua {

class LuaClient {
 public:
  LuaClient() = default;
  virtual ~LuaClient() = default;

  static LuaState* MainState();
  // Replaces the main state by a new, unbound one (an existing one is disposed first).
  static LuaState& CreateMainState();
  // Disposes the main state; afterwards there is none. Nothing when there is none.
  static void DisposeMainState();

  // Registers the engine, UI-toolkit and export lists (in that order), opens the libraries,
  // marks the state inited and calls `onComplete`; then logs an error if the stack height
  // changed. `onProgress` (may be empty) hears the fraction of lists done.
  void Init(const std::function<void()>& onComplete, const std::function<void(float)>& onProgress = {},
            bool openExtensionLibs = true);
  bool inited() const;
};

}  // namespace engine::lua
