// The resident memory of loaded assets and the awaitable free step.
#include <gtest/gtest.h>

#include "platform/assets/asset_bundle.h"
#include "platform/assets/asset_memory.h"
#include "platform/assets/resources.h"
#include "platform/audio/audio_source.h"
#include "platform/core/main_thread.h"
#include "platform/scene/game_object.h"
#include "support/content_fixture.h"
#include "support/frame_driver.h"
#include "support/temp_dir.h"

namespace {

using engine::AssetKind;
using engine::AssetMemory;

class AssetMemoryTest : public ::testing::Test {
 protected:
  AssetMemoryTest() {
    AssetMemory::Reset();
    testsupport::BundleBuilder b("memory");
    b.Add("assets/a.txt", "a").Add("assets/b.txt", "b").Add("assets/c.txt", "c");
    bundle = engine::AssetBundle::LoadFromFile(b.WriteTo(dir / "memory").string());
  }
  ~AssetMemoryTest() override {
    engine::AssetBundle::UnloadAllAssetBundles(false);
    AssetMemory::Reset();
  }
  engine::Ref<engine::Asset> LoadHandle(const char* path) {
    return engine::Ref<engine::Asset>(bundle->LoadAsset(path, AssetKind::Text).get());
  }

  testsupport::FrameDriver frames;
  testsupport::TempDir dir;
  std::shared_ptr<engine::AssetBundle> bundle;
};

TEST_F(AssetMemoryTest, ALoadedAssetStaysResidentAfterItsLastUserUntilTheFreeStep) {
  engine::Ref<engine::Asset> unused = LoadHandle("assets/a.txt");
  auto held = bundle->LoadAsset("assets/b.txt", AssetKind::Text);
  auto flagged = bundle->LoadAsset("assets/c.txt", AssetKind::Text);
  flagged->set_hideFlags(engine::HideFlags::DontUnloadUnusedAsset);
  engine::Ref<engine::Asset> flaggedHandle(flagged.get());
  flagged.reset();

  ASSERT_TRUE(unused);  // nobody holds it, but it is still loaded: a second load is the same object
  EXPECT_EQ(bundle->LoadAsset("assets/a.txt", AssetKind::Text).get(), unused.get());
  EXPECT_EQ(AssetMemory::ResidentCount(), 3u);

  auto operation = engine::Resources::UnloadUnusedAssets();
  EXPECT_FALSE(operation->isDone());  // the work is never done inside the call
  EXPECT_TRUE(unused);
  frames.Step();
  EXPECT_TRUE(operation->isDone());
  EXPECT_FALSE(unused);        // freed: its handles read as missing
  EXPECT_TRUE(held->alive());  // a holder keeps it
  EXPECT_TRUE(flaggedHandle);  // flagged to stay
  EXPECT_EQ(AssetMemory::ResidentCount(), 2u);

  auto again = bundle->LoadAsset("assets/a.txt", AssetKind::Text);  // read afresh
  ASSERT_TRUE(again);
  EXPECT_EQ(std::static_pointer_cast<engine::TextAsset>(again)->text(), "a");
}

TEST_F(AssetMemoryTest, AComponentThatHoldsAnAssetKeepsItAndItsDestructionFreesItOnTheNextStep) {
  testsupport::BundleBuilder b("sounds");
  b.Add("assets/click.ogg", AssetKind::AudioClip, "OggS");
  auto sounds = engine::AssetBundle::LoadFromFile(b.WriteTo(dir / "sounds").string());
  ASSERT_TRUE(sounds);
  auto* player = engine::GameObject::Create("player");
  auto* source = player->AddComponent<engine::AudioSource>();
  source->clip = sounds->LoadAsset<engine::AudioClip>("assets/click.ogg", AssetKind::AudioClip);
  ASSERT_TRUE(source->clip);
  engine::Ref<engine::Asset> clip(source->clip.get());

  engine::Resources::UnloadUnusedAssets();
  frames.Step();
  EXPECT_TRUE(clip);

  engine::Object::Destroy(player);
  frames.Step();  // destroyed at the end of this frame
  engine::Resources::UnloadUnusedAssets();
  frames.Step();
  EXPECT_FALSE(clip);
}

TEST_F(AssetMemoryTest, AnAssetDestroyedByItsBundleIsForgotten) {
  auto asset = bundle->LoadAsset("assets/a.txt", AssetKind::Text);
  bundle->Unload(true);
  EXPECT_FALSE(asset->alive());
  EXPECT_EQ(AssetMemory::FreeUnused(), 0u);  // nothing left to release; the dead entry is dropped
  EXPECT_EQ(AssetMemory::ResidentCount(), 0u);
}

}  // namespace
