/*
 * Checks the markup tag parser and the conversion between UTF-8 and UTF-16, including input that
 * is cut off or malformed.
 */
#include <gtest/gtest.h>

#include "platform/codec/utf16.h"
#include "platform/ui/text_markup.h"

namespace {

TEST(TextMarkupTest, TagsAndTheirEnds) {
  // The expected end is the index just past the closing bracket: "x[/sup]" read from 1 gives 7.
  // Two, six or eight hex digits make a tag, five do not.
  struct Case {
    std::u16string text;
    std::size_t at;
    std::optional<std::size_t> end;
  } cases[] = {
      {u"[b]x", 0, 3},
      {u"x[/sup]", 1, 7},
      {u"[-]", 0, 3},
      {u"[ff00aa]", 0, 8},
      {u"[FF00AA80]", 0, 10},
      {u"[7f]", 0, 4},
      {u"[url=x y]", 0, 9},
      {u"[/url]", 0, 6},
      {u"[zz]", 0, std::nullopt},
      {u"[ff00a]", 0, std::nullopt},
      {u"[b", 0, std::nullopt},
      {u"[url=]", 0, std::nullopt},
      {u"b]", 0, std::nullopt},
      {u"[b]", 3, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(engine::ParseMarkupTag(c.text, c.at), c.end) << engine::Utf16ToUtf8(c.text);
}

TEST(Utf16Test, RoundTripsAndReplacesWhatIsMalformed) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a, é, €, U+1F600
  EXPECT_EQ(engine::Utf8ToUtf16(text), u"a\u00E9\u20AC\U0001F600");
  EXPECT_EQ(engine::Utf16ToUtf8(engine::Utf8ToUtf16(text)), text);
  EXPECT_EQ(engine::Utf8ToUtf16("\xC0\xAFx\xE2\x82"), u"\uFFFDx\uFFFD");  // overlong, cut off
  // A lone high surrogate becomes the three UTF-8 bytes of U+FFFD, and the x after it survives.
  EXPECT_EQ(engine::Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
}

}  // namespace
