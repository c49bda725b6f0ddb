#pragma once
// Script sides of the baked-animation players:
//   MeshFramePlayer: Play(name [, randomStart]), SetLoop, SetSpeed, GetSpeed, Stop, Pause, Resume,
//     SetMatIndex, SetActive, RegisterCallback(name, process, function),
//     UnRegisterCallback(name, function).
//   MeshFramePlayerManager: LimitFrameRate, FrameRate (static, read and write).
#include "platform/lua/lua_class.h"

void RegisterMeshFramePlayer(engine::lua::ClassRegistry& registry);
void RegisterMeshFramePlayerManager(engine::lua::ClassRegistry& registry);
