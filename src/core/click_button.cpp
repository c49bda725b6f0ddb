/*
 * Routes a click to a script function, through the host's module while a host is alive and through
 * the global lookup otherwise.
 */
#include "core/click_button.h"

#include <exception>

#include "core/lua_manager.h"
#include "platform/core/log.h"
#include "platform/scene/type_registry.h"

void ClickButton::OnClick() {
  if (luaFunction.empty()) return;
  // A live host takes the click for good: the return below means the global function of that name
  // is not tried.
  if (LuaBehaviourBase* host = luaBehaviour.get()) {
    host->CallMethod(luaFunction);
    return;
  }
  try {
    LuaManager::Instance().CallMyFuntion(luaFunction);
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(std::string("ClickButton.OnClick: ") + e.what(), name());
  }
}

ENGINE_REGISTER_TYPE(ClickButton, "ClickButton", engine::MonoBehaviour,
                     .Field("luaBehaviour", &ClickButton::luaBehaviour)
                         .Field("luaFunction", &ClickButton::luaFunction)
                         .Method("OnClick", &ClickButton::OnClick))
ENGINE_REGISTER_TYPE(CloseButton, "CloseButton", ClickButton, )
