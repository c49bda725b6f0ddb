#pragma once
// Script side of the city paths: CityPathManager.GetTotalTime(pathIndex, speed) and
// CityPathManager.SetGameObject(transform, y, pathIndex, speed, timePassed, isMesh), both
// static; and the inert TorvikJobs.Path.PathManager (AVAILABLE, Init, NeedCalculate, Schedule,
// GetPosAngleByRate(id, rate, x, z, angle, isBlack) -> x, z, angle, isBlack, success).
#include "platform/lua/lua_class.h"

void RegisterCityPathManager(engine::lua::ClassRegistry& registry);
void RegisterPathManager(engine::lua::ClassRegistry& registry);
