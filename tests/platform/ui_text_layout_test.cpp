#include <gtest/gtest.h>

#include "platform/codec/utf16.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_atlas.h"
#include "support/frame_driver.h"

namespace {

using Slots = std::vector<std::int32_t>;

Slots Of(std::u16string_view s) { return Slots(s.begin(), s.end()); }
std::u16string Text(const Slots& s) {
  std::u16string out;
  for (std::int32_t c : s) out.push_back(static_cast<char16_t>(c));
  return out;
}

TEST(TextLayoutTest, WrapsAtSpacesOrInsideLongWordsAndTagsTakeNoRoom) {
  const engine::TextMetrics metrics{10, 20};
  // Width is in the same unit as the metrics: 50 holds five glyphs, so "hello world" breaks at its
  // space, which becomes the line feed, while 110 holds its eleven glyphs exactly and leaves it
  // whole.
  struct Case {
    std::u16string in;
    int width;
    std::u16string want;
  } cases[] = {
      {u"hello world", 50, u"hello\nworld"},
      {u"hello world", 110, u"hello world"},
      {u"abcdefgh", 50, u"abcde\nfgh"},
      {u"ab cd ef", 50, u"ab cd\nef"},
      {u"[ff0000]hello[-] world", 50, u"[ff0000]hello[-]\nworld"},
      {u"a\nbcdefg", 30, u"a\nbcd\nefg"},
      {u"ab\x01\x02\x03"
       u"cd",
       40,
       u"ab\x01\x02\x03"
       u"cd"},  // control codes take no room
      {u"", 50, u""},
  };
  for (const Case& c : cases) {
    Slots out;
    engine::WrapSlots(Of(c.in), metrics, c.width, nullptr, out);
    EXPECT_EQ(Text(out), c.want) << engine::Utf16ToUtf8(c.in);
  }
}

TEST(TextLayoutTest, PrintsGlyphsLinesAndEmojiQuadsShiftedByTwo) {
  testsupport::FrameDriver driver;
  auto* atlas = engine::GameObject::Create("Atlas")->AddComponent<engine::UIAtlas>();
  atlas->textureWidth = atlas->textureHeight = 64;
  atlas->spriteList = {{"1f600", 0, 0, 32, 32}};
  engine::BMSymbol smile;
  smile.spriteName = "1f600";
  smile.scale = 1.5f;
  ASSERT_TRUE(smile.Validate(*atlas));
  const engine::SymbolLookup symbols = [&](std::int32_t c) { return c == 0x1F600 ? &smile : nullptr; };
  const Slots slots{'a', 0x1F600, 0, '\n', '[', 'b', ']', 'c'};
  std::vector<engine::TextQuad> quads;

  engine::PrintSlots(slots, {10, 20}, symbols, true, quads);
  ASSERT_EQ(quads.size(), 3u);  // a, the emoji, c: the 0 slot, the line feed and the tag print nothing
  EXPECT_EQ(quads[0].code, 'a');
  EXPECT_FALSE(quads[0].symbol);
  EXPECT_TRUE(quads[1].symbol);
  EXPECT_FLOAT_EQ(quads[1].x, 10);
  EXPECT_FLOAT_EQ(quads[1].width, 48);  // 32 pixels at scale 1.5
  // The sprite fills the top left quarter of the 64-pixel texture: u runs 0 to 0.5 and, measured
  // from the bottom, v runs 0.5 to 1. The shift adds 2 to both u values.
  EXPECT_EQ(quads[1].uv, engine::Vector4(2, 0.5f, 2.5f, 1));
  EXPECT_EQ(quads[2].code, 'c');
  EXPECT_FLOAT_EQ(quads[2].x, 0);
  EXPECT_FLOAT_EQ(quads[2].y, 20);

  // The vector is reused; entry 1 can show the unshifted values only because the call replaces the
  // earlier quads.
  engine::PrintSlots(slots, {10, 20}, symbols, false, quads);  // emoji off: no shift
  EXPECT_EQ(quads[1].uv, engine::Vector4(0, 0.5f, 0.5f, 1));
}

}  // namespace
