// The monster classes as the wave scripts use them: spawning, dressing, steering, reading
// progress, recycling, and script errors for what cannot be done.
#include "towerdefense/td_monsters_lua.h"

#include <gtest/gtest.h>

#include "movement/mesh_frame_player_lua.h"
#include "platform/lua/bind_lists.h"
#include "platform/lua/engine_object.h"
#include "platform/lua/lua_client.h"
#include "platform/lua/lua_state.h"
#include "platform/render/material.h"
#include "support/log_capture.h"
#include "td_monster_fixture.h"

namespace {

using engine::lua::LuaClient;
using engine::lua::LuaValue;

// Runs scripts against the monster level in a main Lua state that has the engine's bindings and
// those of the four monster classes.
class MonsterLuaTest : public tdtest::MonsterTest {
 protected:
  MonsterLuaTest() {
    engine::lua::LuaState& s = LuaClient::CreateMainState();
    std::vector<engine::lua::RegisterFunction> list = engine::lua::EngineBindList();
    for (auto fn : {&RegisterMeshFramePlayer, &RegisterTDCacheManager, &RegisterTDMonsterMoveAgent,
                    &RegisterTDMonsterSpawner})
      list.push_back(fn);
    s.Register(list);
    s.OpenLibraries();
  }
  // Runs before ~MonsterTest, so the state and the objects its globals refer to, such as
  // `monster`, are let go before the spawner and the services are reset.
  ~MonsterLuaTest() override { LuaClient::DisposeMainState(); }
  // Gives the chunk's return values in order, or nullopt when the chunk failed; the tests check
  // for that before reading a value.
  std::optional<std::vector<LuaValue>> Run(const std::string& code) {
    return LuaClient::MainState()->DoString(code, "td_test");
  }
};

TEST_F(MonsterLuaTest, AWaveScriptSpawnsSteersAndRecyclesMonsters) {
  testsupport::LogCapture log;
  // Type 2 is the boss and start 2 is "enter_2" at (2, 0, 18). `monster` is a global on purpose,
  // since locals end with the chunk and the second script needs the mover again.
  auto r = Run(R"(
    local m = TDMonsterSpawner.Spawn(4, 720, 0.3, 2, 2)
    m.MoveSpeed = 5
    m.RotateSpeed = 360
    m.Radius = 0.4
    m.Priority = 10
    local va = TDMonsterSpawner.AddVAPlay(m.gameObject, "monster_va.prefab", 1.5)
    local player = TDMonsterSpawner.AddPlayer(TDMonsterSpawner.Spawn(4, 720, 0.3, 1, 1).gameObject,
                                              "monster_player.prefab", 1)
    m:StartMove()
    monster = m
    local poses = TDMonsterSpawner.StartPosesForLua()
    return m.LeftDistance, #poses, poses[4], poses[6], va.name, player ~= nil, m:IsInTransRange(va.transform, 0.1))");
  ASSERT_TRUE(r.has_value()) << testing::PrintToString(log.messages());
  ASSERT_EQ(r->size(), 7u);
  EXPECT_EQ((*r)[0], LuaValue(1000.0)) << "not stepped yet";
  // The start positions arrive as one flat list, x, y, z for each area: two areas give 6 numbers.
  // Lua counts from 1, so poses[4] is the second area's x, 2, and poses[6] its z, 18.
  EXPECT_EQ((*r)[1], LuaValue(6.0));
  EXPECT_EQ((*r)[2], LuaValue(2.0));
  EXPECT_EQ((*r)[3], LuaValue(18.0));
  EXPECT_EQ((*r)[4], LuaValue(std::string("monster_va.prefab")));
  EXPECT_EQ((*r)[5], LuaValue(true));
  EXPECT_EQ((*r)[6], LuaValue(true));
  ASSERT_EQ(spawner().handedOut().size(), 2u);
  // Handed-out movers are listed in spawn order, so the boss comes before the mover made for the
  // frame player.
  TDMonsterMoveAgent* boss = spawner().handedOut()[0].get();
  EXPECT_EQ(boss->_agent->avoidancePriority, 10);
  EXPECT_FLOAT_EQ(boss->_agent->radius, 0.4f);
  EXPECT_FLOAT_EQ(boss->_agent->speed, 5);

  driver.Step(30);
  // Progress is read before the mover goes back, because a return stops it. RecycleAgent takes
  // back the boss and ClearData the other mover, which makes the two idle ones counted below.
  r = Run(R"(
    local left, moved, x = monster.LeftDistance, monster.MovedDistance, monster.X
    TDMonsterSpawner.RecycleAgent(monster)
    TDMonsterSpawner.Instance:ClearData()
    return left, moved, x)");
  ASSERT_TRUE(r.has_value()) << testing::PrintToString(log.messages());
  // The walk is about 27 units, so a value under 30 also shows that the 1000 reported before the
  // first step has given way to a real distance.
  EXPECT_LT(*(*r)[0].As<double>(), 30);
  EXPECT_GT(*(*r)[1].As<double>(), 1);
  EXPECT_GT(*(*r)[2].As<double>(), 2.5) << "walked along the road";
  EXPECT_TRUE(spawner().handedOut().empty());
  EXPECT_EQ(pools->idleMoveAgents(), 2u);
}

TEST_F(MonsterLuaTest, WhatCannotBeDoneIsTheScriptsError) {
  struct Case {
    const char* code;
    // The third case has to stay last: ClearData takes the level away, and every later Spawn would
    // fail with "no level" instead of its own message.
    const char* message;
  } cases[] = {
      {"TDMonsterSpawner.Spawn(4, 720, 0.3, 5, 1)", "monster type 5"},
      {"TDMonsterSpawner.AddVAPlay(TDMonsterSpawner.Spawn(4, 720, 0.3, 1, 1).gameObject, 'nope.prefab', 1)",
       "no object template named nope.prefab"},
      {"TDMonsterSpawner.Instance:ClearData(); TDMonsterSpawner.Spawn(4, 720, 0.3, 1, 1)", "no level"},
  };
  for (const Case& c : cases) {
    // pcall turns the script error into ordinary results, so Run still has a value: false first,
    // then the error text, searched for the expected part.
    auto r = Run(std::string("local ok, e = pcall(function() ") + c.code + " end) return ok, tostring(e)");
    ASSERT_TRUE(r.has_value()) << c.code;
    EXPECT_EQ((*r)[0], LuaValue(false)) << c.code;
    EXPECT_NE((*r)[1].As<std::string>()->find(c.message), std::string::npos) << *(*r)[1].As<std::string>();
  }
}

TEST_F(MonsterLuaTest, ScriptsReadAndSetTheFlashMaterialAndChangeTheMap) {
  auto material = std::make_shared<engine::Material>(nullptr);
  material->set_name("mat_flash");
  pools->meshFlashMat = material;
  LuaClient::MainState()->SetGlobal("pools", engine::lua::ObjectValue(pools));
  // Leaves one idle visual behind, so the zero at the end shows that the script's MapChanged
  // emptied the pool.
  engine::GameObject* va = pools->GetVAPlayer("monster_va.prefab");
  pools->RecycleVAPlayer(va);
  // Assigning the property to itself exercises both the getter and the setter. The setter stores a
  // copy, so afterwards the name is the same but the pointer differs from `material`.
  auto r = Run(R"(
    local name = pools.meshFlashMat.name
    pools.meshFlashMat = pools.meshFlashMat
    TDCacheManager.MapChanged()
    return name)");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ((*r)[0], LuaValue(std::string("mat_flash")));
  ASSERT_TRUE(pools->meshFlashMat);
  EXPECT_NE(pools->meshFlashMat, material) << "the pools keep a copy of their own";
  EXPECT_EQ(pools->meshFlashMat->name(), "mat_flash");
  EXPECT_EQ(pools->idleVAPlayers("monster_va.prefab"), 0u);
}

}  // namespace
