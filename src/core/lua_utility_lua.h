#pragma once
// Script side of the static class "Lua" (called with '.'): DontDestroyOnLoad, IsNull, GetLua,
// AttachLua, SetLua, AttachCallBackLua, CreateGoFromRes, CreateGoFromRes2(name, position,
// rotation {x, y, z, w}), SetUISprite, PointScaleTexture, BilinearScaleTexture, AutoScaleCollider,
// RandomBool, RandomFloat, RandomInt, QuitGame, SupportEmoji, SetArabic, SetArabic2, SetBigMap_Default,
// SetBigMap_Wild(size), SetBigMap_Expe(size), SwitchWorldStage(stage), SwitchStageMaterial,
// ActivePhysicsAutoSimulation, Vibrate; DirectoryCreate (a table with FullName, Name, Exists),
// DirectoryExists, WriteBytesToFile, AppendFile, ClearFile, GetSHA256Hash, LoadConfig, GetCPU,
// GetMaxCpuFreq and GetAndroidDeviceLevel; the cameras, lights and renderers of
// lua_utility_render_lua.h. Module functions take the module path first, then the object.
//
// The transforms and ray tests (lua_utility_transforms_lua.cpp) join the same class: setters and
// queries with plain numbers, arrays as tables from entry 1, and the shared point buffer as the
// read-only property TempPosInfo.
#include "platform/lua/lua_class.h"

void RegisterLua(engine::lua::ClassRegistry& registry);
void AddLuaTransformFunctions(engine::lua::ClassBuilder<void>& lua);
