/*
 * Checks how a sprite turns an image and a size rule into quads inside a shared batch group, and
 * how the manager picks that group. Setters mostly leave work pending; a frame step then computes
 * size and UVs and passes them to the group, so the tests change a sprite, step the driver and
 * read the group's arrays. Texture and shader select a material group, and the queue offset
 * selects a rects group inside it. The manager is a process-wide instance, which the fixture
 * resets around each test.
 */
#include "worldmap/my_sprite.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/logger.h"
#include "platform/render/material.h"
#include "platform/scene/game_object.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "worldmap/batch_for_sprite.h"
#include "worldmap/rects_group.h"
#include "worldmap/sprite_manager.h"

namespace {

// The paddings are the transparent margins trimmed from the frame, so the padded size is w + l + r
// by h + t + b.
engine::UISpriteData Frame(int w, int h, int l = 0, int r = 0, int t = 0, int b = 0) {
  return engine::UISpriteData{"frame", 0, 0, w, h, l, r, t, b};
}

ImageResPtr Image(const std::string& texture, engine::UISpriteData data, int W = 512, int H = 512) {
  return std::make_shared<ImageRes>(texture, W, H, false, false, &data);
}

class MySpriteTest : public ::testing::Test {
 protected:
  // Dropping the instance on both sides keeps groups of one test out of the next; the tests that
  // expect exactly one material group depend on it.
  void SetUp() override { SpriteManager::SetInstance(nullptr); }
  void TearDown() override { SpriteManager::SetInstance(nullptr); }
  MySprite* NewSprite() { return SpriteManager::Instance().CreateSprite(); }
  // The cast is unchecked and holds only for a sprite drawn through a batch. The result is null
  // until the sprite has joined a group.
  RectsGroup* GroupOf(MySprite* s) {
    return static_cast<TorvikHot::Sprites::BatchForSprite*>(s->renderForSprite())->group();
  }
  testsupport::FrameDriver driver;
};

// Each rule fixes one quantity and derives the others from the 200 x 100 padded frame. Width 3
// gives a rate of 3 / 200 = 0.015 and so a height of 100 x 0.015 = 1.5; only SetSize lets the two
// rates differ, 4 / 200 against 4 / 100.
TEST_F(MySpriteTest, SizeRulesFollowThePaddedFrame) {
  // A 196 x 96 sprite with paddings 2 + 2 and 1 + 3: a padded frame of 200 x 100.
  const ImageResPtr image = Image("size.png", Frame(196, 96, 2, 2, 1, 3));
  struct Case {
    const char* rule;
    void (*apply)(MySprite&);
    float width, height, rateX, rateY;
  } cases[] = {
      {"pixel rate x", [](MySprite& s) { s.SetPixelRateX(0.01f); }, 2, 1, 0.01f, 0.01f},
      {"pixel rate y", [](MySprite& s) { s.SetPixelRateY(0.02f); }, 4, 2, 0.02f, 0.02f},
      {"width", [](MySprite& s) { s.SetWidthConstrain(3); }, 3, 1.5f, 0.015f, 0.015f},
      {"height", [](MySprite& s) { s.SetHeightConstrain(3); }, 6, 3, 0.03f, 0.03f},
      {"both", [](MySprite& s) { s.SetSize(4, 4); }, 4, 4, 0.02f, 0.04f},
  };
  for (const Case& c : cases) {
    MySprite* sprite = NewSprite();
    sprite->SetRes(image);
    c.apply(*sprite);
    driver.Step();
    EXPECT_FLOAT_EQ(sprite->Width(), c.width) << c.rule;
    EXPECT_FLOAT_EQ(sprite->Height(), c.height) << c.rule;
    EXPECT_FLOAT_EQ(sprite->PixelRateX(), c.rateX) << c.rule;
    EXPECT_FLOAT_EQ(sprite->PixelRateY(), c.rateY) << c.rule;
  }
}

TEST_F(MySpriteTest, NothingIsDrawnBeforeAnImageAndASizeRule) {
  MySprite* sprite = NewSprite();
  sprite->SetRes(Image("rule.png", Frame(10, 10)));
  // Several frames pass without a size rule, to show that waiting does not use up the pending
  // flags.
  driver.Step(3);
  EXPECT_EQ(GroupOf(sprite), nullptr);
  EXPECT_TRUE(sprite->sizeUpdated()) << "the flags wait for the rule";
  sprite->SetSize(1, 1);
  driver.Step();
  ASSERT_NE(GroupOf(sprite), nullptr);
  EXPECT_EQ(GroupOf(sprite)->itemCount(), 1);
}

TEST_F(MySpriteTest, FlipsMirrorTheUVsAndThePaddingOffset) {
  // OffsetX = (4 - 0) / 2 = 2 pixels; at 0.5 units per pixel the quad moves by +1, or -1 flipped.
  const ImageResPtr image = Image("flip.png", Frame(8, 8, 4, 0, 0, 0), 64, 64);
  MySprite* sprite = NewSprite();
  sprite->SetRes(image);
  sprite->SetPixelRateX(0.5f);
  driver.Step();
  engine::Bounds b = sprite->GetBounds();
  EXPECT_FLOAT_EQ(b.center.x, 1);
  // 8 pixels x 0.5 = 4, where the padded 12 pixels would give 6. Padding moves the quad but does
  // not widen it.
  EXPECT_FLOAT_EQ(b.size.x, 4) << "the trimmed sprite is drawn, not the padded frame";
  RectsGroup* group = GroupOf(sprite);
  EXPECT_FLOAT_EQ(group->uv()[0].x, image->GetUV(false, false)[0].x);
  sprite->FlipX(true);
  driver.Step();
  EXPECT_FLOAT_EQ(sprite->GetBounds().center.x, -1);
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(group->uv()[k].x, image->GetUV(true, false)[k].x) << k;
    EXPECT_FLOAT_EQ(group->uv()[k].y, image->GetUV(true, false)[k].y) << k;
  }
  // This compares addresses, not values: a single quad points at the image's own corner array for
  // this flip state, so that array must outlive its use by the sprite.
  EXPECT_EQ(sprite->uvData(), image->GetUV(true, false).data()) << "one quad shares the cached corners";
}

// A 2 x 1 grid has three columns and two rows of corners, stored row by row, so uv[3] starts the
// second row and matches corner 2 of the plain quad.
TEST_F(MySpriteTest, GridUVsSpreadOverTheImage) {
  engine::UISpriteData data{"g", 128, 0, 128, 256};  // u 0.25 .. 0.5 in a 512 x 512 atlas
  const ImageResPtr image = Image("grid.png", data);
  MySprite* sprite = NewSprite();
  sprite->SetGrids(2, 1);
  sprite->SetRes(image);
  sprite->SetSize(2, 1);
  sprite->FlipX(true);
  driver.Step();
  const engine::Vector2* uv = sprite->uvData();
  EXPECT_FLOAT_EQ(uv[0].x, 0.5f) << "flipped: the left column shows the right edge";
  EXPECT_FLOAT_EQ(uv[1].x, 0.375f) << "the middle column shows the middle of the U range";
  EXPECT_FLOAT_EQ(uv[2].x, 0.25f);
  EXPECT_FLOAT_EQ(uv[3].y, image->GetUV(true, false)[2].y);
}

TEST_F(MySpriteTest, GridChangeAfterSizingKeepsTheSpriteDrawn) {
  MySprite* sprite = NewSprite();
  sprite->SetRes(Image("regrid.png", Frame(20, 10)));
  sprite->SetSize(2, 1);
  driver.Step();
  // The new grid needs a different number of slots, so the sprite cannot keep its old run. Four
  // segments reserve 4 x 2 + 2 = 10 slots; a count of 14 would mean that the old four were not
  // given back.
  sprite->SetGrids(2, 2);
  driver.Step();
  const engine::Bounds b = sprite->GetBounds();
  EXPECT_FLOAT_EQ(b.size.x, 2);
  EXPECT_FLOAT_EQ(b.size.y, 1);
  EXPECT_EQ(GroupOf(sprite)->verticesCount(), 10) << "a 2 x 2 grid reserves 10 slots and fills 9";
}

TEST_F(MySpriteTest, BadGridsAndQueueOffsetsAreRefused) {
  MySprite* sprite = NewSprite();
  // Naming std::pair in the first entry fixes the element type for the bare braces after it.
  for (auto [x, y] : {std::pair{0, 1}, {1, 0}, {-2, 3}})
    EXPECT_THROW(sprite->SetGrids(x, y), std::invalid_argument);
  // A refused grid must leave the old one in force, here the default single segment.
  EXPECT_EQ(sprite->Segments(), 1);
  // The accepted range is 0 to 5000 with both ends included.
  for (int offset : {-1, 5001}) EXPECT_THROW(sprite->set_QueueOffset(offset), std::invalid_argument);
  sprite->set_QueueOffset(5000);
  EXPECT_EQ(sprite->QueueOffset(), 5000);
}

TEST_F(MySpriteTest, ColourWithinToleranceAndEqualAlphaSendNothing) {
  MySprite* sprite = NewSprite();
  sprite->SetRes(Image("tint.png", Frame(4, 4)));
  sprite->SetSize(1, 1);
  driver.Step();
  RectsGroup* group = GroupOf(sprite);
  // An extra idle frame puts the first upload behind the test, so the count read next is a settled
  // baseline.
  driver.Step();
  const int uploads = group->uploads();
  sprite->set_Alpha(1);
  // Blue differs by one millionth, which counts as the same colour, so no change flag is raised
  // and the group has nothing to upload.
  sprite->set_Color({1, 1, 1 - 1e-6f, 1});
  EXPECT_FALSE(sprite->colorChanged());
  driver.Step();
  EXPECT_EQ(group->uploads(), uploads) << "an unchanged sprite does not touch its group";
  sprite->set_Color({1, 0, 0, 0.5f});
  driver.Step();
  EXPECT_EQ(group->uploads(), uploads + 1);
  EXPECT_FLOAT_EQ(group->colors()[3].g, 0);
  EXPECT_FLOAT_EQ(sprite->Alpha(), 0.5f);
}

TEST_F(MySpriteTest, BoundsOfABatchedSpriteAreInWorldSpace) {
  MySprite* sprite = NewSprite();
  sprite->SetRes(Image("bounds.png", Frame(20, 10)));
  sprite->SetSize(2, 1);
  sprite->transform()->set_position({10, 0, 5});
  driver.Step();
  const engine::Bounds b = sprite->GetBounds();
  EXPECT_EQ(b.center, engine::Vector3(10, 0, 5));
  EXPECT_EQ(b.size, engine::Vector3(2, 1, 0));
  // No frame step follows this move, so the bounds have to come from the current transform and not
  // from the last frame's data.
  sprite->transform()->set_position({0, 3, 0});
  EXPECT_EQ(sprite->GetBounds().center, engine::Vector3(0, 3, 0)) << "bounds follow a move at once";
}

TEST_F(MySpriteTest, MissingImagesWarnAndKeepTheCurrentOne) {
  testsupport::LogCapture log;
  // This switch is shared by the whole process, hence the reset at the end of the test.
  Logger::SetDebug(true);
  MySprite* sprite = NewSprite();
  const ImageResPtr image = Image("keep.png", Frame(4, 4));
  sprite->SetRes(image);
  sprite->SetRes("no_such_image");
  // The empty pointer is spelled with its type so that the overload taking an image is chosen over
  // the one taking a name.
  sprite->SetRes(ImageResPtr{});
  EXPECT_EQ(sprite->res(), image);
  EXPECT_TRUE(log.contains("ImageRes doesn't exist: no_such_image"));
  EXPECT_TRUE(log.contains("Null res!"));
  Logger::SetDebug(false);
}

// The two images are separate objects that name the same texture, which is enough to share a
// group. The queue offset serves as an index into the material group's list: offset 2 makes the
// list three entries long and leaves entry 1 null, so code that walks the list must skip nulls.
TEST_F(MySpriteTest, ManagerGroupsByTextureShaderAndQueueOffset) {
  const ImageResPtr a = Image("atlas_shared.png", Frame(4, 4)), b = Image("atlas_shared.png", Frame(8, 8));
  MySprite* first = NewSprite();
  MySprite* second = NewSprite();
  MySprite* raised = NewSprite();
  for (MySprite* s : {first, second, raised}) s->SetSize(1, 1);
  first->SetRes(a);
  second->SetRes(b);
  raised->SetRes(a);
  raised->set_QueueOffset(2);
  driver.Step();
  EXPECT_EQ(GroupOf(first), GroupOf(second)) << "two sprites of one atlas share a group";
  EXPECT_NE(GroupOf(raised), GroupOf(first));
  // This counts material groups, not rects groups; both offsets live inside one.
  ASSERT_EQ(SpriteManager::Instance().GroupCount(), 1u);
  const auto& material = *SpriteManager::Instance().materials().begin()->second;
  ASSERT_EQ(material.groups().size(), 3u);
  EXPECT_EQ(material.groups()[1].get(), nullptr) << "an empty entry at offset 1";
  EXPECT_EQ(GroupOf(raised)->Material()->renderQueue(), material.baseMaterial()->renderQueue() + 2);
  EXPECT_EQ(GroupOf(first)->itemCount(), 2);
}

TEST_F(MySpriteTest, TextureIdsFrom1024OnNeverShareAMaterialKey) {
  // (texture id + shader id x 1024) would give texture 1024 of shader 0 the key of texture 0 of
  // shader 1.
  EXPECT_NE(SpriteManager::Key(1024, 0), SpriteManager::Key(0, 1));
}

TEST_F(MySpriteTest, ClearAfterASceneLoadDropsOnlyDeadMaterialGroups) {
  const ImageResPtr dead = Image("clear_dead.png", Frame(4, 4)),
                    alive = Image("clear_alive.png", Frame(4, 4));
  RectsGroup* gone = SpriteManager::Instance().GetGroup(dead, "Unlit/Texture", 0, 0);
  RectsGroup* kept = SpriteManager::Instance().GetGroup(alive, "Unlit/Texture", 0, 0);
  // The second texture loses its group at offset 1 but keeps the one at offset 0, so its material
  // group still counts as alive and has to survive Clear.
  SpriteManager::Instance().GetGroup(alive, "Unlit/Texture", 1, 0)->Destroy();
  // The base material is fetched now because its entry is gone from the map after Clear.
  auto deadBase =
      SpriteManager::Instance().materials().at(SpriteManager::KeyOf(*dead, "Unlit/Texture"))->baseMaterial();
  gone->Destroy();
  // Destroy takes effect at the end of the frame, so the step must come before Clear.
  driver.Step();
  SpriteManager::Instance().Clear();
  EXPECT_EQ(SpriteManager::Instance().GroupCount(), 1u);
  EXPECT_FALSE(deadBase->alive()) << "the dropped group's base material is destroyed";
  EXPECT_EQ(SpriteManager::Instance().GetGroup(alive, "Unlit/Texture", 0, 0), kept);
  // A stored but dead material group is replaced under the same key.
  kept->Destroy();
  driver.Step();
  // The last argument is the layer for a newly made group. The count of 1 below shows that the new
  // material group took over the dead one's key instead of adding a second.
  RectsGroup* fresh = SpriteManager::Instance().GetGroup(alive, "Unlit/Texture", 0, 7);
  EXPECT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->gameObject()->layer(), 7);
  EXPECT_EQ(SpriteManager::Instance().GroupCount(), 1u);
}

}  // namespace
