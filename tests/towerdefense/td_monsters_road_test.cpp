// Whole waves on the baked road: monsters from both start areas walk to the exit and are taken
// back there, and level after level leaves no objects or materials behind.
#include <gtest/gtest.h>

#include "platform/media/animator.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/scene/object_graph.h"
#include "platform/scene/scene_runtime.h"
#include "td_monster_fixture.h"

namespace {

using tdtest::MonsterTest;

TEST_F(MonsterTest, FiftyMonstersFromTwoStartAreasAllReachTheExit) {
  constexpr int kMonsters = 50;
  std::vector<TDMonsterMoveAgent*> walking;
  for (int i = 0; i < kMonsters; ++i) {
    // Every fifth a boss, which the others give way to.
    TDMonsterMoveAgent* m =
        TDMonsterSpawner::Spawn(4, 720, i % 5 == 4 ? 0.5f : 0.3f, i % 5 == 4 ? 2 : 1, 1 + i % 2);
    TDMonsterSpawner::AddVAPlay(m->gameObject(), "monster_va.prefab", 1);
    m->StartMove();
    walking.push_back(m);
  }
  engine::Transform* exit = exitArea->transform();
  int arrived = 0, frames = 0;
  float nearest = 1e9f;
  // About 27 units at 4 a second, queueing at the turns: well inside a minute of frames.
  for (; frames < 1800 && !walking.empty(); ++frames) {
    driver.Step();
    for (std::size_t i = 0; i < walking.size();) {
      TDMonsterMoveAgent* m = walking[i];
      if (m->IsInTransRange(exit, 2.5f)) {
        EXPECT_LT(m->LeftDistance(), 4) << "progress agrees with position";
        TDMonsterSpawner::RecycleAgent(m);  // as the wave script does at the exit
        walking.erase(walking.begin() + static_cast<long>(i));
        ++arrived;
      } else {
        nearest = std::min(nearest, m->LeftDistance());
        ++i;
      }
    }
  }
  EXPECT_EQ(arrived, kMonsters) << "after " << frames << " frames; nearest left " << nearest;
  EXPECT_TRUE(spawner().handedOut().empty());
  EXPECT_EQ(pools->idleMoveAgents(), static_cast<std::size_t>(kMonsters));
}

TEST_F(MonsterTest, LevelAfterLevelLeavesNoObjectsOrMaterialsBehind) {
  auto flash = std::make_shared<engine::Material>(nullptr);
  pools->meshFlashMat = flash;
  // An animated model, so every level makes flashing material copies too.
  engine::GameObject* model = engine::GameObject::Create("monster_b");
  model->AddComponent<engine::Animator>();
  model->AddComponent<engine::MeshRenderer>();
  std::shared_ptr<engine::ObjectGraph> animated = engine::ObjectGraph::FromObject(model);
  engine::Object::DestroyImmediate(model);
  TDCacheManager::SetServices(
      {.moverTemplate = {},
       .visualTemplate = [&](const std::string& name) -> std::shared_ptr<engine::ObjectGraph> {
         if (name == "monster_b.prefab") return animated;
         auto asset = BundleManager::Instance().GetAsset<engine::JsonAsset>(name, engine::AssetKind::Prefab);
         return asset ? asset->graph() : nullptr;
       }});

  std::vector<std::weak_ptr<engine::Material>> copies;
  std::size_t baseline = 0;
  for (int level = 0; level < 100; ++level) {
    spawner().Init({starts[0], starts[1]}, exitArea->transform()->position(),
                   {tdtest::kNormalType, tdtest::kBossType});
    for (int i = 0; i < 6; ++i) {
      TDMonsterMoveAgent* m = TDMonsterSpawner::Spawn(4, 720, 0.3f, 1 + i % 2, 1 + i % 2);
      if (i % 3 == 0) TDMonsterSpawner::AddVAPlay(m->gameObject(), "monster_va.prefab", 1);
      if (i % 3 == 1) TDMonsterSpawner::AddPlayer(m->gameObject(), "monster_player.prefab", 1);
      if (i % 3 == 2) {
        engine::Animator* a = TDMonsterSpawner::AddAnimator(m->gameObject(), "monster_b.prefab", 1);
        copies.push_back(a->GetComponent<engine::Renderer>()->sharedMaterial());
      }
      m->StartMove();
    }
    driver.Step(3);
    // The level builder's clear: the spawner first, then the pools.
    spawner().ClearData();
    TDCacheManager::MapChanged();
    driver.Step();
    if (level == 0) baseline = engine::SceneRuntime::ObjectCount();
    ASSERT_EQ(engine::SceneRuntime::ObjectCount(), baseline) << "level " << level;
  }
  for (const auto& weak : copies) EXPECT_TRUE(weak.expired());
  EXPECT_EQ(copies.size(), 200u);
  EXPECT_EQ(engine::NavMeshWorld::Instance().agentCount(), 0u);
}

}  // namespace
