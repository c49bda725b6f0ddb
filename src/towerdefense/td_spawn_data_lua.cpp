/*
 * Offers the three levels of the wave table to scripts for reading: a script gets the table with
 * FromAsset, then a level, then a spawn entry, each by GetData. GetData counts from 0, as in C++,
 * whereas the number list from Data counts from 1. Nothing here writes to the tables.
 */
#include "towerdefense/td_spawn_data_lua.h"

#include <lua.hpp>
#include <stdexcept>

#include "platform/assets/asset.h"
#include "platform/lua/engine_object.h"
#include "towerdefense/td_spawn_data.h"

namespace {

using engine::lua::CallContext;

int Index(CallContext& c, int at) { return static_cast<int>(c.Integer(at)); }

// A data asset the script loaded through the asset pipeline, as its wave table (nil when the
// asset holds none; the reason is logged).
int FromAsset(CallContext& c) {
  // Called without an object, so the asset is in slot 1. Something that is not an asset becomes
  // null in the cast, and the table's own loader logs it.
  return c.PushOwned(TDSpawnDatas::FromAsset(dynamic_cast<engine::Asset*>(c.Object<engine::Object>(1))));
}
int TablesCount(CallContext& c) { return c.Push(c.Self<TDSpawnDatas>().Count()); }
// An index outside the list throws from GetData before anything is pushed.
int TablesGetData(CallContext& c) { return c.PushOwned(c.Self<TDSpawnDatas>().GetData(Index(c, 2))); }

int LevelLevel(CallContext& c) { return c.Push(c.Self<TDLevelSpawnData>().Level()); }
int LevelCount(CallContext& c) { return c.Push(c.Self<TDLevelSpawnData>().Count()); }
int LevelGetData(CallContext& c) { return c.PushOwned(c.Self<TDLevelSpawnData>().GetData(Index(c, 2))); }

int Wave(CallContext& c) { return c.Push(c.Self<TDSpawnData>().Wave()); }
int Time(CallContext& c) { return c.Push(static_cast<double>(c.Self<TDSpawnData>().Time())); }
// The values as a number list, 1-based as scripts index it.
int Data(CallContext& c) {
  const std::vector<int>& values = c.Self<TDSpawnData>().Data();
  lua_State* L = c.state();
  // Two slots are enough for any length: one for the result table and one for the value being
  // stored.
  if (!lua_checkstack(L, 2)) throw std::runtime_error("no stack room for the spawn values");
  // A new table is built on every read. A script that edits it does not change the entry, and one
  // that loops over it does better to keep it in a local.
  lua_createtable(L, static_cast<int>(values.size()), 0);
  for (std::size_t i = 0; i < values.size(); ++i) {
    lua_pushinteger(L, values[i]);
    // The value is on top, so the table is at -2, and storing pops the value. The values 7 and 3
    // end up at [1] and [2].
    lua_rawseti(L, -2, static_cast<int>(i + 1));
  }
  return 1;
}

}  // namespace

void RegisterTDSpawnDatas(engine::lua::ClassRegistry& registry) {
  registry.Class<TDSpawnDatas>("TDSpawnDatas")
      .Method("FromAsset", &FromAsset)
      .Property("Count", &TablesCount)
      .Method("GetData", &TablesGetData);
}

void RegisterTDLevelSpawnData(engine::lua::ClassRegistry& registry) {
  registry.Class<TDLevelSpawnData>("TDLevelSpawnData")
      .Property("Level", &LevelLevel)
      .Property("Count", &LevelCount)
      .Method("GetData", &LevelGetData);
}

void RegisterTDSpawnData(engine::lua::ClassRegistry& registry) {
  registry.Class<TDSpawnData>("TDSpawnData")
      .Property("Wave", &Wave)
      .Property("Time", &Time)
      .Property("Data", &Data);
}
