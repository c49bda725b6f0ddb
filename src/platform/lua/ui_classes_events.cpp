// The UI toolkit's events for scripts: event listeners (script functions per notice), event
// triggers (delegate lists per notice), the UI camera, event delegates and the tools class.
//
// Delegate lists are fields of their owners (a button's onClick, a tween's onFinished, ...); they
// read as arrays of EventDelegate values and are replaced whole. EventDelegate's statics edit one
// in place by owner and field name:
//   EventDelegate.Add(button, "onClick", function() ... end)
//   EventDelegate.Remove(button, "onClick", sameFunction)
//   EventDelegate.Execute(button, "onClick")
#include <lua.hpp>
#include <stdexcept>

#include "platform/lua/field_access.h"
#include "platform/lua/lua_enum.h"
#include "platform/lua/ui_classes.h"
#include "platform/scene/transform.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_camera.h"
#include "platform/ui/ui_event_trigger.h"
#include "platform/ui/ui_tools.h"

namespace engine::lua {

namespace {

// --- delegate lists by owner and field name, read and written through the owner's properties ---

int GetTableField(lua_State* L) {
  // Expects the owner at 1 and the key at 2. lua_gettable honours __index, so the read can run a
  // property getter that raises; PushList therefore calls this through lua_pcall instead of
  // indexing directly.
  lua_gettable(L, 1);
  return 1;
}
// Expects owner, key and value at 1 to 3. Like the getter, it runs under lua_pcall so that an
// error raised by a property setter comes back to StoreList as a status.
int SetTableField(lua_State* L) {
  lua_settable(L, 1);
  return 0;
}

// Pushes owner[field] (the list as an array), raising a native error for anything but a list.
void PushList(CallContext& c, const std::string& field) {
  lua_State* L = c.state();
  // The owner is argument 1 of the native being run. The function, owner and key are consumed by
  // the call, so the stack grows by just the one result.
  lua_pushcfunction(L, &GetTableField);
  lua_pushvalue(L, 1);
  lua_pushlstring(L, field.data(), field.size());
  if (lua_pcall(L, 2, 1, 0) != 0) {
    // The message is copied before the pop because Lua owns the characters only while the value is
    // on the stack. An error value that is neither string nor number has no text and becomes
    // "error".
    std::string error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "error";
    lua_pop(L, 1);
    throw std::runtime_error(error);
  }
  // A field that reads as nil ends here too. The value is popped first, so the stack is as the
  // caller left it when the exception starts.
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    throw std::runtime_error("'" + field + "' is not an event delegate list");
  }
}

// Sets owner[field] to the value on top of the stack (popped).
void StoreList(CallContext& c, const std::string& field) {
  lua_State* L = c.state();
  // The index is fixed now because the pushes below move the top. The value is then passed as a
  // copy, so the original stays in place until the settop.
  const int value = lua_gettop(L);
  lua_pushcfunction(L, &SetTableField);
  lua_pushvalue(L, 1);
  lua_pushlstring(L, field.data(), field.size());
  lua_pushvalue(L, value);
  const int status = lua_pcall(L, 3, 0, 0);
  // The text must be taken before lua_settop, which drops the message together with the value.
  // With the value at 5, a failed call leaves its message at 6 and settop(4) removes both; after
  // success the same call removes only the value.
  std::string error = status != 0 && lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
  lua_settop(L, value - 1);
  // The status decides whether to throw, not the text, so a failure without a message is still
  // reported.
  if (status != 0) throw std::runtime_error(error.empty() ? "error" : error);
}

// Whether the delegate at `entry` is the one named by the argument at 3 (the same script
// function, or a delegate of the same target and method, or of the same script function).
bool SameDelegate(CallContext& c, int entry) {
  lua_State* L = c.state();
  EventDelegate* d = c.Object<EventDelegate>(entry);
  if (d == nullptr) return false;
  // A null result means the delegate has no script function behind it, which sends the comparison
  // down the target and method path.
  const LuaFunction* fn = ScriptFunctionOf(*d);
  if (lua_isfunction(L, 3)) {
    if (fn == nullptr || !fn->Valid()) return false;
    // lua_rawequal compares identity and skips __eq. Writing the same function body again in the
    // Remove call makes a new function value that does not match, so scripts must keep the
    // function they added.
    fn->Push(L);
    const bool same = lua_rawequal(L, -1, 3) != 0;
    lua_pop(L, 1);
    return same;
  }
  EventDelegate* other = c.Object<EventDelegate>(3);
  if (other == nullptr) return false;
  const LuaFunction* otherFn = ScriptFunctionOf(*other);
  // Once either side has a script function, both need a valid one. A script delegate and a native
  // one therefore do not match, whatever their targets and method names are.
  if (fn != nullptr || otherFn != nullptr) {
    if (fn == nullptr || otherFn == nullptr || !fn->Valid() || !otherFn->Valid()) return false;
    fn->Push(L);
    otherFn->Push(L);
    const bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
  }
  return d->target() == other->target() && d->methodName() == other->methodName();
}

// Reads the owner's list as an array, appends to it and assigns it back through the property.
// Duplicates are not checked for, so adding the same function twice gives two entries.
int DelegateAdd(CallContext& c) {
  const std::string field = c.String(2);
  // Converted before the list is read, so a bad argument is reported before the owner is touched.
  EventDelegate del = DelegateArg(c, 3);
  PushList(c, field);
  lua_State* L = c.state();
  // The new entry goes one past the current length: a list of 2 gets it at index 3, an empty list
  // at index 1.
  const int n = static_cast<int>(lua_objlen(L, -1));
  c.PushOwned(std::make_shared<EventDelegate>(std::move(del)));
  lua_rawseti(L, -2, n + 1);
  // Lists are replaced whole, so the extended array has to be assigned back. StoreList also pops
  // it, which leaves the stack with only the arguments.
  StoreList(c, field);
  return 0;
}

int DelegateSet(CallContext& c) {
  const std::string field = c.String(2);
  DelegateArg(c, 3);  // checks the argument
  // The argument itself is stored, not an array around it, so this relies on the field's setter
  // accepting a single function or delegate.
  lua_pushvalue(c.state(), 3);
  StoreList(c, field);
  return 0;
}

// Removes the matching delegates; true when one was there.
int DelegateRemove(CallContext& c) {
  // Builds a second array from the entries that do not match and stores that. Removing A from {A,
  // B, A} stores {B} and returns true.
  const std::string field = c.String(2);
  PushList(c, field);
  lua_State* L = c.state();
  const int list = lua_gettop(L);
  const int n = static_cast<int>(lua_objlen(L, list));
  // The new array lands at list + 1, directly above the old one. The loop relies on that position
  // while entries come and go on top.
  lua_createtable(L, n, 0);
  int kept = 0;
  bool removed = false;
  for (int i = 1; i <= n; ++i) {
    lua_rawgeti(L, list, i);
    // The entry is passed by absolute index because SameDelegate pushes functions of its own,
    // which would shift a relative one.
    if (SameDelegate(c, lua_gettop(L))) {
      removed = true;
      lua_pop(L, 1);
      // The loop goes on after a match, so duplicates of the delegate are removed as well.
      continue;
    }
    // Pops the entry. Counting kept separately from i closes the gaps, so the stored array has no
    // nil holes to cut its length short.
    lua_rawseti(L, list + 1, ++kept);
  }
  StoreList(c, field);
  lua_pop(L, 1);  // the old list
  return c.Push(removed);
}

// d:Execute() runs one delegate; EventDelegate.Execute(owner, field) runs an owner's list.
int DelegateExecute(CallContext& c) {
  // A string at 2 selects the list form. The check is on the exact type, so a number is not taken
  // as a field name.
  if (c.ArgCount() >= 2 && lua_type(c.state(), 2) == LUA_TSTRING) {
    PushList(c, c.String(2));
    // The delegates are copied into a local vector before they run, so a callback that assigns the
    // owner's field does not change the vector being executed.
    std::vector<EventDelegate> list = DelegateListArg(c, lua_gettop(c.state()));
    lua_pop(c.state(), 1);
    EventDelegate::Execute(list);
    return 0;
  }
  return c.Push(c.Self<EventDelegate>().Execute());
}

int NewDelegate(CallContext& c) {
  // With a function first, later arguments are ignored. Otherwise the pair is a component and a
  // method name, and a null component is rejected before the name is read.
  if (lua_isfunction(c.state(), 1)) return c.PushOwned(std::make_shared<EventDelegate>(DelegateArg(c, 1)));
  auto* target = c.Object<Component>(1);
  if (target == nullptr) throw std::runtime_error("bad argument #1 (function or component expected)");
  return c.PushOwned(std::make_shared<EventDelegate>(target, c.String(2)));
}
int DelegateIsValid(CallContext& c) { return c.Push(c.Self<EventDelegate>().isValid()); }
int DelegateMethodName(CallContext& c) { return c.Push(c.Self<EventDelegate>().methodName()); }
int DelegateTarget(CallContext& c) {
  PushEngineObject(c.state(), c.Self<EventDelegate>().target());
  return 1;
}

// --- listeners ---

int ListenerGet(CallContext& c) {
  PushEngineObject(c.state(), UIEventListener::Get(c.Object<GameObject>(1)));
  return 1;
}

// --- the UI camera ---

template <class T>
int Current(CallContext& c) {
  PushEngineObject(c.state(), T::current);
  return 1;
}
int CameraIsOverUI(CallContext& c) { return c.Push(UICamera::IsOverUI(PointArg(c, 1))); }
int CameraRaycast(CallContext& c) {
  UICamera::Hit hit;
  // The hit is read only after Raycast returns true; a miss passes null.
  PushEngineObject(c.state(), UICamera::Raycast(PointArg(c, 1), hit) ? hit.gameObject : nullptr);
  return 1;
}
int CameraClick(CallContext& c) {
  PushEngineObject(c.state(), UICamera::Click(PointArg(c, 1)));
  return 1;
}
int CameraFindForLayer(CallContext& c) {
  PushEngineObject(c.state(), UICamera::FindCameraForLayer(static_cast<int>(c.Integer(1))));
  return 1;
}
int CameraLastEventPosition(CallContext& c) { return PushVector2(c, UICamera::lastEventPosition); }
int CameraDragThreshold(CallContext& c) { return c.Push(UICamera::dragThreshold); }
int CameraSetDragThreshold(CallContext& c) {
  // A static property's setter finds the new value at 1. Instance setters such as CameraSetMask
  // have the object there and read the value at 2.
  UICamera::dragThreshold = static_cast<float>(c.Number(1));
  return 0;
}
int CameraMask(CallContext& c) { return c.Push(c.Self<UICamera>().eventReceiverMask); }
int CameraSetMask(CallContext& c) {
  c.Self<UICamera>().eventReceiverMask = c.Integer(2);
  return 0;
}
int CameraWorldToScreen(CallContext& c) {
  return PushVector(c, c.Self<UICamera>().WorldToScreenPoint(VectorArg(c, 2)));
}
int CameraScreenToWorld(CallContext& c) {
  return PushVector(c, c.Self<UICamera>().ScreenToWorldPoint(VectorArg(c, 2)));
}

// --- tools ---

int ToolsSetActive(CallContext& c) {
  UITools::SetActive(c.Object<GameObject>(1), c.Bool(2));
  return 0;
}
int ToolsAddToParent(CallContext& c) {
  UITools::AddToParent(c.Object<Transform>(1), c.Object<Transform>(2));
  return 0;
}
int ToolsAddChild(CallContext& c) {
  // The name is optional: omitted or nil, the child is called "GameObject".
  PushEngineObject(c.state(),
                   UITools::AddChild(c.Object<GameObject>(1), c.IsNil(2) ? "GameObject" : c.String(2)));
  return 1;
}

}  // namespace

void RegisterUIEventListener(ClassRegistry& r) {
  using L = UIEventListener;
  // These are single callbacks, not delegate lists. The argument types after the member describe
  // the callback's signature and must be the same in the getter and the setter.
  EngineClass<UIEventListener>(r, "UIEventListener")
      .Base<MonoBehaviour>()
      .Method("Get", &ListenerGet)
      .Property("onClick", &CallbackGet<&L::onClick, GameObject*>, &CallbackSet<&L::onClick, GameObject*>)
      .Property("onPress", &CallbackGet<&L::onPress, GameObject*, bool>,
                &CallbackSet<&L::onPress, GameObject*, bool>)
      .Property("onHover", &CallbackGet<&L::onHover, GameObject*, bool>,
                &CallbackSet<&L::onHover, GameObject*, bool>)
      .Property("onDrag", &CallbackGet<&L::onDrag, GameObject*, engine::Vector2>,
                &CallbackSet<&L::onDrag, GameObject*, engine::Vector2>)
      .Property("onDrop", &CallbackGet<&L::onDrop, GameObject*, GameObject*>,
                &CallbackSet<&L::onDrop, GameObject*, GameObject*>);
}

void RegisterUIEventTrigger(ClassRegistry& r) {
  using T = UIEventTrigger;
  // The notices are list fields, so EventDelegate.Add(trigger, "onPress", f) reads and writes them
  // through these properties. The static current has a getter only.
  EngineClass<UIEventTrigger>(r, "UIEventTrigger")
      .Base<MonoBehaviour>()
      .Property("onHoverOver", &Get<&T::onHoverOver>, &Set<&T::onHoverOver>)
      .Property("onHoverOut", &Get<&T::onHoverOut>, &Set<&T::onHoverOut>)
      .Property("onPress", &Get<&T::onPress>, &Set<&T::onPress>)
      .Property("onRelease", &Get<&T::onRelease>, &Set<&T::onRelease>)
      .Property("onClick", &Get<&T::onClick>, &Set<&T::onClick>)
      .Property("onDragStart", &Get<&T::onDragStart>, &Set<&T::onDragStart>)
      .Property("onDragEnd", &Get<&T::onDragEnd>, &Set<&T::onDragEnd>)
      .Property("onDrop", &Get<&T::onDrop>, &Set<&T::onDrop>)
      .StaticProperty("current", &Current<UIEventTrigger>);
}

void RegisterUICamera(ClassRegistry& r) {
  // Static and instance functions are registered alike with Method; the native decides. IsOverUI,
  // Raycast, Click and FindCameraForLayer read their argument at 1, while the two point
  // conversions take the camera at 1 and the point at 2.
  EngineClass<UICamera>(r, "UICamera")
      .Base<MonoBehaviour>()
      .Property("eventType", &Get<&UICamera::eventType>, &Set<&UICamera::eventType>)
      .Property("depth", &Get<&UICamera::depth>, &Set<&UICamera::depth>)
      .Property("eventReceiverMask", &CameraMask, &CameraSetMask)
      .Property("nearClipPlane", &Get<&UICamera::nearClipPlane>, &Set<&UICamera::nearClipPlane>)
      .Property("farClipPlane", &Get<&UICamera::farClipPlane>, &Set<&UICamera::farClipPlane>)
      .StaticProperty("lastEventPosition", &CameraLastEventPosition)
      .StaticProperty("dragThreshold", &CameraDragThreshold, &CameraSetDragThreshold)
      .Method("IsOverUI", &CameraIsOverUI)
      .Method("Raycast", &CameraRaycast)
      .Method("Click", &CameraClick)
      .Method("FindCameraForLayer", &CameraFindForLayer)
      .Method("WorldToScreenPoint", &CameraWorldToScreen)
      .Method("ScreenToWorldPoint", &CameraScreenToWorld);
}

void RegisterUICameraEventType(ClassRegistry& r) {
  // The numbers are literals, so nothing here ties them to the native enum; a change there has to
  // be repeated by hand.
  RegisterEnum(r, "UICamera.EventType", {{"World3D", 0}, {"UI3D", 1}, {"World2D", 2}, {"UI2D", 3}});
}

void RegisterEventDelegate(ClassRegistry& r) {
  // Registered with Class rather than EngineClass: delegates made for scripts are held by
  // shared_ptr and pushed with PushOwned. Add, Set and Remove take the owner as first argument,
  // not a delegate; Execute accepts either.
  r.Class<EventDelegate>("EventDelegate")
      .Constructor(&NewDelegate)
      .Property("isValid", &DelegateIsValid)
      .Property("methodName", &DelegateMethodName)
      .Property("target", &DelegateTarget)
      .Method("Execute", &DelegateExecute)
      .Method("Add", &DelegateAdd)
      .Method("Set", &DelegateSet)
      .Method("Remove", &DelegateRemove);
}

void RegisterUITools(ClassRegistry& r) {
  r.StaticClass("UITools")
      .Method("SetActive", &ToolsSetActive)
      .Method("AddToParent", &ToolsAddToParent)
      .Method("AddChild", &ToolsAddChild);
}

}  // namespace engine::lua
