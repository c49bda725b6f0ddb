#pragma once
// Script properties over plain public fields of a native class. Most engine and toolkit settings
// are plain fields, so instead of one getter and one setter function per field a wrap file names
// the field once:
//
//   EngineClass<UIWidget>(r, "UIWidget").Base<UIRect>()
//       .Property("width", &Get<&UIWidget::width>, &Set<&UIWidget::width>);
//
// Field types: bool, integers, floats, enums (as integers), strings, Vector2/3/4 (a Vector4 is a
// table {x, y, z, w}), colours, Ref<T> and T* to engine objects (nil for none), shared pointers to
// engine objects (read-only), and lists of event delegates (an array of EventDelegate values; a
// single delegate or function, or an array of them, replaces the list).
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/math.h"
#include "platform/lua/engine_classes.h"
#include "platform/lua/engine_object.h"
#include "platform/lua/lua_class.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/event_delegate.h"

namespace engine::lua {

namespace detail {

template <class M>
struct MemberOf;
template <class C, class F>
struct MemberOf<F C::*> {
  using Class = C;
  using Field = F;
};

}  // namespace detail

int PushVector2(CallContext& c, engine::Vector2 v);
engine::Vector2 Vector2Arg(CallContext& c, int index);
int PushVector4(CallContext& c, engine::Vector4 v);
engine::Vector4 Vector4Arg(CallContext& c, int index);
// An event delegate list as an array of EventDelegate values, and back.
int PushDelegateList(CallContext& c, const std::vector<EventDelegate>& list);
std::vector<EventDelegate> DelegateListArg(CallContext& c, int index);
// One delegate from a script value: an EventDelegate, or a function (a delegate that calls it).
EventDelegate DelegateArg(CallContext& c, int index);
// The script function a delegate made by DelegateArg calls; null for other delegates.
const LuaFunction* ScriptFunctionOf(const EventDelegate& d);

template <class F>
int PushField(CallContext& c, const F& v) {
  if constexpr (std::is_enum_v<F>) return c.Push(static_cast<int>(v));
  else if constexpr (std::is_same_v<F, bool> || std::is_same_v<F, std::string>) return c.Push(v);
  else if constexpr (std::is_arithmetic_v<F>) return c.Push(static_cast<double>(v));
  else if constexpr (std::is_same_v<F, engine::Vector2>) return PushVector2(c, v);
  else if constexpr (std::is_same_v<F, engine::Vector3>) return PushVector(c, v);
  else if constexpr (std::is_same_v<F, engine::Vector4>) return PushVector4(c, v);
  else if constexpr (std::is_same_v<F, engine::Color>) return PushColor(c, v);
  else if constexpr (std::is_same_v<F, std::vector<EventDelegate>>) return PushDelegateList(c, v);
  else if constexpr (engine::detail::IsRef<F>::value || engine::detail::IsShared<F>::value) {
    PushEngineObject(c.state(), v.get());
    return 1;
  } else if constexpr (std::is_pointer_v<F>) {
    PushEngineObject(c.state(), v);
    return 1;
  } else {
    static_assert(sizeof(F) == 0, "no script form for this field type");
  }
}

template <class F>
void ReadField(CallContext& c, int index, F& out) {
  if constexpr (std::is_enum_v<F>) out = static_cast<F>(c.Integer(index));
  else if constexpr (std::is_same_v<F, bool>) out = c.Bool(index);
  else if constexpr (std::is_same_v<F, std::string>) out = c.String(index);
  else if constexpr (std::is_integral_v<F>) out = static_cast<F>(c.Integer(index));
  else if constexpr (std::is_floating_point_v<F>) out = static_cast<F>(c.Number(index));
  else if constexpr (std::is_same_v<F, engine::Vector2>) out = Vector2Arg(c, index);
  else if constexpr (std::is_same_v<F, engine::Vector3>) out = VectorArg(c, index);
  else if constexpr (std::is_same_v<F, engine::Vector4>) out = Vector4Arg(c, index);
  else if constexpr (std::is_same_v<F, engine::Color>) out = ColorArg(c, index);
  else if constexpr (std::is_same_v<F, std::vector<EventDelegate>>) out = DelegateListArg(c, index);
  else if constexpr (engine::detail::IsRef<F>::value)
    out = c.Object<typename engine::detail::IsRef<F>::Target>(index);
  else static_assert(sizeof(F) == 0, "this field type cannot be set from scripts");
}

template <auto M>
int Get(CallContext& c) {
  using Class = typename detail::MemberOf<decltype(M)>::Class;
  return PushField(c, c.Self<Class>().*M);
}

template <auto M>
int Set(CallContext& c) {
  using Class = typename detail::MemberOf<decltype(M)>::Class;
  ReadField(c, 2, c.Self<Class>().*M);
  return 0;
}

// A method of no arguments and no result.
template <auto M>
int Call0(CallContext& c) {
  using Class = typename detail::MemberOf<decltype(M)>::Class;
  (c.Self<Class>().*M)();
  return 0;
}

// A native callback (std::function field) that calls a script function, kept findable so that
// scripts read the function back.
template <class... Args>
struct ScriptCallback {
  LuaFunction fn;
  void operator()(Args... args) const { fn.Call({ToScript(args)...}); }
  static LuaValue ToScript(engine::GameObject* go) { return ObjectValue(go); }
  static LuaValue ToScript(int v) { return LuaValue(v); }
  static LuaValue ToScript(bool v) { return LuaValue(v); }
  static LuaValue ToScript(engine::Vector2 v) { return LuaValue(lua::Vector2{v.x, v.y}); }
};

// Property accessors for a std::function field holding script functions (nil clears it).
template <auto M, class... Args>
int CallbackGet(CallContext& c) {
  using Class = typename detail::MemberOf<decltype(M)>::Class;
  const auto* held = (c.Self<Class>().*M).template target<ScriptCallback<Args...>>();
  return held ? c.Push(LuaValue(held->fn)) : c.Push(LuaValue{});
}
template <auto M, class... Args>
int CallbackSet(CallContext& c) {
  using Class = typename detail::MemberOf<decltype(M)>::Class;
  auto& field = c.Self<Class>().*M;
  if (c.IsNil(2)) field = nullptr;
  else field = ScriptCallback<Args...>{c.Function(2)};
  return 0;
}

}  // namespace engine::lua
