// Labels' text through the text model: emoji slots and quads, right-to-left after wrapping, the
// emoji label material.
#include "presentation/label_text.h"

#include <fribidi.h>
#include <gtest/gtest.h>

#include "platform/codec/utf16.h"
#include "platform/render/material.h"
#include "platform/ui/ui_atlas.h"
#include "platform/ui/ui_label.h"
#include "presentation/unicode_parser.h"
#include "support/frame_driver.h"

namespace {

using engine::UILabel;

struct LabelTextTest : ::testing::Test {
  testsupport::FrameDriver driver;
  LabelTextTest() {
    LabelText::Install();
    auto* atlas = engine::GameObject::Create("EmojiAtlas")->AddComponent<engine::UIAtlas>();
    atlas->textureWidth = atlas->textureHeight = 64;
    atlas->spriteList = {{"1f600", 0, 0, 32, 32}};
    TorvikHot::Emoji::UnicodeParser::Initiate(atlas);
  }
  ~LabelTextTest() override {
    UILabel::textProcessor = nullptr;
    UILabel::emojiMaterialMaker = nullptr;
    UILabel::Arabic = false;
    TorvikHot::Emoji::UnicodeParser::Reset();
  }
  UILabel* Label(const std::string& text, int width, bool emoji) {
    auto* label = engine::GameObject::Create("Label")->AddComponent<UILabel>();
    label->text = text;
    label->width = width;
    label->supportEmoji = emoji;
    return label;
  }
};

TEST_F(LabelTextTest, AnEmojiIsOneSymbolQuadWithEmojiOnAndTwoGlyphsWithout) {
  UILabel* on = Label(
      "a\xF0\x9F\x98\x80"
      "b",
      200, true);
  UILabel* off = Label(
      "a\xF0\x9F\x98\x80"
      "b",
      200, false);
  driver.Step();
  ASSERT_EQ(on->quads.size(), 3u);
  EXPECT_TRUE(on->quads[1].symbol);
  EXPECT_FLOAT_EQ(on->quads[1].uv.x, 2.0f);  // shifted to the emoji atlas
  EXPECT_EQ(on->processedText, std::string("a\xF0\x9F\x98\x80") + '\0' + "b");
  ASSERT_EQ(off->quads.size(), 4u);  // the pair's two units print as glyphs (the font's own)
  EXPECT_FALSE(off->quads[1].symbol);

  on->text = "b";  // a changed text is laid out again in the next frame step
  driver.Step();
  EXPECT_EQ(on->processedText, "b");
}

// FriBidi on one line with a right-to-left base.
std::u16string Visual(std::u16string_view line) {
  std::vector<FriBidiChar> in(line.begin(), line.end()), out(line.size() + 1);
  FriBidiParType base = FRIBIDI_PAR_RTL;
  fribidi_log2vis(in.data(), static_cast<FriBidiStrIndex>(in.size()), &base, out.data(), nullptr, nullptr,
                  nullptr);
  return std::u16string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(in.size()));
}

TEST_F(LabelTextTest, RightToLeftRunsAfterWrappingLineByLine) {
  const std::u16string first = u"\u0645\u0631\u062D\u0628\u0627", second = u"\u0628\u0643\u0645";
  UILabel* label = Label(engine::Utf16ToUtf8(first + u" " + second), 50, false);
  label->isArabic = true;
  driver.Step();
  // Wrapped first (the space became the line feed), then each line converted in its place.
  EXPECT_EQ(engine::Utf8ToUtf16(label->processedText), Visual(first) + u"\n" + Visual(second));

  label->isArabic = false;
  UILabel::Arabic = true;  // the global switch does the same for every label
  label->text = engine::Utf16ToUtf8(u"[b]" + second + u"[/b]");
  driver.Step();
  EXPECT_EQ(engine::Utf8ToUtf16(label->processedText), u"[b]" + Visual(second) + u"[/b]");
}

TEST_F(LabelTextTest, ALabelWithoutRoomPrintsNothing) {
  UILabel* label = Label("abc", 0, true);
  driver.Step();
  EXPECT_EQ(label->processedText, "");
  EXPECT_TRUE(label->quads.empty());
}

TEST_F(LabelTextTest, TheEmojiMaterialIsMadeOncePerLabelAndFollowsTheFont) {
  UILabel* label = Label("x", 100, true);
  auto font = std::make_shared<engine::Font>("Arial.ttf");
  font->material = std::make_shared<engine::Material>(nullptr);
  auto glyphs =
      std::make_shared<engine::Texture2D>("glyphs", 1, 1, "rgba32", std::vector<std::uint8_t>(4, 255));
  font->material->set_mainTexture(glyphs);
  label->trueTypeFont = font;
  const auto material = label->drawMaterial();
  ASSERT_TRUE(material);
  EXPECT_EQ(material->mainTexture(), glyphs);
  EXPECT_TRUE(material->HasProperty("_MainTex2"));
  EXPECT_EQ(label->drawMaterial(), material);

  label->fontName = "bmpFont";  // a bitmap font does not use it
  EXPECT_NE(label->drawMaterial(), material);
  label->fontName.clear();
  auto assigned = std::make_shared<engine::Material>(nullptr);
  label->material = assigned;  // nor does an assigned material
  EXPECT_EQ(label->drawMaterial(), assigned);
}

}  // namespace
