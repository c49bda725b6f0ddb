/*
 * Binds the script step's methods to functions scripts can call: each reads its arguments from the
 * call context, forwards to the C++ step and pushes any answer. FindTarget and DoGuide differ, as
 * the step hands back a frame task, which goes to the guide manager to run.
 * RegisterGuideItemForLua ties the script names to these functions.
 */
#include "guide/guide_item_for_lua_lua.h"

#include "core/callbacks_lua.h"
#include "guide/guide_item_for_lua.h"
#include "guide/guide_manager.h"
#include "platform/lua/engine_object.h"

namespace Guide {
namespace {

using engine::lua::CallContext;

int New(CallContext& c) { return c.PushOwned(std::make_shared<GuideItemForLua>(c.String(1))); }

// shared_from_this needs a step already held by a shared_ptr; New and ParseGuideList both make
// theirs with make_shared.
std::shared_ptr<GuideItemForLua> SelfShared(CallContext& c) {
  return std::static_pointer_cast<GuideItemForLua>(c.Self<GuideItemForLua>().shared_from_this());
}

int IsKeyNode(CallContext& c) { return c.Push(c.Self<GuideItemForLua>().IsKeyNode()); }

// InitComponent comes first because StartStepTask throws when there is no guide root.
void RunOnGuideRoot(engine::Task task) {
  GuideManager* manager = GuideManager::Instance();
  manager->InitComponent();
  manager->StartStepTask(std::move(task));
}

int FindTarget(CallContext& c) {
  std::shared_ptr<GuideItemForLua> self = SelfShared(c);
  TorvikHot::Callback<> call;
  // Index 1 is the step itself, so the script's function is at 2. Leaving it out or passing nil
  // gives an empty callback.
  if (c.ArgCount() >= 2 && !c.IsNil(2)) call = TorvikHot::ScriptCallback<>(c.Function(2));
  RunOnGuideRoot(self->FindTarget(call));
  return 0;
}

int DoGuide(CallContext& c) {
  RunOnGuideRoot(SelfShared(c)->DoGuide());
  return 0;
}

// Gives null for an engine object that is not a GameObject.
engine::GameObject* ObjectArgument(CallContext& c, int index) {
  return dynamic_cast<engine::GameObject*>(engine::lua::ToEngineObject(c.Value(index)));
}

int AddGuideUI(CallContext& c) {
  c.Self<GuideItemForLua>().AddGuideUI(ObjectArgument(c, 2), ObjectArgument(c, 3));
  return 0;
}

int Parse(CallContext& c) {
  c.Self<GuideItemForLua>().Parse(engine::OrderedJson::parse(c.String(2)));
  return 0;
}

int Description(CallContext& c) { return c.Push(c.Self<GuideItemForLua>().Description()); }
int GetLua(CallContext& c) { return c.Push(c.Self<GuideItemForLua>().lua); }
int SetLua(CallContext& c) {
  c.Self<GuideItemForLua>().lua = c.String(2);
  return 0;
}

}  // namespace

void RegisterGuideItemForLua(engine::lua::ClassRegistry& registry) {
  registry.Class<GuideItemForLua>("Guide.GuideItemForLua")
      .Constructor(&New)
      .Method("IsKeyNode", &IsKeyNode)
      .Method("FindTarget", &FindTarget)
      .Method("DoGuide", &DoGuide)
      .Method("AddGuideUI", &AddGuideUI)
      .Method("Parse", &Parse)
      .Method("Description", &Description)
      .Property("lua", &GetLua, &SetLua);
}

}  // namespace Guide
