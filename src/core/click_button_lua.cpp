/*
 * Binds ClickButton and CloseButton to script. Each thunk takes its button from the call context
 * and runs OnClick or reads or writes one field; CloseButton adds nothing and names ClickButton as
 * its base.
 */
#include "core/click_button_lua.h"

#include <stdexcept>

#include "core/click_button.h"
#include "platform/lua/engine_object.h"

namespace {

using engine::lua::CallContext;

int OnClick(CallContext& c) {
  c.Self<ClickButton>().OnClick();
  return 0;
}

int LuaBehaviourField(CallContext& c) {
  return c.Push(engine::lua::ObjectValue(c.Self<ClickButton>().luaBehaviour.get()));
}

// Nil (or a destroyed host) clears the field; anything else must be a script host.
int SetLuaBehaviourField(CallContext& c) {
  ClickButton& button = c.Self<ClickButton>();
  // Nil has to be handled before the cast: past this point a null host is an error, not a way to
  // clear the field.
  if (c.IsNullObject(2)) {
    button.luaBehaviour = nullptr;
    return 0;
  }
  // The cast gives null for an object of another class, and the throw comes before the assignment,
  // so the old host stays.
  auto* host = dynamic_cast<LuaBehaviourBase*>(engine::lua::ToEngineObject(c.Value(2)));
  if (host == nullptr) throw std::invalid_argument("bad argument #2 (a script host expected)");
  button.luaBehaviour = host;
  return 0;
}

int LuaFunctionField(CallContext& c) { return c.Push(c.Self<ClickButton>().luaFunction); }

int SetLuaFunctionField(CallContext& c) {
  // Nil is stored as an empty name, which makes OnClick return without calling anything.
  c.Self<ClickButton>().luaFunction = c.IsNil(2) ? std::string() : c.String(2);
  return 0;
}

}  // namespace

void RegisterClickButton(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<ClickButton>(registry, "ClickButton")
      .Base<engine::MonoBehaviour>()
      .Method("OnClick", &OnClick)
      .Property("luaBehaviour", &LuaBehaviourField, &SetLuaBehaviourField)
      .Property("luaFunction", &LuaFunctionField, &SetLuaFunctionField);
}

void RegisterCloseButton(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<CloseButton>(registry, "CloseButton").Base<ClickButton>();
}
