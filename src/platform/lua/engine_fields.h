#pragma once
// Property accessors for plain fields of engine objects: the getter reads the instance's field,
// the setter writes the script's value (argument 2) into it.
//
//   .Property("time", &GetFloatField<TrailRenderer, &TrailRenderer::time>,
//             &SetFloatField<TrailRenderer, &TrailRenderer::time>)
#include "platform/lua/engine_classes.h"

namespace engine::lua {

template <class T, float T::*Member>
int GetFloatField(CallContext& c) {
  return c.Push(static_cast<double>(c.Self<T>().*Member));
}
template <class T, float T::*Member>
int SetFloatField(CallContext& c) {
  c.Self<T>().*Member = static_cast<float>(c.Number(2));
  return 0;
}
template <class T, engine::Color T::*Member>
int GetColorField(CallContext& c) {
  return PushColor(c, c.Self<T>().*Member);
}
template <class T, engine::Color T::*Member>
int SetColorField(CallContext& c) {
  c.Self<T>().*Member = ColorArg(c, 2);
  return 0;
}
template <class T, int T::*Member>
int GetIntField(CallContext& c) {
  return c.Push(c.Self<T>().*Member);
}
template <class T, int T::*Member>
int SetIntField(CallContext& c) {
  c.Self<T>().*Member = static_cast<int>(c.Integer(2));
  return 0;
}
template <class T, bool T::*Member>
int GetBoolField(CallContext& c) {
  return c.Push(c.Self<T>().*Member);
}
template <class T, bool T::*Member>
int SetBoolField(CallContext& c) {
  c.Self<T>().*Member = c.Bool(2);
  return 0;
}
template <class T, engine::Vector3 T::*Member>
int GetVectorField(CallContext& c) {
  return PushVector(c, c.Self<T>().*Member);
}
template <class T, engine::Vector3 T::*Member>
int SetVectorField(CallContext& c) {
  c.Self<T>().*Member = VectorArg(c, 2);
  return 0;
}

}  // namespace engine::lua
