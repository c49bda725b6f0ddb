/*
 * Adapts the scene-object and rectangle helpers to Lua's calling convention. Object methods take
 * the object from Self and their arguments from slot 2 on, and each returns how many results it
 * leaves on the stack. The registration function adds them to the existing engine types. Starting
 * a coroutine is the one call that branches on the kind of script value it gets.
 */
#include "core/game_object_extension_lua.h"

#include <lua.hpp>

#include "core/callbacks_lua.h"
#include "core/game_object_extension.h"
#include "core/rect_extension.h"
#include "platform/lua/engine_classes.h"
#include "platform/lua/engine_object.h"
#include "platform/lua/lua_coroutine_task.h"
#include "platform/scene/component.h"

namespace TorvikHot {

namespace {

using engine::lua::CallContext;

engine::GameObject& Self(CallContext& c) { return c.Self<engine::GameObject>(); }

int GetAllChildren(CallContext& c) {
  std::vector<engine::GameObject*> children = GameObjectExtension::GetAllChildren(&Self(c));
  lua_State* L = c.state();
  // Sized up front for the known number of children; an object without children gives an empty
  // table, not nil.
  lua_createtable(L, static_cast<int>(children.size()), 0);
  for (std::size_t i = 0; i < children.size(); ++i) {
    engine::lua::PushEngineObject(L, children[i]);
    // Lua arrays start at 1, so child 0 goes to index 1. The call pops the pushed object, which
    // leaves the table on top for the next round and for the return.
    lua_rawseti(L, -2, static_cast<int>(i + 1));
  }
  return 1;
}

int RemoveAllChildren(CallContext& c) {
  GameObjectExtension::RemoveAllChildren(&Self(c));
  return 0;
}

int RemoveChildrenWithComponent(CallContext& c) {
  // A nil flag counts as false, which leaves inactive objects out of the search.
  GameObjectExtension::RemoveChildrenWithComponent<engine::Component>(&Self(c), !c.IsNil(2) && c.Bool(2));
  return 0;
}

int SetLayer(CallContext& c) {
  GameObjectExtension::SetLayer(&Self(c), c.String(2));
  return 0;
}

int SetLayerRecursively(CallContext& c) {
  int layer = static_cast<int>(c.Integer(2));
  // Without a third argument the whole subtree changes layer; with one, only the objects on that
  // layer do.
  if (c.IsNil(3)) GameObjectExtension::SetLayerRecursively(&Self(c), layer);
  else GameObjectExtension::SetLayerRecursively(&Self(c), layer, static_cast<int>(c.Integer(3)));
  return 0;
}

// A function is the delegate that makes the task when called; a coroutine is the task itself.
int StartCoroutineExt(CallContext& c) {
  engine::GameObject& go = Self(c);
  engine::lua::LuaValue routine = c.Value(2);
  // A function is wrapped as a delegate, which the runner calls at once to get its task. A
  // reference is accepted only if slot 2 holds a Lua thread, because the reference type alone does
  // not prove that it is a coroutine.
  if (const auto* f = routine.As<engine::lua::LuaFunction>()) {
    GameObjectExtension::StartCoroutineExt(&go, ScriptEnumerator(*f));
  } else if (const auto* ref = routine.As<engine::lua::LuaRef>();
             ref && lua_type(c.state(), 2) == LUA_TTHREAD) {
    GameObjectExtension::StartCoroutineExt(&go, engine::lua::ScriptCoroutineTask(*ref));
  } else {
    throw std::runtime_error("bad argument #2 to 'StartCoroutineExt' (function or coroutine expected)");
  }
  // The runner is not handed back, so the script gets no result from this call.
  return 0;
}

int EnsureComponent(CallContext& c) {
  // With the common base every object already has one (its transform, at least): nothing to add.
  engine::lua::PushEngineObject(c.state(), Self(c).GetComponent<engine::Component>());
  return 1;
}

// The rectangle is itself argument 1, read as a value and not through Self as the object methods
// do.
int ContainsIncludeEdge(CallContext& c) {
  return c.Push(RectExtension::ContainsIncludeEdge(engine::lua::RectArg(c, 1), engine::lua::PointArg(c, 2)));
}

int ContainsExcludeEdge(CallContext& c) {
  return c.Push(RectExtension::ContainsExcludeEdge(engine::lua::RectArg(c, 1), engine::lua::PointArg(c, 2)));
}

}  // namespace

void RegisterEngineExtensions(engine::lua::ClassRegistry& r) {
  r.Extend("engine.GameObject", {{"GetAllChildren", &GetAllChildren},
                                 {"RemoveAllChildren", &RemoveAllChildren},
                                 {"RemoveChildrenWithComponent", &RemoveChildrenWithComponent},
                                 {"SetLayer", &SetLayer},
                                 {"SetLayerRecursively", &SetLayerRecursively},
                                 {"StartCoroutineExt", &StartCoroutineExt},
                                 {"EnsureComponent", &EnsureComponent}});
  r.Extend("engine.Rect",
           {{"ContainsIncludeEdge", &ContainsIncludeEdge}, {"ContainsExcludeEdge", &ContainsExcludeEdge}});
}

}  // namespace TorvikHot
