// The monster pools: oldest first, one pool per asset name and kind, the flashing copy of an
// animated model's material, refusals, and a level change that takes everything away.
#include <gtest/gtest.h>

#include <stdexcept>

#include "movement/mesh_frame_player.h"
#include "platform/media/animator.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/scene/object_graph.h"
#include "platform/scene/scene_runtime.h"
#include "support/log_capture.h"
#include "td_monster_fixture.h"

namespace {

using tdtest::MonsterTest;

// Adds to the monster level an animated model that is not in the bundle, a flash material for the
// pools, and a template service that counts its requests, so a test can tell a newly made visual
// from a pooled one.
class PoolTest : public MonsterTest {
 protected:
  PoolTest() {
    texture = std::make_shared<engine::Texture2D>("tex_monster_b", 2, 2, "rgba32",
                                                  std::vector<std::uint8_t>(16, 255));
    // An animated model as its template would hold it: an animator and a textured material.
    engine::GameObject* model = engine::GameObject::Create("monster_b");
    model->AddComponent<engine::Animator>();
    engine::GameObject* body = engine::GameObject::Create("body");
    body->transform()->SetParent(model->transform(), false);
    auto* renderer = body->AddComponent<engine::MeshRenderer>();
    modelMaterial = std::make_shared<engine::Material>(nullptr);
    modelMaterial->set_mainTexture(texture);
    renderer->set_sharedMaterial(modelMaterial);
    animatedModel = engine::ObjectGraph::FromObject(model);
    // The graph taken above is all the pools need. The model itself must leave the scene, or it
    // would stand beside the instances made from it.
    engine::Object::DestroyImmediate(model);
    flash = std::make_shared<engine::Material>(nullptr);
    flash->set_name("mat_flash");
    flash->SetFloat("_FlashAmount", 0.25f);
    pools->meshFlashMat = flash;
    // The lambda works on this fixture's members through `this`, so it is only good for the length
    // of one test; ~MonsterTest resets the services.
    TDCacheManager::SetServices(
        {.moverTemplate = {},
         .visualTemplate = [this](const std::string& name) -> std::shared_ptr<engine::ObjectGraph> {
           // Counted before the lookup, so a name without a template counts too. A visual served
           // from a pool asks for no template and leaves the number alone.
           ++made[name];
           if (name == "monster_b.prefab") return animatedModel;
           // Everything else from the bundle, as the default does.
           auto asset =
               BundleManager::Instance().GetAsset<engine::JsonAsset>(name, engine::AssetKind::Prefab);
           // Null means there is no such template; the pools turn that into the std::runtime_error
           // that RefusalsAndErrors expects for "no_such.prefab".
           return asset ? asset->graph() : nullptr;
         }});
  }
  std::shared_ptr<engine::Texture2D> texture;
  std::shared_ptr<engine::Material> modelMaterial, flash;
  std::shared_ptr<engine::ObjectGraph> animatedModel;
  std::map<std::string, int> made;
};

TEST_F(PoolTest, MoversComeBackOldestFirst) {
  TDMonsterMoveAgent* a = pools->GetMoveAgent();
  TDMonsterMoveAgent* b = pools->GetMoveAgent();
  ASSERT_NE(a, b);
  // Any speed but zero will do: it makes the zero after the return proof of a reset, not just the
  // starting value.
  a->_moveSpeed = 3;
  pools->RecycleMoveAgent(a);
  pools->RecycleMoveAgent(b);
  EXPECT_FLOAT_EQ(a->_moveSpeed, 0) << "stopped on return";
  EXPECT_FALSE(a->gameObject()->activeSelf());
  // Order of return decides: a went back first, so it comes out first. Last in, first out would
  // give b here. After b the pool is empty and the next call has to make a mover.
  EXPECT_EQ(pools->GetMoveAgent(), a);
  EXPECT_EQ(pools->GetMoveAgent(), b);
  EXPECT_NE(pools->GetMoveAgent(), b) << "a third one is made";
}

TEST_F(PoolTest, VisualsArePooledPerNameAndKind) {
  MeshFramePlayer* p1 = pools->GetFramePlayer("monster_player.prefab");
  MeshFramePlayer* p2 = pools->GetFramePlayer("monster_player.prefab");
  EXPECT_EQ(p1->gameObject()->name(), "monster_player.prefab") << "named after the asset, for the way back";
  // Returned in the reverse of the order they were made, so getting p2 next shows that the queue
  // follows the returns and not the creation. p1 then stays behind as the one idle player counted
  // below.
  pools->RecycleFramePlayer(p2);
  pools->RecycleFramePlayer(p1);
  EXPECT_EQ(pools->GetFramePlayer("monster_player.prefab"), p2);
  // Another name makes its own; the idle player of the first name stays pooled.
  engine::GameObject* va = pools->GetVAPlayer("monster_va.prefab");
  EXPECT_EQ(pools->idleFramePlayers("monster_player.prefab"), 1u);
  pools->RecycleVAPlayer(va);
  EXPECT_EQ(pools->idleVAPlayers("monster_va.prefab"), 1u);
  EXPECT_EQ(pools->idleFramePlayers("monster_va.prefab"), 0u);
  // Three requests, two templates: the third player came from the pool.
  EXPECT_EQ(made["monster_player.prefab"], 2);
  EXPECT_EQ(made["monster_va.prefab"], 1);
  EXPECT_EQ(va->transform()->parent()->gameObject()->name(), "TDMonstersVAPlayers");
  EXPECT_EQ(p1->transform()->parent()->gameObject()->name(), "TDMonstersFramePlayers");
}

TEST_F(PoolTest, AnAnimatedModelFlashesWithACopyOfTheFlashMaterialCarryingItsTexture) {
  engine::Animator* animator = pools->GetAnimator("monster_b.prefab");
  ASSERT_TRUE(animator);
  auto* renderer = animator->gameObject()->GetComponentInChildren<engine::Renderer>();
  // This shared pointer keeps the material alive by itself, so it has to be released before the
  // lifetime check at the end.
  std::shared_ptr<engine::Material> copy = renderer->sharedMaterial();
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, flash);
  EXPECT_FLOAT_EQ(copy->GetFloat("_FlashAmount"), 0.25f);
  EXPECT_EQ(copy->mainTexture(), texture);
  EXPECT_EQ(flash->mainTexture(), nullptr) << "the authored material is not changed";
  EXPECT_EQ(modelMaterial->mainTexture(), texture);
  pools->RecycleAnimator(animator);
  EXPECT_EQ(animator->transform()->parent()->gameObject()->name(), "TDMonsterAnimators");
  EXPECT_EQ(pools->GetAnimator("monster_b.prefab"), animator);
  // The copy belongs to the model alone: it goes with it.
  std::weak_ptr<engine::Material> weak = copy;
  // Without this the test's own reference would keep the weak pointer from expiring, whatever the
  // pools do.
  copy.reset();
  TDCacheManager::MapChanged();
  // The check comes after a frame, so that the destruction begun by MapChanged is complete and the
  // model has let go of its material.
  driver.Step();
  EXPECT_TRUE(weak.expired());
}

TEST_F(PoolTest, RefusalsAndErrors) {
  engine::GameObject* va = pools->GetVAPlayer("monster_va.prefab");
  pools->RecycleVAPlayer(va);
  // Capture starts after the first, valid return, so the message can only come from the second
  // one. The count below stays at 1: the visual is not queued twice, which would later hand one
  // object to two monsters.
  testsupport::LogCapture log;
  pools->RecycleVAPlayer(va);
  EXPECT_TRUE(log.contains("is idle already"));
  EXPECT_EQ(pools->idleVAPlayers("monster_va.prefab"), 1u);

  engine::GameObject* stranger = engine::GameObject::Create("not_pooled");
  // The way back goes by object name, and no pool knows this one. The refusal must also leave the
  // object as it was, still active.
  EXPECT_THROW(pools->RecycleVAPlayer(stranger), std::runtime_error);
  EXPECT_TRUE(stranger->activeSelf());
  // Taken after the stranger exists, so it is in both counts and only leftovers of the failed
  // calls below can make a difference.
  const std::size_t objects = engine::SceneRuntime::ObjectCount();
  EXPECT_THROW(pools->GetVAPlayer("no_such.prefab"), std::runtime_error);
  // These two templates do exist but lack the wanted component. No frame is stepped before the
  // final count, so a refused instance has to be gone by the time the exception arrives.
  EXPECT_THROW(pools->GetFramePlayer("monster_va.prefab"), std::runtime_error) << "no player on it";
  EXPECT_THROW(pools->GetAnimator("monster_va.prefab"), std::runtime_error) << "no animator on it";
  // An animated model cannot be dressed without a flash material to copy, so its template being
  // present does not help.
  pools->meshFlashMat = nullptr;
  EXPECT_THROW(pools->GetAnimator("monster_b.prefab"), std::runtime_error);
  EXPECT_EQ(engine::SceneRuntime::ObjectCount(), objects) << "refused instances are not left behind";
}

TEST_F(PoolTest, AMapChangeDestroysTheRootsAndTheNextNeedMakesThemAnew) {
  TDMonsterMoveAgent* handedOut = pools->GetMoveAgent();
  TDMonsterMoveAgent* idle = pools->GetMoveAgent();
  pools->RecycleMoveAgent(idle);
  engine::GameObject* va = pools->GetVAPlayer("monster_va.prefab");
  pools->RecycleVAPlayer(va);
  // A Ref turns false once its object is destroyed; the raw pointers could not be asked about that
  // after the step.
  engine::Ref<TDMonsterMoveAgent> handedRef = handedOut, idleRef = idle;
  engine::Ref<engine::GameObject> vaRef = va;
  // Kept only to compare addresses, and compared before the next frame; it must not be
  // dereferenced after the change.
  engine::GameObject* oldRoot = handedOut->transform()->parent()->gameObject();

  TDCacheManager::MapChanged();
  EXPECT_EQ(pools->idleMoveAgents(), 0u);
  EXPECT_EQ(pools->idleVAPlayers("monster_va.prefab"), 0u);
  TDMonsterMoveAgent* fresh = pools->GetMoveAgent();
  EXPECT_NE(fresh->transform()->parent()->gameObject(), oldRoot) << "a new root at once";
  driver.Step();
  EXPECT_FALSE(handedRef) << "handed-out movers go with the root";
  EXPECT_FALSE(idleRef);
  EXPECT_FALSE(vaRef);
  EXPECT_TRUE(fresh->gameObject());
  // The change itself makes no visuals. The count goes from 1 to 2 only at the next request, since
  // the idle one went with its root.
  EXPECT_EQ(made["monster_va.prefab"], 1);
  pools->GetVAPlayer("monster_va.prefab");
  EXPECT_EQ(made["monster_va.prefab"], 2) << "nothing pooled survives";
}

TEST_F(PoolTest, WithoutThePoolsTheSpawnerFailsAndAMapChangeDoesNothing) {
  // `pools` dangles from here on, so the rest of the test goes through the static calls. Spawning
  // needs a mover from the pools and throws, while the two clearing calls must tolerate their
  // absence, as when a level is torn down in another order.
  engine::Object::DestroyImmediate(pools->gameObject());
  ASSERT_EQ(TDCacheManager::Instance(), nullptr);
  EXPECT_NO_THROW(TDCacheManager::MapChanged());
  EXPECT_THROW(TDMonsterSpawner::Spawn(3, 360, 0.3f, 1, 1), std::runtime_error);
  EXPECT_NO_THROW(TDMonsterSpawner::Instance().ClearData());
}

}  // namespace
