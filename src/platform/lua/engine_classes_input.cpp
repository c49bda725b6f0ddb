// Input for scripts: the frame's touches (each a table of finger id, position, delta position,
// delta time, tap count and phase as engine.TouchPhase numbers), the mouse, axes and keys by
// engine.KeyCode number.
#include <lua.hpp>

#include "platform/input/input.h"
#include "platform/lua/engine_classes.h"

namespace engine::lua {

namespace {

// Exposes the engine's input state to Lua as the static class engine.Input. RegisterEngineInput
// binds each script name to a small function that reads its arguments from the CallContext, asks
// Input and leaves the answer on the Lua stack, returning the number of results. GetTouch builds
// its table field by field, using PushPoint for the two points. Nothing is cached here, so each
// call reads Input afresh.
void PushPoint(CallContext& c, engine::Vector2 p) { c.Push(lua::Vector2{p.x, p.y}); }

int TouchCount(CallContext& c) { return c.Push(Input::touchCount()); }
int GetTouch(CallContext& c) {
  const auto index = c.Integer(1);
  // Indices count from 0, unlike Lua arrays: with 2 touches, 0 and 1 pass and 2 throws. The cast
  // to int waits until after this test, so a huge index is refused instead of being cut down to a
  // valid one.
  if (index < 0 || index >= Input::touchCount())
    throw std::runtime_error("GetTouch: index " + std::to_string(index) + " is out of range (" +
                             std::to_string(Input::touchCount()) + " touches)");
  const Touch& t = Input::GetTouch(static_cast<int>(index));
  lua_State* L = c.state();
  lua_createtable(L, 0, 6);
  lua_pushinteger(L, t.fingerId);
  lua_setfield(L, -2, "fingerId");
  PushPoint(c, t.position);
  lua_setfield(L, -2, "position");
  PushPoint(c, t.deltaPosition);
  lua_setfield(L, -2, "deltaPosition");
  lua_pushnumber(L, t.deltaTime);
  lua_setfield(L, -2, "deltaTime");
  lua_pushinteger(L, t.tapCount);
  lua_setfield(L, -2, "tapCount");
  lua_pushinteger(L, static_cast<int>(t.phase));
  lua_setfield(L, -2, "phase");
  return 1;
}
int MousePosition(CallContext& c) { return PushVector(c, Input::mousePosition()); }

// Read is a template argument, so each button or key query becomes a plain function of its own
// that can be registered without stored state.
template <bool (*Read)(int)>
int ReadButton(CallContext& c) {
  return c.Push(Read(static_cast<int>(c.Integer(1))));
}
int GetAxis(CallContext& c) { return c.Push(static_cast<double>(Input::GetAxis(c.String(1).c_str()))); }
int AnyKey(CallContext& c) { return c.Push(Input::anyKey()); }
int AnyKeyDown(CallContext& c) { return c.Push(Input::anyKeyDown()); }

}  // namespace

void RegisterEngineInput(ClassRegistry& r) {
  r.StaticClass("engine.Input")
      .StaticProperty("touchCount", &TouchCount)
      .Method("GetTouch", &GetTouch)
      .StaticProperty("mousePosition", &MousePosition)
      .Method("GetMouseButton", &ReadButton<&Input::GetMouseButton>)
      .Method("GetMouseButtonDown", &ReadButton<&Input::GetMouseButtonDown>)
      .Method("GetMouseButtonUp", &ReadButton<&Input::GetMouseButtonUp>)
      .Method("GetAxis", &GetAxis)
      .Method("GetKey", &ReadButton<&Input::GetKey>)
      .Method("GetKeyDown", &ReadButton<&Input::GetKeyDown>)
      .Method("GetKeyUp", &ReadButton<&Input::GetKeyUp>)
      .StaticProperty("anyKey", &AnyKey)
      .StaticProperty("anyKeyDown", &AnyKeyDown);
}

}  // namespace engine::lua
