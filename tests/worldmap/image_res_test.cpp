/*
 * Checks how an image turns its pixel rectangle into texture coordinates, and how the resource
 * manager keeps images by name. ImageRes works alone from a texture size and an optional sprite.
 * In the registry tests InitiateImageRes creates images from catalogue entries and holds back
 * those whose texture has not arrived until AddAB brings it; ImageRes::Get and ImageResGroup then
 * look the names up.
 */
#include "worldmap/image_res.h"

#include <gtest/gtest.h>

#include "assets/full_manifest.h"
#include "assets/res_manager.h"
#include "core/logger.h"
#include "platform/scene/game_object.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"

namespace {

// The values l, r, t and b are margins around the rectangle: they count in the original size and
// the offset, not in the texture coordinates.
engine::UISpriteData Sprite(std::string name, int x, int y, int w, int h, int l = 0, int r = 0, int t = 0,
                            int b = 0) {
  return engine::UISpriteData{std::move(name), x, y, w, h, l, r, t, b};
}

void ExpectUV(const engine::Vector2& uv, float u, float v) {
  EXPECT_FLOAT_EQ(uv.x, u);
  EXPECT_FLOAT_EQ(uv.y, v);
}

TEST(ImageRes, WholeTextureCoversTheTexture) {
  ImageRes image("units_whole.png", 256, 128, true, false);
  EXPECT_EQ(image.atlasResName(), "");
  EXPECT_FLOAT_EQ(image.U(), 0);
  EXPECT_FLOAT_EQ(image.V(), 0);
  EXPECT_FLOAT_EQ(image.URight(), 1);
  EXPECT_FLOAT_EQ(image.VBottom(), 1);
  EXPECT_EQ(image.width(), 256);
  EXPECT_EQ(image.OriginHeight(), 128);
  EXPECT_FLOAT_EQ(image.OffsetX(), 0);
  EXPECT_EQ(image.PrefabName(), "units_whole.prefab");
}

TEST(ImageRes, AtlasSpriteRectangleInTextureCoordinates) {
  engine::UISpriteData s = Sprite("soldier", 0, 0, 64, 32, 4, 2, 6, 1);
  ImageRes image("atlas_units.png", 256, 128, false, true, &s);
  EXPECT_EQ(image.atlasResName(), "soldier");
  EXPECT_FLOAT_EQ(image.U(), 0);
  EXPECT_FLOAT_EQ(image.UWidth(), 0.25f);
  // Pixel y counts from the top and v from the bottom, so V is 1 - (0 + 32) / 128 = 0.75.
  EXPECT_FLOAT_EQ(image.V(), 0.75f);
  EXPECT_FLOAT_EQ(image.VHeight(), 0.25f);
  ExpectUV(image.GetUV(true, false)[0], 0.25f, 0.75f);
  EXPECT_EQ(image.width(), 64);
  // 64 + 4 + 2 = 70 and 32 + 6 + 1 = 39. The offsets are half the difference of opposite margins:
  // (4 - 2) / 2 = 1 and (1 - 6) / 2 = -2.5.
  EXPECT_EQ(image.OriginWidth(), 70);
  EXPECT_EQ(image.OriginHeight(), 39);
  EXPECT_FLOAT_EQ(image.OffsetX(), 1.0f);
  EXPECT_FLOAT_EQ(image.OffsetY(), -2.5f);
}

TEST(ImageRes, CornerArraysPerFlipAreBuiltOnceAndKept) {
  engine::UISpriteData s = Sprite("a", 64, 32, 64, 32);
  ImageRes image("flip_test.png", 256, 128, false, false, &s);
  // u 0.25..0.5, v 0.5..0.75
  struct Case {
    bool x, y;
    float u0, v0, u3, v3;
  } cases[] = {{false, false, 0.25f, 0.5f, 0.5f, 0.75f},
               {true, false, 0.5f, 0.5f, 0.25f, 0.75f},
               {false, true, 0.25f, 0.75f, 0.5f, 0.5f},
               {true, true, 0.5f, 0.75f, 0.25f, 0.5f}};
  // Corners 0 and 3 are opposite, so together they hold all four limits. A flip swaps the two u or
  // the two v values and leaves the rectangle in place.
  for (const auto& c : cases) {
    const auto& uv = image.GetUV(c.x, c.y);
    ExpectUV(uv[0], c.u0, c.v0);
    ExpectUV(uv[3], c.u3, c.v3);
    EXPECT_EQ(&uv, &image.GetUV(c.x, c.y));
  }
}

// A width of 0 cannot be divided by, so both axes stay in pixels: V is 4, neither divided by the
// height of 128 nor turned upside down.
TEST(ImageRes, ZeroSizedTextureKeepsThePixelRectangle) {
  engine::UISpriteData s = Sprite("raw", 3, 4, 5, 6);
  ImageRes image("zero_size.png", 0, 128, false, false, &s);
  EXPECT_FLOAT_EQ(image.U(), 3);
  EXPECT_FLOAT_EQ(image.V(), 4);
  EXPECT_FLOAT_EQ(image.UWidth(), 5);
  EXPECT_FLOAT_EQ(image.VHeight(), 6);
}

TEST(ImageRes, TextureIdsAreSharedAcrossLetterCase) {
  ImageRes a("idcase_units.png", 1, 1, false, false);
  ImageRes b("IDCASE_UNITS.png", 1, 1, false, false);
  ImageRes c("idcase_other.png", 1, 1, false, false);
  EXPECT_EQ(a.textureId(), b.textureId());
  // Ids run in sequence, so c being one above a shows that b took none. This holds only while no
  // earlier image has used these names.
  EXPECT_EQ(c.textureId(), a.textureId() + 1);
  ImageRes again("idcase_units.png", 2, 2, false, false);
  EXPECT_EQ(again.textureId(), a.textureId());
}

TEST(ImageRes, PrefabNameNeedsAnExtension) {
  ImageRes image("noextension", 1, 1, false, false);
  EXPECT_THROW(image.PrefabName(), std::out_of_range);
  ImageRes dotted("multi.part.png", 1, 1, false, false);
  // The name is cut at the first dot, not the last.
  EXPECT_EQ(dotted.PrefabName(), "multi.prefab");
}

class ImageRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Logger::SetDebug(true);
    res = engine::GameObject::Create("Main")->AddComponent<ResManager>();
  }
  // The debug switch is shared by the whole program and would stay on for later tests.
  void TearDown() override { Logger::SetDebug(false); }

  testsupport::FrameDriver frames;
  testsupport::LogCapture log;
  ResManager* res = nullptr;
};

TEST_F(ImageRegistryTest, ImagesFromTheCatalogueImageLine) {
  // In the image line the fourth field is 1 for Logo.png, which comes back transparent, and 2 for
  // Icon.png, which is found without a bundle.
  auto catalogue = TorvikHot::AssetsRes::FullManifest::ReadFromString(
      "login=Assets/HotRes/Login/=1=Logo==1==.png=11111111111111111111111111111111=True\n"
      "I:Logo.png,256,128,1,0|Icon.png,64,64,2,0|Late.png,32,32,0,0\n");
  ASSERT_EQ(ResManager::Instance(), res);
  // The login bundle is added before the images are created, so Logo.png is ready at once while
  // Late.png is held as missing.
  res->AddAB(catalogue->Get("login"));
  res->InitiateImageRes(*catalogue->GetTexInfos());

  auto logo = res->GetImage("Logo.png");
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->wholeWidth(), 256);
  EXPECT_TRUE(logo->isTransparent());
  EXPECT_TRUE(res->HasImage("Icon.png"));         // shipped inside: no bundle needed
  EXPECT_EQ(res->GetImage("logo.png"), nullptr);  // image keys compare exactly
  EXPECT_FALSE(res->HasImage("Late.png"));
  ASSERT_TRUE(res->MissingTexInfos());
  ASSERT_EQ(res->MissingTexInfos()->size(), 1u);

  // The texture arrives with a later bundle: the image is there right after.
  auto later = AB::Parse("late_p=Assets/HotRes/Late/=20=Late==1==.png=22222222222222222222222222222222=True");
  res->AddAB(later);
  EXPECT_TRUE(res->HasImage("Late.png"));
  EXPECT_TRUE(res->MissingTexInfos()->empty());

  // The result keeps the length and order of the request, with null for an unknown name.
  auto got = ImageRes::Get({"Logo.png", "nothing.png"});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], logo);
  EXPECT_EQ(got[1], nullptr);
}

TEST_F(ImageRegistryTest, GroupRowsFromNamesWithMissingFramesWarned) {
  res->InitiateImageRes({TexInfo("f1.png,8,8,2,0"), TexInfo("f2.png,8,8,2,0"), TexInfo("f3.png,8,8,2,0"),
                         TexInfo("f4.png,8,8,2,0")});
  // Five names in 2 groups give 5 / 2 = 2 frames each. Name i goes to row i / 2, column i % 2, so
  // gone.png leaves row 1, column 0 null; the fifth name fits no row and raises no warning.
  ImageResGroup group("walk", {"f1.png", "f2.png", "gone.png", "f4.png", "unused.png"}, 2);
  EXPECT_EQ(group.name, "walk");
  EXPECT_EQ(group.Groups(), 2);
  EXPECT_EQ(group.Frames(), 2);
  EXPECT_EQ(group.Res()[0][1], res->GetImage("f2.png"));
  EXPECT_EQ(group.Res()[1][0], nullptr);
  EXPECT_EQ(group.Res()[1][1], res->GetImage("f4.png"));
  EXPECT_EQ(log.count("ImageRes doesn't exist: gone.png"), 1u);
  EXPECT_FALSE(log.contains("unused.png"));

  // A group count of 0 must not reach the division of names into frames, since integer division by
  // zero is undefined.
  ImageResGroup none("empty", {"f1.png"}, 0);
  EXPECT_EQ(none.Groups(), 0);
  EXPECT_EQ(none.Frames(), 0);
}

TEST_F(ImageRegistryTest, DuplicateImageKeyLogsAndTheNewerWins) {
  res->InitiateImageRes({TexInfo("dup.png,8,8,2,0"), TexInfo("dup.png,16,16,2,0")});
  EXPECT_TRUE(log.contains("Failed to add: dup.png atlas: dup.png"));
  EXPECT_TRUE(log.contains("The same atlas: dup.png"));
  EXPECT_EQ(res->GetImage("dup.png")->wholeWidth(), 16);
}

}  // namespace
