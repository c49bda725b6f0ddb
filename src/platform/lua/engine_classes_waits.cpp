// The frame-task waits for scripts: seconds of scaled time, the physics step and the end of the
// frame, each made by its constructor and yielded from a script coroutine.
#include <lua.hpp>
#include <memory>

#include "platform/lua/engine_classes.h"
#include "platform/lua/script_wait.h"

namespace engine::lua {

namespace {

using Kind = ScriptWait::Kind;

// The Lua value shares ownership of the wait, so it lasts at least as long as the script holds it.
int NewSecondsWait(CallContext& c) {
  return c.PushOwned(std::make_shared<ScriptWaitOf<Kind::Seconds>>(c.Number(1)));
}
int NewFixedUpdateWait(CallContext& c) {
  return c.PushOwned(std::make_shared<ScriptWaitOf<Kind::FixedUpdate>>());
}
int NewEndOfFrameWait(CallContext& c) {
  return c.PushOwned(std::make_shared<ScriptWaitOf<Kind::EndOfFrame>>());
}
int WaitSeconds(CallContext& c) { return c.Push(c.Self<ScriptWaitOf<Kind::Seconds>>().seconds); }

}  // namespace

// Tells whether the value at index is one of the waits and copies it out; anything else gives an
// empty optional.
std::optional<ScriptWait> ScriptWaitAt(lua_State* L, int index) {
  ClassRegistry::Box* box = ClassRegistry::ToBox(L, index);
  if (box == nullptr || box->handle.object == nullptr) return std::nullopt;
  // The box holds an untyped pointer, so the cast is valid only for the exact registered class.
  // Each kind is a C++ type of its own for that reason, and a new kind needs a branch here as well
  // as a registration, or it will not be recognised as a wait.
  const std::type_index type = box->cls->type;
  if (type == typeid(ScriptWaitOf<Kind::Seconds>))
    return *static_cast<ScriptWaitOf<Kind::Seconds>*>(box->handle.object);
  if (type == typeid(ScriptWaitOf<Kind::FixedUpdate>))
    return *static_cast<ScriptWaitOf<Kind::FixedUpdate>*>(box->handle.object);
  if (type == typeid(ScriptWaitOf<Kind::EndOfFrame>))
    return *static_cast<ScriptWaitOf<Kind::EndOfFrame>*>(box->handle.object);
  return std::nullopt;
}

void RegisterEngineWaitForSeconds(ClassRegistry& r) {
  // The property has a getter only; the duration is set through the constructor.
  r.Class<ScriptWaitOf<Kind::Seconds>>("engine.WaitForSeconds")
      .Constructor(&NewSecondsWait)
      .Property("seconds", &WaitSeconds);
}

void RegisterEngineWaitForFixedUpdate(ClassRegistry& r) {
  r.Class<ScriptWaitOf<Kind::FixedUpdate>>("engine.WaitForFixedUpdate").Constructor(&NewFixedUpdateWait);
}

void RegisterEngineWaitForEndOfFrame(ClassRegistry& r) {
  r.Class<ScriptWaitOf<Kind::EndOfFrame>>("engine.WaitForEndOfFrame").Constructor(&NewEndOfFrameWait);
}

}  // namespace engine::lua
