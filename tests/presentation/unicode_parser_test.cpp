/*
 * Checks the static table that maps an emoji code point to an atlas symbol. Each test fills the
 * atlas's sprite list, hands the atlas to Initiate and looks symbols up by code point. Because the
 * table is static, the fixture resets it both before and after a test, so no symbol leaks into the
 * next one.
 */
#include "presentation/unicode_parser.h"

#include <gtest/gtest.h>

#include "platform/ui/ui_atlas.h"
#include "support/frame_driver.h"

namespace {

using TorvikHot::Emoji::UnicodeParser;

struct UnicodeParserTest : ::testing::Test {
  testsupport::FrameDriver driver;
  engine::UIAtlas* atlas = nullptr;
  UnicodeParserTest() {
    UnicodeParser::Reset();
    atlas = engine::GameObject::Create("EmojiAtlas")->AddComponent<engine::UIAtlas>();
    atlas->textureWidth = 128;
    atlas->textureHeight = 128;
  }
  ~UnicodeParserTest() override { UnicodeParser::Reset(); }
};

TEST_F(UnicodeParserTest, NoTableBeforeTheAtlasIsRegistered) {
  EXPECT_FALSE(UnicodeParser::HasTable());
  EXPECT_EQ(UnicodeParser::GetSymbol(0x1F600), nullptr);
}

TEST_F(UnicodeParserTest, OneSymbolPerSpriteByLowerCaseHexCodePoint) {
  // Six sprites leave three symbols: "0023" and "0031" are filtered out, the second "263a" takes
  // the place of the first, and the joined name "1f1e8-1f1f3" counts as one.
  atlas->spriteList = {{"1f600", 0, 0, 32, 32}, {"263a", 32, 0, 32, 32},        {"0023", 64, 0, 32, 32},
                       {"0031", 96, 0, 32, 32}, {"1f1e8-1f1f3", 0, 32, 32, 32}, {"263a", 32, 32, 16, 16}};
  UnicodeParser::Initiate(atlas);
  EXPECT_EQ(UnicodeParser::Count(), 3u);  // digits and "#" filtered; a repeated name replaces
  const engine::BMSymbol* smile = UnicodeParser::GetSymbol(0x1F600);
  ASSERT_NE(smile, nullptr);
  EXPECT_EQ(smile->spriteName, "1f600");
  EXPECT_EQ(smile->sequence, "E");
  EXPECT_FLOAT_EQ(smile->scale, 1.5f);
  EXPECT_TRUE(smile->validated());
  ASSERT_NE(UnicodeParser::GetSymbol(0x263A), nullptr);
  EXPECT_EQ(UnicodeParser::GetSymbol(0x23), nullptr);  // key "23", never "0023"
  EXPECT_EQ(UnicodeParser::GetSymbol(0x31), nullptr);
}

TEST_F(UnicodeParserTest, EachRegistrationStartsAFreshTable) {
  atlas->spriteList = {{"1f600", 0, 0, 32, 32}};
  UnicodeParser::Initiate(atlas);
  // The list now holds a different sprite, so a table that merged registrations would still find
  // 0x1F600 below.
  atlas->spriteList = {{"1f601", 0, 0, 32, 32}};
  UnicodeParser::Initiate(atlas);
  EXPECT_EQ(UnicodeParser::GetSymbol(0x1F600), nullptr);
  EXPECT_NE(UnicodeParser::GetSymbol(0x1F601), nullptr);
}

TEST_F(UnicodeParserTest, SpriteThatCannotValidateIsKeptUnvalidated) {
  atlas->textureWidth = 0;  // no size: nothing validates
  atlas->spriteList = {{"1f600", 0, 0, 32, 32}};
  UnicodeParser::Initiate(atlas);
  // A failed validation leaves the symbol in the table, so a caller that needs a usable one has to
  // ask validated() as well.
  ASSERT_NE(UnicodeParser::GetSymbol(0x1F600), nullptr);
  EXPECT_FALSE(UnicodeParser::GetSymbol(0x1F600)->validated());
}

}  // namespace
