/*
 * Exposes the spline to scripts through small wrappers that read the arguments, call the C++
 * method on the host and return the number of results they pushed. Range checks, clamping and the
 * closing of a loop are left to BezierSpline, so scripts and C++ follow the same rules.
 */
#include "core/bezier_spline_lua.h"

#include "core/bezier_spline.h"
#include "platform/lua/engine_classes.h"
#include "platform/lua/engine_object.h"

namespace {

using engine::lua::CallContext;

// The spline itself is argument 1, so t comes second in the three calls that share this.
float T(CallContext& c) { return static_cast<float>(c.Number(2)); }

int ControlPointCount(CallContext& c) { return c.Push(c.Self<BezierSpline>().ControlPointCount()); }
int CurveCount(CallContext& c) { return c.Push(c.Self<BezierSpline>().CurveCount()); }
int Loop(CallContext& c) { return c.Push(c.Self<BezierSpline>().loop()); }
int SetLoop(CallContext& c) {
  c.Self<BezierSpline>().set_loop(c.Bool(2));
  return 0;
}
int GetControlPoint(CallContext& c) {
  // The index is passed on unchanged, so scripts count control points from 0, unlike Lua tables.
  return engine::lua::PushVector(c, c.Self<BezierSpline>().GetControlPoint(static_cast<int>(c.Integer(2))));
}
int SetControlPoint(CallContext& c) {
  c.Self<BezierSpline>().SetControlPoint(static_cast<int>(c.Integer(2)), engine::lua::VectorArg(c, 3));
  return 0;
}
int GetPoint(CallContext& c) { return engine::lua::PushVector(c, c.Self<BezierSpline>().GetPoint(T(c))); }
int GetVelocity(CallContext& c) {
  return engine::lua::PushVector(c, c.Self<BezierSpline>().GetVelocity(T(c)));
}
int GetDirection(CallContext& c) {
  return engine::lua::PushVector(c, c.Self<BezierSpline>().GetDirection(T(c)));
}
int GetLength(CallContext& c) {
  // Left out or nil means 16, the default of the C++ method; keep the two equal.
  const int steps = c.ArgCount() >= 2 && !c.IsNil(2) ? static_cast<int>(c.Integer(2)) : 16;
  return c.Push(c.Self<BezierSpline>().GetLength(steps));
}
int AddCurve(CallContext& c) {
  c.Self<BezierSpline>().AddCurve();
  return 0;
}
int Reset(CallContext& c) {
  c.Self<BezierSpline>().Reset();
  return 0;
}

}  // namespace

void RegisterBezierSpline(engine::lua::ClassRegistry& registry) {
  // Loop is registered with a setter; the two counts have a getter alone, as they follow from the
  // points.
  engine::lua::EngineClass<BezierSpline>(registry, "BezierSpline")
      .Base<engine::MonoBehaviour>()
      .Property("ControlPointCount", &ControlPointCount)
      .Property("CurveCount", &CurveCount)
      .Property("Loop", &Loop, &SetLoop)
      .Method("GetControlPoint", &GetControlPoint)
      .Method("SetControlPoint", &SetControlPoint)
      .Method("GetPoint", &GetPoint)
      .Method("GetVelocity", &GetVelocity)
      .Method("GetDirection", &GetDirection)
      .Method("GetLength", &GetLength)
      .Method("AddCurve", &AddCurve)
      .Method("Reset", &Reset);
}
