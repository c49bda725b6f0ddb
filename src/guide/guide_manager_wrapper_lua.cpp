/*
 * Lets scripts drive the guide facade: each function here takes one script call, converts its
 * arguments and forwards them to the matching C++ method. With the ':' call form slot 1 holds the
 * wrapper, so script arguments begin at slot 2. The int returned is the number of results left for
 * the script, hence 0 for the plain commands. The functions become reachable only through the
 * registration at the end.
 */
#include "guide/guide_manager_wrapper_lua.h"

#include <lua.hpp>

#include "core/callbacks_lua.h"
#include "guide/guide_manager_wrapper.h"
#include "platform/lua/engine_object.h"

namespace Guide {
namespace {

using engine::lua::CallContext;

// Adds a wrapper beside the shared one: manager_ is not touched, so Instance() does not return it.
// It must be held by a shared_ptr because the class derives from enable_shared_from_this.
int New(CallContext& c) { return c.PushOwned(std::make_shared<GuideManagerWrapper>()); }
int GetInstance(CallContext& c) { return c.PushOwned(GuideManagerWrapper::Instance()); }

int ActiveGuide(CallContext& c) {
  GuideManagerWrapper& self = c.Self<GuideManagerWrapper>();
  // Both callbacks are required: a missing one is the caller's error, before anything attaches.
  auto onNextStep = TorvikHot::ScriptCallback<std::int32_t>(c.Function(4));
  auto callback = TorvikHot::ScriptCallback<std::int32_t>(c.Function(5));
  self.ActiveGuide(static_cast<std::int32_t>(c.Integer(2)), c.String(3), onNextStep, callback,
                   static_cast<float>(c.Number(6)));
  return 0;
}

int StartNoForceGuide(CallContext& c) {
  GuideManagerWrapper& self = c.Self<GuideManagerWrapper>();
  TorvikHot::Callback<> callback;
  // Nil leaves the callback empty, which the wrapper accepts; anything else must pass the function
  // check.
  if (!c.IsNil(3)) callback = TorvikHot::ScriptCallback<>(c.Function(3));
  self.StartNoForceGuide(c.String(2), callback);
  return 0;
}

int LostConnection(CallContext& c) {
  c.Self<GuideManagerWrapper>().LostConnection();
  return 0;
}

int Reset(CallContext& c) {
  c.Self<GuideManagerWrapper>().Reset();
  return 0;
}

int RegisterLuaItem(CallContext& c) {
  c.Self<GuideManagerWrapper>().RegisterLuaItem(static_cast<std::int32_t>(c.Integer(2)), c.String(3));
  return 0;
}

int InGuide(CallContext& c) { return c.Push(c.Self<GuideManagerWrapper>().InGuide()); }

// Null when the engine object is not a GameObject. A component is not mapped to its owner here,
// unlike in DisableOtherColliders.
engine::GameObject* ObjectArgument(CallContext& c, int index) {
  return dynamic_cast<engine::GameObject*>(engine::lua::ToEngineObject(c.Value(index)));
}

int NextStep(CallContext& c) {
  GuideManagerWrapper& self = c.Self<GuideManagerWrapper>();
  // The count includes the wrapper itself, so obj:NextStep() counts 1 and passes null.
  self.NextStep(c.ArgCount() >= 2 ? ObjectArgument(c, 2) : nullptr);
  return 0;
}

int DisableOtherColliders(CallContext& c) {
  GuideManagerWrapper& self = c.Self<GuideManagerWrapper>();
  std::vector<engine::GameObject*> objects;
  // A nil list still reaches the wrapper, as an empty vector.
  if (!c.IsNil(2)) {
    c.Table(2);  // the usual bad-argument error for anything else
    lua_State* L = c.state();
    const int count = static_cast<int>(lua_objlen(L, 2));
    for (int i = 1; i <= count; ++i) {
      lua_rawgeti(L, 2, i);
      engine::Object* o = engine::lua::ToEngineObject(engine::lua::Read(L, -1));
      // Popped on each round, so the Lua stack does not grow with the length of the list.
      lua_pop(L, 1);
      // A component stands for the object it sits on; an entry that is neither kind is left out.
      if (auto* go = dynamic_cast<engine::GameObject*>(o)) objects.push_back(go);
      else if (auto* component = dynamic_cast<engine::Component*>(o))
        objects.push_back(component->gameObject());
    }
  }
  self.DisableOtherColliders(objects);
  return 0;
}

int EnableColliders(CallContext& c) {
  c.Self<GuideManagerWrapper>().EnableColliders();
  return 0;
}

}  // namespace

// The quoted names are what scripts call, so renaming one breaks scripts while renaming the C++
// function does not.
void RegisterGuideManagerWrapper(engine::lua::ClassRegistry& registry) {
  registry.Class<GuideManagerWrapper>("GuideManagerWrapper")
      .Constructor(&New)
      .StaticProperty("Instance", &GetInstance)
      .Method("ActiveGuide", &ActiveGuide)
      .Method("StartNoForceGuide", &StartNoForceGuide)
      .Method("LostConnection", &LostConnection)
      .Method("Reset", &Reset)
      .Method("RegisterLuaItem", &RegisterLuaItem)
      .Method("InGuide", &InGuide)
      .Method("NextStep", &NextStep)
      .Method("DisableOtherColliders", &DisableOtherColliders)
      .Method("EnableColliders", &EnableColliders);
}

}  // namespace Guide
