/*
 * Lets Lua scripts call the static entries of CityPathManager and of the march path jobs. A
 * wrapper reads its arguments by position, calls the C++ function and returns how many results it
 * left on the Lua stack. The two Register functions at the end bind the wrappers to the names
 * scripts use, so they have to run before a script looks those names up.
 */
#include "movement/city_paths_lua.h"

#include "core/callbacks_lua.h"
#include "movement/city_paths.h"
#include "movement/lua_arrays.h"
#include "platform/lua/engine_object.h"

namespace {

using engine::lua::CallContext;
using movement::Float;
using movement::Int;

int GetTotalTime(CallContext& c) { return c.Push(CityPathManager::GetTotalTime(Int(c, 1), Float(c, 2))); }

int SetGameObject(CallContext& c) {
  return c.Push(CityPathManager::SetGameObject(c.Object<engine::Transform>(1), Float(c, 2), Int(c, 3),
                                               Float(c, 4), Float(c, 5), c.Bool(6)));
}

int Available(CallContext& c) { return c.Push(TorvikJobs::Path::PathManager::AVAILABLE); }

int Init(CallContext& c) {
  // Three arguments are read from the script; the finish callback is passed empty, so a fourth
  // script argument has no effect.
  TorvikJobs::Path::PathManager::Init(movement::IntList(c, 1), Float(c, 2), Float(c, 3), {});
  return 0;
}

int NeedCalculate(CallContext& c) {
  return c.Push(TorvikJobs::Path::PathManager::NeedCalculate(c.Integer(1)));
}

int Schedule(CallContext& c) {
  TorvikJobs::Path::PathManager::Schedule(c.Integer(1), movement::IntList(c, 2), movement::IntList(c, 3),
                                          c.Bool(4), c.Bool(5));
  return 0;
}

int GetPosAngleByRate(CallContext& c) {
  // The script's x, z, angle and isBlack serve as starting values, with nil read as 0 or false.
  // Whatever the call leaves unwritten goes back to the script as it came in, and success stays
  // false unless the call sets it.
  float x = c.IsNil(3) ? 0 : Float(c, 3), z = c.IsNil(4) ? 0 : Float(c, 4),
        angle = c.IsNil(5) ? 0 : Float(c, 5);
  bool isBlack = !c.IsNil(6) && c.Bool(6), success = false;
  TorvikJobs::Path::PathManager::GetPosAngleByRate(c.Integer(1), Float(c, 2), x, z, angle, isBlack, success);
  c.Push(x);
  c.Push(z);
  c.Push(angle);
  c.Push(isBlack);
  c.Push(success);
  // Must equal the number of pushes above, whose order is the order in which the script receives
  // the results.
  return 5;
}

}  // namespace

void RegisterCityPathManager(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<CityPathManager>(registry, "CityPathManager")
      .Base<engine::MonoBehaviour>()
      .Method("GetTotalTime", &GetTotalTime)
      .Method("SetGameObject", &SetGameObject);
}

void RegisterPathManager(engine::lua::ClassRegistry& registry) {
  registry.StaticClass("TorvikJobs.Path.PathManager")
      .StaticProperty("AVAILABLE", &Available)
      .Method("Init", &Init)
      .Method("NeedCalculate", &NeedCalculate)
      .Method("Schedule", &Schedule)
      .Method("GetPosAngleByRate", &GetPosAngleByRate);
}
