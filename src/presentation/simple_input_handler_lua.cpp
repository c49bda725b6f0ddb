/*
 * Gives scripts the AttachInput method: the boolean in argument 2 goes to the host found as self,
 * and no result returns to Lua.
 */
#include "presentation/simple_input_handler_lua.h"

#include "platform/lua/engine_object.h"
#include "presentation/simple_input_handler.h"

namespace {

int AttachInput(engine::lua::CallContext& c) {
  c.Self<SimpleInputHandler>().AttachInput(c.Bool(2));
  return 0;
}

}  // namespace

void RegisterSimpleInputHandler(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<SimpleInputHandler>(registry, "SimpleInputHandler")
      .Base<engine::MonoBehaviour>()
      .Method("AttachInput", &AttachInput);
}
