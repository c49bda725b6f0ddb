// Script side of the utility class's transforms and ray tests. The shared point buffer is one
// table per script state (entries 1 to 3), returned as TempPosInfo and by the functions that
// return the buffer, so a script that keeps it sees later overwrites. What a script writes into
// it counts too: each call here reads the table into the native buffer before it runs and writes
// the buffer back after.
#include <lua.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/lua_utility.h"
#include "core/lua_utility_lua.h"
#include "platform/lua/engine_classes.h"
#include "platform/lua/engine_object.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace {

using engine::lua::CallContext;

const char kBufferKey = 0;  // its address keys the buffer table in the state's registry

// Pushes the state's buffer table, made (holding the native buffer) on first use.
void PushBuffer(lua_State* L) {
  lua_pushlightuserdata(L, const_cast<char*>(&kBufferKey));
  // The registry holds a table per script state, so separate states get separate tables although
  // the native buffer behind them is one. Raw access keeps metamethods out of it.
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_istable(L, -1)) return;
  // Drops the nil the lookup left, so that the new table takes its place and the function ends
  // with exactly one value pushed either way.
  lua_pop(L, 1);
  lua_createtable(L, 3, 0);
  for (int i = 0; i < 3; ++i) {
    lua_pushnumber(L, Lua::TempPosInfo()[i]);
    lua_rawseti(L, -2, i + 1);
  }
  lua_pushlightuserdata(L, const_cast<char*>(&kBufferKey));
  // rawset removes the key and this copy, leaving the original table on top for the caller. The
  // registry entry also keeps the table from being collected while no script holds it.
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

// Carries a script's own writes into the native buffer and leaves the stack as it found it. It has
// to run before the native call: afterwards it would replace the fresh result with the old table.
void ReadBufferTable(lua_State* L) {
  if (!lua_checkstack(L, 2)) throw std::runtime_error("no stack room for the point buffer");
  PushBuffer(L);
  for (int i = 0; i < 3; ++i) {
    lua_rawgeti(L, -1, i + 1);
    // Only true numbers are taken. An entry set to nil or to a string, even "5", leaves the native
    // value in that place.
    if (lua_type(L, -1) == LUA_TNUMBER) Lua::TempPosInfo()[i] = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
}

// Writes the native buffer into the table and leaves the table on the stack.
int PushBufferResult(lua_State* L) {
  if (!lua_checkstack(L, 2)) throw std::runtime_error("no stack room for the point buffer");
  PushBuffer(L);
  // Fills the existing table instead of making a new one, which is what lets a script that kept
  // the table see the new point.
  for (int i = 0; i < 3; ++i) {
    lua_pushnumber(L, Lua::TempPosInfo()[i]);
    lua_rawseti(L, -2, i + 1);
  }
  return 1;
}

float Float(CallContext& c, int index) { return static_cast<float>(c.Number(index)); }
engine::Transform* TransformArg(CallContext& c, int index) { return c.Object<engine::Transform>(index); }
engine::GameObject* ObjectArg(CallContext& c, int index) { return c.Object<engine::GameObject>(index); }

// A table of numbers from entry 1 on; reading stops at the first entry that is not a number.
std::vector<float> Floats(CallContext& c, int index) {
  c.Table(index);  // the usual bad-argument error for anything else
  lua_State* L = c.state();
  std::vector<float> values;
  for (int i = 1;; ++i) {
    // index has to be an absolute position, since a negative one would point elsewhere once values
    // are pushed. The raw read skips metamethods.
    lua_rawgeti(L, index, i);
    const bool number = lua_type(L, -1) == LUA_TNUMBER;
    if (number) values.push_back(static_cast<float>(lua_tonumber(L, -1)));
    lua_pop(L, 1);
    // The first gap ends the list: {1, 2, nil, 4} yields two floats, which SetTransformPosByArray
    // and TryHitRay then refuse as fewer than three.
    if (!number) break;
  }
  return values;
}

// Makes a new table on each call, so unlike the point buffer a script may keep it without it
// changing. C++ index 0 becomes entry 1.
int PushFloats(CallContext& c, const std::vector<float>& values) {
  lua_State* L = c.state();
  lua_createtable(L, static_cast<int>(values.size()), 0);
  for (std::size_t i = 0; i < values.size(); ++i) {
    lua_pushnumber(L, values[i]);
    lua_rawseti(L, -2, static_cast<int>(i) + 1);
  }
  return 1;
}

// The object setters and transform setters taking (target, x, y, z).
template <void (*Set)(engine::GameObject*, float, float, float)>
int ObjectXyz(CallContext& c) {
  Set(ObjectArg(c, 1), Float(c, 2), Float(c, 3), Float(c, 4));
  return 0;
}
// The setter is a template argument, so each one gets its own plain wrapper function to register.
// A setter fits only if its parameters match this list exactly.
template <void (*Set)(engine::Transform*, float, float, float)>
int TransformXyz(CallContext& c) {
  Set(TransformArg(c, 1), Float(c, 2), Float(c, 3), Float(c, 4));
  return 0;
}
// The angle is argument 2 and the axis arguments 3 to 5, the same order as in the native
// functions.
template <void (*Set)(engine::Transform*, float, float, float, float)>
int TransformAngleAxis(CallContext& c) {
  Set(TransformArg(c, 1), Float(c, 2), Float(c, 3), Float(c, 4), Float(c, 5));
  return 0;
}
template <void (*Set)(engine::Transform*, float)>
int TransformOne(CallContext& c) {
  Set(TransformArg(c, 1), Float(c, 2));
  return 0;
}

int ShakeTransformY(CallContext& c) {
  Lua::ShakeTransformY(TransformArg(c, 1), Float(c, 2), Float(c, 3));
  return 0;
}
// Arguments 2 to 4 are the old position and 5 to 7 the new one; swapping the groups would turn the
// object the opposite way.
int MakeGameObjectLook(CallContext& c) {
  Lua::MakeGameObjectLook(ObjectArg(c, 1), Float(c, 2), Float(c, 3), Float(c, 4), Float(c, 5), Float(c, 6),
                          Float(c, 7));
  return 0;
}
int SetTransformPosByArray(CallContext& c) {
  Lua::SetTransformPosByArray(TransformArg(c, 1), Floats(c, 2));
  return 0;
}
// Reads the table first, so a point the script has just written into TempPosInfo is the one used.
// Nothing is written back because the native call leaves the buffer unchanged.
int SetTransformToTempPos(CallContext& c) {
  ReadBufferTable(c.state());
  Lua::SetTransformToTempPos(TransformArg(c, 1));
  return 0;
}
int SetTransformToLocalTempPos(CallContext& c) {
  ReadBufferTable(c.state());
  Lua::SetTransformToLocalTempPos(TransformArg(c, 1));
  return 0;
}
// Returns its vector directly and does not touch the point buffer.
int LocalToWorldPosition(CallContext& c) {
  return engine::lua::PushVector(
      c, Lua::LocalToWorldPosition(TransformArg(c, 1), Float(c, 2), Float(c, 3), Float(c, 4)));
}
int GetTransformPosForward(CallContext& c) {
  return PushFloats(c, Lua::GetTransformPosForward(TransformArg(c, 1)));
}
// Reading before writing back preserves a script's changes; the other order would overwrite them
// with the native values. Entries come back rounded to float, so 0.1 may differ slightly from the
// number stored.
int TempPosInfo(CallContext& c) {
  ReadBufferTable(c.state());
  return PushBufferResult(c.state());
}
// Returns the shared table, so the direction it holds lasts only until the next call that writes
// the buffer.
int SetTransformForwardFromTo(CallContext& c) {
  ReadBufferTable(c.state());
  Lua::SetTransformForwardFromTo(TransformArg(c, 1), TransformArg(c, 2));
  return PushBufferResult(c.state());
}
// Returns the object hit, while the point travels through TempPosInfo. After a miss the table gets
// back the values it was read with, because the native buffer was not changed.
int TryHitForward(CallContext& c) {
  ReadBufferTable(c.state());
  engine::GameObject* hit = Lua::TryHitForward(TransformArg(c, 1), Float(c, 2), Float(c, 3));
  PushBufferResult(c.state());
  // The write-back is needed only for its effect on the shared table, so the pushed table is
  // dropped and the object becomes the single result.
  lua_pop(c.state(), 1);
  engine::lua::PushEngineObject(c.state(), hit);
  return 1;
}

// The transform is argument 3, after the screen point, which arrives as one vector.
int ScreenToLocalPosition(CallContext& c) {
  return engine::lua::PushVector(
      c, Lua::ScreenToLocalPosition(c.Object<engine::Camera>(1), engine::lua::VectorArg(c, 2),
                                    TransformArg(c, 3)));
}
// The four numbers follow the two cameras as arguments 3 to 6; the last one becomes z of the
// returned point.
int CameraPositionSwitch(CallContext& c) {
  ReadBufferTable(c.state());
  Lua::CameraPositionSwitch(c.Object<engine::Camera>(1), c.Object<engine::Camera>(2), Float(c, 3),
                            Float(c, 4), Float(c, 5), Float(c, 6));
  return PushBufferResult(c.state());
}
// Same buffer steps as TryHitForward, but the point to aim at comes as a table. Too short a table
// throws in the native call, before the write-back, so the script's table stays as it was.
int TryHitRay(CallContext& c) {
  ReadBufferTable(c.state());
  engine::GameObject* hit = Lua::TryHitRay(c.Object<engine::Camera>(1), Floats(c, 2), Float(c, 3));
  PushBufferResult(c.state());
  lua_pop(c.state(), 1);
  engine::lua::PushEngineObject(c.state(), hit);
  return 1;
}

}  // namespace

// The template wrappers take the native setter as their argument, so a name and its setter must be
// kept paired by hand: two setters of one shape would compile if swapped. TempPosInfo is joined as
// a property, so scripts read it without a call.
void AddLuaTransformFunctions(engine::lua::ClassBuilder<void>& lua) {
  lua.Method("SetGameObjectPosition", &ObjectXyz<&Lua::SetGameObjectPosition>)
      .Method("SetTransformPosition", &TransformXyz<&Lua::SetTransformPosition>)
      .Method("SetGameObjectLocalPosition", &ObjectXyz<&Lua::SetGameObjectLocalPosition>)
      .Method("SetTransformLocalPosition", &TransformXyz<&Lua::SetTransformLocalPosition>)
      .Method("SetGameObjectScale", &ObjectXyz<&Lua::SetGameObjectScale>)
      .Method("SetTransformScale", &TransformXyz<&Lua::SetTransformScale>)
      .Method("SetTransformRotatioAngleAxis", &TransformAngleAxis<&Lua::SetTransformRotatioAngleAxis>)
      .Method("SetTransformLocalRotatioAngleAxis",
              &TransformAngleAxis<&Lua::SetTransformLocalRotatioAngleAxis>)
      .Method("SetTransformEulerAngles", &TransformXyz<&Lua::SetTransformEulerAngles>)
      .Method("SetTransformLocalEulerAngles", &TransformXyz<&Lua::SetTransformLocalEulerAngles>)
      .Method("SetTransformLocalRotationX", &TransformOne<&Lua::SetTransformLocalRotationX>)
      .Method("SetTransformLocalRotationY", &TransformOne<&Lua::SetTransformLocalRotationY>)
      .Method("SetTransformLocalRotationZ", &TransformOne<&Lua::SetTransformLocalRotationZ>)
      .Method("SetTransformLookAt", &TransformXyz<&Lua::SetTransformLookAt>)
      .Method("RotateTransformRoundRight", &TransformOne<&Lua::RotateTransformRoundRight>)
      .Method("ShakeTransformY", &ShakeTransformY)
      .Method("MakeGameObjectLook", &MakeGameObjectLook)
      .Method("SetTransformPosByArray", &SetTransformPosByArray)
      .Method("SetTransformToTempPos", &SetTransformToTempPos)
      .Method("SetTransformToLocalTempPos", &SetTransformToLocalTempPos)
      .Method("LocalToWorldPosition", &LocalToWorldPosition)
      .Method("GetTransformPosForward", &GetTransformPosForward)
      .Method("SetTransformForwardFromTo", &SetTransformForwardFromTo)
      .Method("TryHitForward", &TryHitForward)
      .Method("ScreenToLocalPosition", &ScreenToLocalPosition)
      .Method("CameraPositionSwitch", &CameraPositionSwitch)
      .Method("TryHitRay", &TryHitRay)
      .StaticProperty("TempPosInfo", &TempPosInfo);
}
