#pragma once
// Script properties over plain public fields of a native class, so that a wrap file whose class
// keeps its settings as fields needs one line per field instead of a getter and a setter:
//
//   .Property("radius", &FieldGet<&SpringBone::radius>, &FieldSet<&SpringBone::radius>)
//
// Numbers, booleans, enumerations (as their integer), texts, 3D vectors and colours are handled;
// a setter reads its value with the usual bad-argument errors.
#include <string>
#include <type_traits>

#include "platform/core/math.h"
#include "platform/lua/engine_classes.h"
#include "platform/lua/lua_class.h"

namespace engine::lua {

namespace detail {
template <class M>
struct FieldOf;
template <class T, class F>
struct FieldOf<F T::*> {
  using Owner = T;
  using Type = F;
};
}  // namespace detail

template <auto Member>
int FieldGet(CallContext& c) {
  using Owner = typename detail::FieldOf<decltype(Member)>::Owner;
  using Type = typename detail::FieldOf<decltype(Member)>::Type;
  const Type& value = c.Self<Owner>().*Member;
  if constexpr (std::is_same_v<Type, engine::Vector3>) return PushVector(c, value);
  else if constexpr (std::is_same_v<Type, engine::Color>) return PushColor(c, value);
  else if constexpr (std::is_same_v<Type, bool> || std::is_same_v<Type, std::string>) return c.Push(value);
  else if constexpr (std::is_enum_v<Type>) return c.Push(static_cast<int>(value));
  else return c.Push(static_cast<double>(value));
}

template <auto Member>
int FieldSet(CallContext& c) {
  using Owner = typename detail::FieldOf<decltype(Member)>::Owner;
  using Type = typename detail::FieldOf<decltype(Member)>::Type;
  Type& field = c.Self<Owner>().*Member;
  if constexpr (std::is_same_v<Type, engine::Vector3>) field = VectorArg(c, 2);
  else if constexpr (std::is_same_v<Type, engine::Color>) field = ColorArg(c, 2);
  else if constexpr (std::is_same_v<Type, bool>) field = c.Bool(2);
  else if constexpr (std::is_same_v<Type, std::string>) field = c.String(2);
  else if constexpr (std::is_enum_v<Type> || std::is_integral_v<Type>)
    field = static_cast<Type>(c.Integer(2));
  else field = static_cast<Type>(c.Number(2));
  return 0;
}

}  // namespace engine::lua
