/*
 * Lets Lua scripts call TerrainUtils and read or change its settings. A wrapper takes its
 * arguments from the call context by position, counted from 1, converts them with the small
 * helpers at the top, calls the C++ function and returns how many results it pushed.
 * RegisterTerrainUtils ties the wrappers to the names scripts use. The setters write the same
 * statics that the C++ side reads, so a script's change takes effect at the next read.
 */
#include "worldmap/terrain_utils_lua.h"

#include <cmath>
#include <cstdint>
#include <lua.hpp>
#include <stdexcept>
#include <string>

#include "core/truncate_to_int.h"
#include "platform/lua/engine_object.h"
#include "platform/render/mesh.h"
#include "platform/scene/transform.h"
#include "platform/ui/ui_grid.h"
#include "worldmap/terrain_utils.h"

namespace {

using engine::lua::CallContext;
using engine::lua::LuaValue;

float Float(CallContext& c, int index) { return static_cast<float>(c.Number(index)); }
// Drops the fraction toward zero and saturates, so 3.7 becomes 3 and a huge number stays within
// the int range.
std::int32_t Int(CallContext& c, int index) { return TorvikHot::TruncateToInt32(c.Number(index)); }
std::uint32_t UInt(CallContext& c, int index) {
  const double v = c.Number(index);
  // Written as a negated test so that NaN is refused too; casting NaN, -1 or 4294967296 would be
  // undefined. A fraction is dropped: 2.9 becomes 2.
  if (!(v >= 0 && v <= 4294967295.0))
    throw std::invalid_argument("bad argument #" + std::to_string(index) +
                                " (an unsigned 32-bit number expected)");
  return static_cast<std::uint32_t>(v);
}
bool Whole(CallContext& c, int index) {
  const double v = c.Number(index);
  // Infinity equals its own floor, so it needs the separate finite test.
  return std::isfinite(v) && v == std::floor(v);
}

// Builds a fresh table on each call, so a script that edits it leaves the C++ array alone, and the
// scratch array of GetSlopeIndexByDir can be refilled without changing a table already handed out.
template <std::size_t N>
int PushNumbers(CallContext& c, const std::array<std::uint32_t, N>& values) {
  lua_State* L = c.state();
  if (!lua_checkstack(L, 2)) throw std::runtime_error("no stack room for the array");
  lua_createtable(L, static_cast<int>(N), 0);
  for (std::size_t i = 0; i < N; ++i) {
    lua_pushnumber(L, static_cast<lua_Number>(values[i]));
    // Lua arrays start at 1. lua_rawseti pops the number, which puts the table back on top for the
    // next round.
    lua_rawseti(L, -2, static_cast<int>(i + 1));
  }
  return 1;
}

int CalY(CallContext& c) { return c.Push(TerrainUtils::CalY(Float(c, 1), Float(c, 2))); }
int IsGridInAllRange(CallContext& c) {
  return c.Push(TerrainUtils::IsGridInAllRange(Float(c, 1), Float(c, 2), Int(c, 3)));
}
// Row by row with the current MapColSize: at 1200, cell (5, 2) gives 5 + 2 * 1200 = 2405.
int GridXZToIndex(CallContext& c) { return c.Push(TerrainUtils::GridXZToIndex(Int(c, 1), Int(c, 2))); }
int GridToWorldPosition(CallContext& c) {
  const engine::Vector3 p = TerrainUtils::GridToWorldPosition(Float(c, 1), Float(c, 2), Float(c, 3));
  return c.Push(LuaValue(engine::lua::Vector3{p.x, p.y, p.z}));
}
int GetUVOffset(CallContext& c) {
  std::int32_t u = 0, v = 0;
  TerrainUtils::GetUVOffset(Float(c, 1), Float(c, 2), u, v);
  c.Push(u);
  return 1 + c.Push(v);
}
int GetGroundPerlinData(CallContext& c) {
  return c.Push(TerrainUtils::GetGroundPerlinData(Float(c, 1), Float(c, 2)));
}
int GetGroundAlpha(CallContext& c) { return c.Push(TerrainUtils::GetGroundAlpha(Float(c, 1), Float(c, 2))); }
int GetGroundIndex(CallContext& c) { return c.Push(TerrainUtils::GetGroundIndex(Float(c, 1), Float(c, 2))); }
int GetGroundColor(CallContext& c) {
  const engine::Color k = TerrainUtils::GetGroundColor(Float(c, 1), Float(c, 2));
  return c.Push(LuaValue(engine::lua::Color{k.r, k.g, k.b, k.a}));
}
// (alpha, valid0, valid1) or (x, z, valid0, valid1); the flags come back updated.
int ValidGroundIndex(CallContext& c) {
  // The argument count picks the form: four or more mean a point, so the flags start at argument 3
  // instead of 2.
  const bool byPoint = c.ArgCount() >= 4;
  const int first = byPoint ? 3 : 2;
  // The incoming flags are read first because the C++ call can only raise them: alpha -0.4 with
  // false, true returns true, true.
  bool valid0 = c.Bool(first), valid1 = c.Bool(first + 1);
  if (byPoint) {
    TerrainUtils::ValidGroundIndex(Float(c, 1), Float(c, 2), valid0, valid1);
  } else {
    TerrainUtils::ValidGroundIndex(Float(c, 1), valid0, valid1);
  }
  c.Push(valid0);
  return 1 + c.Push(valid1);
}
int GetSlopeRotation(CallContext& c) { return c.Push(TerrainUtils::GetSlopeRotation(UInt(c, 1))); }
int GetSlopeHighAutoData(CallContext& c) {
  return c.Push(static_cast<std::int64_t>(TerrainUtils::GetSlopeHighAutoData(UInt(c, 1))));
}
int GetSlopeIndexByDir(CallContext& c) {
  return PushNumbers(c, TerrainUtils::GetSlopeIndexByDir(UInt(c, 1)));
}
// A new flat square of the given side, owned by the script that asked for it.
int CreateSquareMesh(CallContext& c) {
  engine::lua::PushOwnedEngineObject(c.state(), TerrainUtils::CreateSquareMesh(Float(c, 1)));
  return 1;
}
int AddToParent(CallContext& c) {
  TerrainUtils::AddToParent(c.Object<engine::Transform>(1), c.Object<engine::Transform>(2));
  return 0;
}
int RemoveGridChildren(CallContext& c) {
  TerrainUtils::RemoveGridChildren(c.Object<engine::UIGrid>(1));
  return 0;
}
int RandomBool(CallContext& c) {
  return c.Push(c.ArgCount() >= 1 ? TerrainUtils::RandomBool(Float(c, 1)) : TerrainUtils::RandomBool());
}
int Random(CallContext& c) {
  if (c.ArgCount() >= 2) {
    // Numbers arrive as doubles, so two whole values select the integer draw: at a draw of 0.5,
    // (1, 5) gives 3 and (1, 5.5) gives 3.25.
    if (Whole(c, 1) && Whole(c, 2)) return c.Push(TerrainUtils::Random(Int(c, 1), Int(c, 2)));
    return c.Push(TerrainUtils::Random(Float(c, 1), Float(c, 2)));
  }
  // A whole single argument also means an integer: Random(1) returns 0, and a fractional result
  // needs a limit such as 1.5.
  if (Whole(c, 1)) return c.Push(TerrainUtils::Random(Int(c, 1)));
  return c.Push(TerrainUtils::Random(Float(c, 1)));
}

// Constants: getters, and setters for the six that scripts may change.
int AutoMaxData(CallContext& c) { return c.Push(static_cast<std::int64_t>(TerrainUtils::AutoMaxData)); }
int AutoDataArray(CallContext& c) { return PushNumbers(c, TerrainUtils::AutoDataArray); }
int DefaultUVs(CallContext& c) {
  lua_State* L = c.state();
  lua_createtable(L, 4, 0);
  for (int i = 0; i < 4; ++i) {
    const engine::Vector2 uv = TerrainUtils::DefaultUVs[static_cast<std::size_t>(i)];
    c.Push(LuaValue(engine::lua::Vector2{uv.x, uv.y}));
    lua_rawseti(L, -2, i + 1);
  }
  return 1;
}
int ColorNoiseScale(CallContext& c) { return c.Push(TerrainUtils::ColorNoiseScale); }
int NoiseScale2(CallContext& c) { return c.Push(TerrainUtils::NoiseScale2); }
int UvScale(CallContext& c) { return c.Push(TerrainUtils::UvScale); }
int Fading(CallContext& c) { return c.Push(TerrainUtils::Fading); }
int ControlScale(CallContext& c) { return c.Push(TerrainUtils::ControlScale); }
int HighLowOffset(CallContext& c) { return c.Push(TerrainUtils::HighLowOffset); }
int HightSlopeHeight(CallContext& c) { return c.Push(TerrainUtils::HightSlopeHeight); }
int LowSlopeHeight(CallContext& c) { return c.Push(TerrainUtils::LowSlopeHeight); }
int MapRowSize(CallContext& c) { return c.Push(TerrainUtils::MapRowSize); }
int SetMapRowSize(CallContext& c) {
  // Moves the z limit of IsGridInAllRange, and with it the area where CalY looks up a cell.
  TerrainUtils::MapRowSize = Int(c, 1);
  return 0;
}
int MapColSize(CallContext& c) { return c.Push(TerrainUtils::MapColSize); }
int SetMapColSize(CallContext& c) {
  // Also the row stride of GridXZToIndex, so indices computed before the change no longer match:
  // cell (0, 1) is 1200 at width 1200 and 100 at width 100.
  TerrainUtils::MapColSize = Int(c, 1);
  return 0;
}
int RecycleCapacityFactor(CallContext& c) { return c.Push(TerrainUtils::RecycleCapacityFactor); }
int SetRecycleCapacityFactor(CallContext& c) {
  TerrainUtils::RecycleCapacityFactor = Float(c, 1);
  return 0;
}
int RecycleFrequency(CallContext& c) { return c.Push(TerrainUtils::RecycleFrequency); }
int SetRecycleFrequency(CallContext& c) {
  TerrainUtils::RecycleFrequency = Int(c, 1);
  return 0;
}
int PerlinOffsetX(CallContext& c) { return c.Push(TerrainUtils::PerlinOffsetX); }
int SetPerlinOffsetX(CallContext& c) {
  // Shifts the noise that chooses the ground layers, before ColorNoiseScale is applied: 40 moves
  // it by 40 * 0.025 = 1 noise unit. Heights from CalY don't use it.
  TerrainUtils::PerlinOffsetX = Float(c, 1);
  return 0;
}
int PerlinOffsetZ(CallContext& c) { return c.Push(TerrainUtils::PerlinOffsetZ); }
int SetPerlinOffsetZ(CallContext& c) {
  // X and Z are set separately, so a ground alpha read between the two calls mixes a new offset
  // with an old one.
  TerrainUtils::PerlinOffsetZ = Float(c, 1);
  return 0;
}

}  // namespace

// Scripts find the functions by these strings, so a changed string breaks callers without a
// compile error. A second function gives a property its setter, which reads the new value as
// argument 1. SeedRandom is not registered, so scripts draw from the shared generator but can't
// restart it through this class.
void RegisterTerrainUtils(engine::lua::ClassRegistry& registry) {
  registry.StaticClass("TerrainUtils")
      .Method("CalY", &CalY)
      .Method("IsGridInAllRange", &IsGridInAllRange)
      .Method("GridXZToIndex", &GridXZToIndex)
      .Method("GridToWorldPosition", &GridToWorldPosition)
      .Method("GetUVOffset", &GetUVOffset)
      .Method("GetGroundPerlinData", &GetGroundPerlinData)
      .Method("GetGroundAlpha", &GetGroundAlpha)
      .Method("GetGroundIndex", &GetGroundIndex)
      .Method("GetGroundColor", &GetGroundColor)
      .Method("ValidGroundIndex", &ValidGroundIndex)
      .Method("GetSlopeRotation", &GetSlopeRotation)
      .Method("GetSlopeHighAutoData", &GetSlopeHighAutoData)
      .Method("GetSlopeIndexByDir", &GetSlopeIndexByDir)
      .Method("CreateSquareMesh", &CreateSquareMesh)
      .Method("AddToParent", &AddToParent)
      .Method("RemoveGridChildren", &RemoveGridChildren)
      .Method("RandomBool", &RandomBool)
      .Method("Random", &Random)
      .StaticProperty("AutoMaxData", &AutoMaxData)
      .StaticProperty("AutoDataArray", &AutoDataArray)
      .StaticProperty("DefaultUVs", &DefaultUVs)
      .StaticProperty("ColorNoiseScale", &ColorNoiseScale)
      .StaticProperty("NoiseScale2", &NoiseScale2)
      .StaticProperty("UvScale", &UvScale)
      .StaticProperty("Fading", &Fading)
      .StaticProperty("ControlScale", &ControlScale)
      .StaticProperty("MapRowSize", &MapRowSize, &SetMapRowSize)
      .StaticProperty("MapColSize", &MapColSize, &SetMapColSize)
      .StaticProperty("RecycleCapacityFactor", &RecycleCapacityFactor, &SetRecycleCapacityFactor)
      .StaticProperty("RecycleFrequency", &RecycleFrequency, &SetRecycleFrequency)
      .StaticProperty("HighLowOffset", &HighLowOffset)
      .StaticProperty("PerlinOffsetX", &PerlinOffsetX, &SetPerlinOffsetX)
      .StaticProperty("PerlinOffsetZ", &PerlinOffsetZ, &SetPerlinOffsetZ)
      .StaticProperty("HightSlopeHeight", &HightSlopeHeight)
      .StaticProperty("LowSlopeHeight", &LowSlopeHeight);
}
