/*
 * Makes the static functions of the C++ class Lua callable from scripts under the same names. Each
 * wrapper reads its arguments by position, counted from 1, calls its C++ counterpart and pushes
 * the answer; the int it returns is the number of results the script receives. The wrappers keep
 * no state and catch nothing, so an exception from an argument helper or from the C++ function
 * passes straight through them. RegisterLua ties the wrappers to their script names and lets two
 * helpers add the transform and render functions to the same class.
 */
#include "core/lua_utility_lua.h"

#include <filesystem>
#include <lua.hpp>
#include <stdexcept>

#include "core/lua_utility.h"
#include "core/lua_utility_render_lua.h"
#include "core/truncate_to_int.h"
#include "platform/lua/engine_object.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/game_object.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_sprite.h"

namespace {

using engine::lua::CallContext;

// Turns an invalid table, such as GetLua's answer for an object without a host, into an empty
// value, so the script can test for it instead of receiving a handle that refers to no table.
int PushTable(CallContext& c, const engine::lua::LuaTable& table) {
  if (!table.Valid()) return c.Push(engine::lua::LuaValue());
  return c.Push(table);
}

// Script numbers may have a fraction or lie outside the 32-bit range, where a plain C++ cast would
// be undefined; whole-number arguments therefore go through this helper.
std::int32_t Int(CallContext& c, int index) { return TorvikHot::TruncateToInt32(c.Number(index)); }
// Narrowing to float loses digits: 16777217 arrives as 16777216.
float Float(CallContext& c, int index) { return static_cast<float>(c.Number(index)); }

engine::Vector3 VectorArgument(CallContext& c, int index) {
  engine::lua::LuaValue value = c.Value(index);
  // As gives null when the value holds another type. The scripts' Vector3 and the engine's are
  // separate types, hence the copy field by field.
  if (const auto* v = value.As<engine::lua::Vector3>()) return {v->x, v->y, v->z};
  throw std::invalid_argument("bad argument #" + std::to_string(index) + " (a Vector3 expected)");
}

// A rotation is a table with the fields x, y, z and w.
engine::Quaternion RotationArgument(CallContext& c, int index) {
  engine::lua::LuaTable table = c.Table(index);
  // All four fields must be numbers; a missing one throws instead of counting as 0. No rotation is
  // therefore written in full as {x=0, y=0, z=0, w=1}.
  auto field = [&](const char* key) {
    const engine::lua::LuaValue value = table.Get(key);
    const auto* n = value.As<double>();
    if (n == nullptr)
      throw std::invalid_argument("bad argument #" + std::to_string(index) + " (a rotation expected)");
    return static_cast<float>(*n);
  };
  return {field("x"), field("y"), field("z"), field("w")};
}

int DontDestroyOnLoad(CallContext& c) {
  // The C++ function accepts the base type engine::Object, so the value is converted generally
  // rather than read as one particular class.
  Lua::DontDestroyOnLoad(engine::lua::ToEngineObject(c.Value(1)));
  return 0;
}
// The value is passed on unconverted, because IsNull must also judge nil, plain tables and other
// values that are no engine object.
int IsNull(CallContext& c) { return c.Push(Lua::IsNull(c.Value(1))); }
int GetLua(CallContext& c) { return PushTable(c, Lua::GetLua(c.Object<engine::GameObject>(1))); }
int AttachLua(CallContext& c) {
  // The module path comes first and the object second, here and in SetLua and AttachCallBackLua.
  return PushTable(c, Lua::AttachLua(c.String(1), c.Object<engine::GameObject>(2)));
}
int SetLua(CallContext& c) { return PushTable(c, Lua::SetLua(c.String(1), c.Object<engine::GameObject>(2))); }
int AttachCallBackLua(CallContext& c) {
  return PushTable(c, Lua::AttachCallBackLua(c.String(1), c.Object<engine::GameObject>(2)));
}
int CreateGoFromRes(CallContext& c) {
  // Engine objects reach the script through PushEngineObject, which leaves one value on the stack,
  // hence the literal 1 below.
  engine::lua::PushEngineObject(c.state(), Lua::CreateGoFromRes(c.String(1)));
  return 1;
}
int CreateGoFromRes2(CallContext& c) {
  // All three arguments are read before the object is created, so a bad position or rotation
  // leaves no stray instance in the scene. C++ does not fix the order in which they are read, so
  // with several bad ones the error may name any of them.
  engine::GameObject* made = Lua::CreateGoFromRes2(c.String(1), VectorArgument(c, 2), RotationArgument(c, 3));
  engine::lua::PushEngineObject(c.state(), made);
  return 1;
}
int SetUISprite(CallContext& c) {
  Lua::SetUISprite(c.Object<engine::UISprite>(1), c.String(2));
  return 0;
}
int PointScaleTexture(CallContext& c) {
  Lua::PointScaleTexture(c.Object<engine::Texture2D>(1), Int(c, 2), Int(c, 3));
  return 0;
}
int BilinearScaleTexture(CallContext& c) {
  Lua::BilinearScaleTexture(c.Object<engine::Texture2D>(1), Int(c, 2), Int(c, 3));
  return 0;
}
int AutoScaleCollider(CallContext& c) {
  Lua::AutoScaleCollider(c.Object<engine::BoxCollider>(1));
  return 0;
}
int RandomBool(CallContext& c) { return c.Push(Lua::RandomBool(Float(c, 1))); }
int RandomFloat(CallContext& c) { return c.Push(Lua::RandomFloat(Float(c, 1), Float(c, 2))); }
// Both bounds lose their fraction before the draw: (1.9, 4.2) becomes [1, 4), giving 1, 2 or 3.
int RandomInt(CallContext& c) { return c.Push(Lua::RandomInt(Int(c, 1), Int(c, 2))); }
int QuitGame(CallContext&) {
  Lua::QuitGame();
  return 0;
}
int SupportEmoji(CallContext& c) {
  Lua::SupportEmoji(c.Object<engine::UILabel>(1));
  return 0;
}
int SetArabic(CallContext& c) {
  Lua::SetArabic(c.Bool(1));
  return 0;
}
int SetArabic2(CallContext& c) {
  Lua::SetArabic2(c.Object<engine::UILabel>(1), c.Bool(2));
  return 0;
}
int ActivePhysicsAutoSimulation(CallContext& c) {
  Lua::ActivePhysicsAutoSimulation(c.Bool(1));
  return 0;
}
int Vibrate(CallContext&) {
  Lua::Vibrate();
  return 0;
}

// The folder as the scripts see a directory object: its full path, its own name, that it exists.
int DirectoryCreate(CallContext& c) {
  // Runs before the stack is touched; if it throws, no half-filled table is left there.
  const std::string folder = Lua::DirectoryCreate(c.String(1));
  lua_State* L = c.state();
  lua_newtable(L);
  lua_pushstring(L, folder.c_str());
  // With the value on top, the table sits at -2. lua_setfield pops the value, so the table is on
  // top again for the next field and at the end is the single result.
  lua_setfield(L, -2, "FullName");
  // For a folder ending in "files/cache" this gives "cache". The temporary string lives until the
  // call ends, and Lua keeps its own copy.
  lua_pushstring(L, std::filesystem::path(folder).filename().string().c_str());
  lua_setfield(L, -2, "Name");
  // True without a test, since DirectoryCreate throws when there is no folder. The table is a
  // snapshot: Exists stays true if the folder is removed later.
  lua_pushboolean(L, 1);
  lua_setfield(L, -2, "Exists");
  return 1;
}
int DirectoryExists(CallContext& c) { return c.Push(Lua::DirectoryExists(c.String(1))); }
int WriteBytesToFile(CallContext& c) {
  return c.Push(Lua::WriteBytesToFile(c.String(1), c.Object<engine::Texture2D>(2)));
}
int AppendFile(CallContext& c) {
  Lua::AppendFile(c.String(1), c.String(2));
  return 0;
}
int ClearFile(CallContext& c) {
  Lua::ClearFile(c.String(1));
  return 0;
}
int GetSHA256Hash(CallContext& c) { return c.Push(Lua::GetSHA256Hash(c.String(1))); }
int LoadConfig(CallContext&) {
  Lua::LoadConfig();
  return 0;
}
int SetBigMap_Default(CallContext&) {
  Lua::SetBigMap_Default();
  return 0;
}
int SetBigMap_Wild(CallContext& c) {
  Lua::SetBigMap_Wild(Int(c, 1));
  return 0;
}
int SetBigMap_Expe(CallContext& c) {
  Lua::SetBigMap_Expe(Int(c, 1));
  return 0;
}
int SwitchWorldStage(CallContext& c) {
  Lua::SwitchWorldStage(Int(c, 1));
  return 0;
}
int SwitchStageMaterial(CallContext&) {
  Lua::SwitchStageMaterial();
  return 0;
}
int GetCPU(CallContext& c) { return c.Push(Lua::GetCPU()); }
// A double holds every 32-bit integer exactly, so the cast loses nothing.
int GetMaxCpuFreq(CallContext& c) { return c.Push(static_cast<double>(Lua::GetMaxCpuFreq())); }
int GetAndroidDeviceLevel(CallContext& c) {
  return c.Push(static_cast<double>(Lua::GetAndroidDeviceLevel()));
}

}  // namespace

void RegisterLua(engine::lua::ClassRegistry& registry) {
  // Every function below goes onto this one class object, so scripts find them all under "Lua"
  // whichever source they come from.
  auto lua = registry.StaticClass("Lua");
  AddLuaTransformFunctions(lua);
  // The unqualified names are the wrappers above, not the members of the C++ class. A new function
  // needs both its wrapper and a line in this chain; without the line scripts cannot reach it, and
  // the string is the name they call.
  lua.Method("DontDestroyOnLoad", &DontDestroyOnLoad)
      .Method("IsNull", &IsNull)
      .Method("GetLua", &GetLua)
      .Method("AttachLua", &AttachLua)
      .Method("SetLua", &SetLua)
      .Method("AttachCallBackLua", &AttachCallBackLua)
      .Method("CreateGoFromRes", &CreateGoFromRes)
      .Method("CreateGoFromRes2", &CreateGoFromRes2)
      .Method("SetUISprite", &SetUISprite)
      .Method("PointScaleTexture", &PointScaleTexture)
      .Method("BilinearScaleTexture", &BilinearScaleTexture)
      .Method("AutoScaleCollider", &AutoScaleCollider)
      .Method("RandomBool", &RandomBool)
      .Method("RandomFloat", &RandomFloat)
      .Method("RandomInt", &RandomInt)
      .Method("QuitGame", &QuitGame)
      .Method("SupportEmoji", &SupportEmoji)
      .Method("SetArabic", &SetArabic)
      .Method("SetArabic2", &SetArabic2)
      .Method("SetBigMap_Default", &SetBigMap_Default)
      .Method("SetBigMap_Wild", &SetBigMap_Wild)
      .Method("SetBigMap_Expe", &SetBigMap_Expe)
      .Method("SwitchWorldStage", &SwitchWorldStage)
      .Method("SwitchStageMaterial", &SwitchStageMaterial)
      .Method("ActivePhysicsAutoSimulation", &ActivePhysicsAutoSimulation)
      .Method("Vibrate", &Vibrate)
      .Method("DirectoryCreate", &DirectoryCreate)
      .Method("DirectoryExists", &DirectoryExists)
      .Method("WriteBytesToFile", &WriteBytesToFile)
      .Method("AppendFile", &AppendFile)
      .Method("ClearFile", &ClearFile)
      .Method("GetSHA256Hash", &GetSHA256Hash)
      .Method("LoadConfig", &LoadConfig)
      .Method("GetCPU", &GetCPU)
      .Method("GetMaxCpuFreq", &GetMaxCpuFreq)
      .Method("GetAndroidDeviceLevel", &GetAndroidDeviceLevel);
  AddLuaRenderFunctions(lua);
}
