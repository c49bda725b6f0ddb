#pragma once
// Script registration of BezierSpline (bezier_spline.h): the control points, loop, the curve
// count, positions, velocities and directions along the path, its length, AddCurve and Reset.
#include "platform/lua/lua_class.h"

void RegisterBezierSpline(engine::lua::ClassRegistry& registry);
