// The mesh player's material list and model as scripts read and replace them, in a real script
// state with the engine classes.
#include "movement/mesh_frame_player_lua.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "movement/mesh_frame_player.h"
#include "movement/mesh_frame_player_manager.h"
#include "platform/lua/bind_lists.h"
#include "platform/lua/lua_client.h"
#include "platform/lua/lua_state.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"

namespace {

using engine::lua::LuaClient;
using engine::lua::LuaValue;

// The frames are empty meshes, but each is a separate object, so the tests can recognise one by
// its pointer. The animation must be called "run", the name the script plays.
std::shared_ptr<MeshAnimationFrameResource> Model(const std::string& name, int frames) {
  auto model = std::make_shared<MeshAnimationFrameResource>(name + ".asset");
  model->_modelName = name;
  auto run = std::make_shared<MeshAnimationFrames>();
  run->_id = 1;
  run->_name = "run";
  run->_framePerSecond = 30;
  for (int i = 0; i < frames; ++i) run->_frames.push_back(std::make_shared<engine::Mesh>());
  model->_framData = {run};
  return model;
}

std::shared_ptr<engine::Material> Named(const std::string& name) {
  return std::make_shared<engine::Material>(name, "Unlit/Texture", 2000, engine::ShaderProperties{});
}

class MeshFramePlayerLuaTest : public ::testing::Test {
 protected:
  // The manager is made before any player, because players register with it when they become
  // active. The two player registrars are added to the engine's own list before Register, so
  // scripts find both classes next to the engine ones.
  void SetUp() override {
    MeshFramePlayerManager::ResetSettings();
    manager = engine::GameObject::Create("Players")->AddComponent<MeshFramePlayerManager>();
    engine::lua::LuaState& s = LuaClient::CreateMainState();
    std::vector<engine::lua::RegisterFunction> list = engine::lua::EngineBindList();
    list.push_back(&RegisterMeshFramePlayer);
    list.push_back(&RegisterMeshFramePlayerManager);
    s.Register(list);
    s.OpenLibraries();
  }
  // Runs before the fixture's members are destroyed, so the script state is gone before the frame
  // driver. The manager's settings are static and would otherwise carry over into the next test.
  void TearDown() override {
    LuaClient::DisposeMainState();
    MeshFramePlayerManager::ResetSettings();
  }
  // All fields are set while the object is inactive, since activation is what makes the player
  // resolve its model and register. The object's name doubles as the model name, so passing a null
  // model leads to a look-up that fails under that name.
  MeshFramePlayer* NewPlayer(const std::string& name, std::shared_ptr<MeshAnimationFrameResource> model) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->SetActive(false);
    auto* filter = object->AddComponent<engine::MeshFilter>();
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    auto* player = object->AddComponent<MeshFramePlayer>();
    player->_meshFilter = filter;
    player->_meshRender = renderer;
    player->_modelName = name;
    player->_modelData = std::move(model);
    object->SetActive(true);
    return player;
  }
  // The callers take a result without a value as a failed script and print the captured log to
  // show why.
  std::optional<std::vector<LuaValue>> Run(const std::string& code) {
    return LuaClient::MainState()->DoString(code, "players");
  }
  testsupport::FrameDriver driver;
  testsupport::LogCapture log;
  MeshFramePlayerManager* manager = nullptr;
};

TEST_F(MeshFramePlayerLuaTest, ScriptsReadAndReplaceTheMaterialList) {
  // The script counts from 1 and SetMatIndex from 0: after the list becomes {frozen, hit},
  // _mats[1] and SetMatIndex(0) both mean "frozen", and index 2 is one past the end. Both pcall
  // results are false because the list holding a 7 and the index 2 raise errors.
  MeshFramePlayer* p = NewPlayer("Knight", Model("knight", 4));
  p->_mats = {Named("plain"), Named("hit"), Named("frozen")};
  auto r = Run(R"(
    local p = engine.GameObject.Find("Knight"):GetComponent("MeshFramePlayer")
    local before = p._mats
    local count, first = #before, before[1].name
    local notMaterial = pcall(function() p._mats = {before[1], 7} end)
    p._mats = {before[3], before[2]}
    p:SetMatIndex(0)
    local outside = pcall(function() p:SetMatIndex(2) end)
    return count, first, #p._mats, p._mats[1].name, notMaterial, outside)");
  ASSERT_TRUE(r.has_value()) << testing::PrintToString(log.messages());
  EXPECT_EQ(*r, (std::vector<LuaValue>{3, "plain", 2, "frozen", false, false}));
  // A list with a bad entry changed nothing; the chosen material came from the new list.
  ASSERT_EQ(p->_mats.size(), 2u);
  EXPECT_EQ(p->_mats[1]->name(), "hit");
  ASSERT_NE(p->_meshRender->sharedMaterial(), nullptr);
  EXPECT_EQ(p->_meshRender->sharedMaterial()->name(), "frozen");
  // Assigning nil empties the list instead of raising an error.
  ASSERT_TRUE(Run(R"(engine.GameObject.Find("Knight"):GetComponent("MeshFramePlayer")._mats = nil)"));
  EXPECT_TRUE(p->_mats.empty());
}

// A player that found no model stays out of the manager's steps until a script hands it one
// (here another player's) and switches it on again.
TEST_F(MeshFramePlayerLuaTest, AModelFromAScriptLetsAPlayerWithoutOnePlay) {
  MeshFramePlayer* knight = NewPlayer("Knight", Model("knight", 4));
  MeshFramePlayer* ghost = NewPlayer("Ghost", nullptr);
  EXPECT_TRUE(log.contains("Can't Find Model : Ghost"));
  ASSERT_FALSE(ghost->registered());
  // The order in the script matters: the ghost needs its model first, then SetActive(true) to
  // register with the manager, and then Play. A game object assigned as the model raises an error,
  // so "wrong" is false.
  auto r = Run(R"(
    local knight = engine.GameObject.Find("Knight"):GetComponent("MeshFramePlayer")
    local ghost = engine.GameObject.Find("Ghost"):GetComponent("MeshFramePlayer")
    local none = ghost._modelData == nil
    local wrong = pcall(function() ghost._modelData = engine.GameObject.Find("Knight") end)
    ghost._modelData = knight._modelData
    ghost:SetActive(true)
    ghost:Play("run")
    return none, wrong, ghost._modelData == knight._modelData)");
  ASSERT_TRUE(r.has_value()) << testing::PrintToString(log.messages());
  EXPECT_EQ(*r, (std::vector<LuaValue>{true, false, true}));
  EXPECT_EQ(ghost->_modelData, knight->_modelData);
  EXPECT_TRUE(ghost->registered());
  // The step is exactly one frame long at 30 frames per second, right on the border between frames
  // 0 and 1. The check below therefore accepts whichever frame of the knight's model the filter
  // shows.
  manager->StepPlayers(1.0f / 30);
  const auto& frames = (*knight->_modelData)["run"]->_frames;
  EXPECT_NE(std::find(frames.begin(), frames.end(), ghost->_meshFilter->sharedMesh), frames.end())
      << "the ghost shows a frame of the model it was given";

  // Nil takes the model away from the ghost only; the assignment is to the player's own field.
  ASSERT_TRUE(Run(R"(engine.GameObject.Find("Ghost"):GetComponent("MeshFramePlayer")._modelData = nil)"));
  EXPECT_EQ(ghost->_modelData, nullptr);
}

}  // namespace
