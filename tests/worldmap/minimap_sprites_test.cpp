/*
 * Feeds flat integer lists to a minimap icon component and checks the sprites and level labels
 * that come out. A list is a run of groups, each an id, a level, a count and that many cell
 * numbers. SetInts hands the list to a decoder that collects cells under one key per id and level,
 * and creation then empties that store into icons over several frames. A list that fails to decode
 * makes no icons, but the groups read before the fault stay in the store. The last test drives the
 * decoder alone, without a scene or a worker.
 */
#include "worldmap/minimap_sprites.h"

#include <gtest/gtest.h>

#include "platform/render/text_mesh.h"
#include "support/bundle_manager_fixture.h"
#include "worldmap/my_sprite.h"

namespace {

using bundletest::Record;

// The "?" is a placeholder: a label built from this prefab must have its text replaced by the
// level, which the first test checks.
constexpr const char* kLabel = R"({"objects": [{"name": "MiniMap_BuildingLv", "children": [
  {"name": "text", "components": [{"type": "TextMesh", "fields": {"text": "?"}}]}]}]})";

class MiniMapSprites : public bundletest::BundleManagerTest {
 protected:
  // The bundle and its catalogue record have to exist, and the container has to be assigned,
  // before the single frame step at the end, because that step starts the component. Layer 9 is
  // set on the container so that a test can see the icons take it over.
  void SetUp() override {
    testsupport::BundleBuilder minimap("minimap");
    minimap.Add("assets/hotres/minimap/MiniMap_BuildingLv.prefab", engine::AssetKind::Prefab, kLabel);
    WriteLocal(minimap);
    catalogue->InternalAddAB(Record("minimap", {"Assets/HotRes/minimap/MiniMap_BuildingLv.prefab"}));
    UseCatalogue();
    engine::GameObject* root = engine::GameObject::Create("MiniMap");
    container = engine::GameObject::Create("Icons");
    container->set_layer(9);
    icons = root->AddComponent<MiniMap_Sprites>();
    icons->container = container->transform();
    driver.Step();  // Start runs the loader
  }
  // Hands a list over and steps until its decode and creation are over, counting frames.
  void Load(std::vector<std::int32_t> numbers) {
    // The count is read before the hand-over so that a list finished at once is still noticed.
    // Cancelled lists raise it too, or the bad-list test would time out here.
    const int done = icons->listsDone();
    icons->SetInts(std::move(numbers));
    ASSERT_TRUE(StepUntil([&] { return icons->listsDone() > done; }));
  }
  testsupport::LogCapture log;
  engine::GameObject* container = nullptr;
  MiniMap_Sprites* icons = nullptr;
};

// Cell 1201 lands at x 1.5, z 1.5 and cell 5 at x 5.5, z 0.5: the number is row x 1200 + column,
// and half a unit moves the icon to the middle of the cell. The missing image costs only a
// warning; sprite and label are still made.
TEST_F(MiniMapSprites, OneGroupMakesItsIconsWithLabels) {
  Load({105, 3, 2, 1201, 5});
  ASSERT_EQ(icons->spriteTransforms().size(), 2u);
  EXPECT_EQ(icons->spriteTransforms()[0]->localPosition(), engine::Vector3(1.5f, 1.8f, 1.5f));
  EXPECT_EQ(icons->spriteTransforms()[1]->localPosition(), engine::Vector3(5.5f, 1.8f, 0.5f));
  auto* sprite = icons->spriteTransforms()[0]->gameObject()->GetComponent<MySprite>();
  EXPECT_EQ(sprite->QueueOffset(), 1000);
  EXPECT_EQ(sprite->ShaderName(), "Custom/Sprite2D");
  EXPECT_FLOAT_EQ(sprite->Alpha(), 1.5f);
  EXPECT_EQ(sprite->gameObject()->layer(), 9);
  ASSERT_EQ(icons->lvObjects().size(), 2u);
  auto* text = icons->lvObjects()[0]->GetComponentInChildren<engine::TextMesh>(true);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "3");
  EXPECT_EQ(icons->lvObjects()[0]->transform()->parent(), icons->spriteTransforms()[0].get());
  EXPECT_EQ(icons->lvObjects()[0]->transform()->localPosition(), engine::Vector3(0.1f, -1.9f, -0.7f));
  EXPECT_TRUE(log.contains("ImageRes doesn't exist: ui_mini_105"));
}

TEST_F(MiniMapSprites, ASecondListMakesOnlyItsOwnIcons) {
  Load({7, 0, 3, 1, 2, 3});
  ASSERT_EQ(icons->spriteTransforms().size(), 3u);
  EXPECT_TRUE(icons->lvObjects().empty()) << "level 0 has no label";
  Load({7, 0, 1, 4});
  EXPECT_EQ(icons->spriteTransforms().size(), 4u) << "the first list's icons are not made again";
  // Creation must empty the store. Had the first three cells stayed, the second list would have
  // given 3 + 4 = 7 icons.
  EXPECT_TRUE(icons->routine()->gid2Sprites.cells.empty());
}

// The store is shared by all five lists. "cut short" completes group 8 with cell 40, then promises
// five cells for group 9 and brings one. The last case fails because the key is id x 10 + level,
// and 3,000,000,000 does not fit a signed 32-bit integer.
TEST_F(MiniMapSprites, BadListsAreCancelledAndTheirGoodGroupsWaitForTheNext) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> numbers;
  } cases[] = {
      {"empty", {}},
      {"cut short", {8, 1, 1, 40, 9, 1, 5, 1}},
      {"negative count", {9, 1, -1}},
      {"level 10", {9, 10, 1, 1}},
      {"key beyond 32 bits", {300000000, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    Load(c.numbers);
    EXPECT_TRUE(icons->routine()->canceled.load()) << c.what;
    EXPECT_TRUE(icons->spriteTransforms().empty()) << c.what;
  }
  EXPECT_EQ(icons->routine()->gid2Sprites.cells.size(), 1u) << "the group before the cut is kept";
  Load({2, 0, 1, 0});
  EXPECT_EQ(icons->spriteTransforms().size(), 2u) << "the kept group's icon comes with the next good list";
}

TEST_F(MiniMapSprites, CreationAndRescaleGoInBatches) {
  std::vector<std::int32_t> list{1, 0, 120};
  for (int i = 0; i < 120; ++i) list.push_back(i);
  Load(list);
  ASSERT_EQ(icons->spriteTransforms().size(), 120u);
  EXPECT_EQ(icons->batches().front(), 10);
  // The first batch of 51 is rescaled inside this call and the rest by later frames: 51, 102, then
  // the last 18. Heights scale as well, so 1.8 becomes 3.6.
  icons->SetScale(2);
  auto scaled = [&] {
    int n = 0;
    for (const auto& t : icons->spriteTransforms()) n += t->localScale().x == 2 ? 1 : 0;
    return n;
  };
  EXPECT_EQ(scaled(), 51);
  driver.Step();
  EXPECT_EQ(scaled(), 102);
  driver.Step();
  EXPECT_EQ(scaled(), 120);
  EXPECT_FALSE(icons->isScaling());
  EXPECT_FLOAT_EQ(icons->spriteTransforms()[119]->localPosition().y, 3.6f);
}

TEST_F(MiniMapSprites, LabelsHideAboveTheThreshold) {
  Load({4, 2, 1, 10});
  icons->SetLvMaxShowScale(1.6f);
  icons->SetScale(1.6f);
  EXPECT_TRUE(icons->isLvShow()) << "at equality nothing changes";
  icons->SetScale(1.7f);
  EXPECT_FALSE(icons->isLvShow());
  EXPECT_FALSE(icons->lvObjects()[0]->activeSelf());
  icons->SetScale(1.5f);
  EXPECT_TRUE(icons->lvObjects()[0]->activeSelf());
}

TEST_F(MiniMapSprites, ADestroyMidDecodeIsSafe) {
  std::vector<std::int32_t> big{3, 0, 200000};
  big.resize(200003, 1);
  icons->SetInts(big);
  driver.Step();
  // A weak pointer lets the test watch the decoder's lifetime without extending it.
  std::weak_ptr<MiniMap_Sprites::CreateSpriteCoroutine> routine = icons->routine();
  engine::Object::DestroyImmediate(icons->gameObject());
  // The worker still holds the decoder; it finishes on its own.
  EXPECT_TRUE(testsupport::WaitFor([&] { return routine.expired(); }));
}

// The third group repeats id 105 at level 3, so its cell 6 is appended under key 1053 and the key
// keeps its first place in the order.
TEST(MiniMapDecoder, GroupsAccumulateInFirstSeenOrder) {
  MiniMap_Sprites::CreateSpriteCoroutine decoder;
  decoder.numbers = {105, 3, 2, 1201, 5, 7, 0, 1, 9, 105, 3, 1, 6};
  decoder.Decode();
  EXPECT_FALSE(decoder.canceled.load());
  EXPECT_EQ(decoder.gid2Sprites.order, (std::vector<std::int32_t>{1053, 70}));
  EXPECT_EQ(decoder.gid2Sprites.cells[1053], (std::vector<std::int32_t>{1201, 5, 6}));
}

}  // namespace
