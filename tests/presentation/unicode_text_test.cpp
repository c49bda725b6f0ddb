/*
 * Checks the text model that gives each UTF-16 unit a slot and, with emoji on, puts a whole code
 * point in the first slot of a surrogate pair and 0 in the second. Parsing, rebuilding, cutting,
 * searching and the builder are tested with and without such slots. The Arabic tests compare
 * ToArabic with what FriBidi gives for each run between tags, computed by Visual.
 */
#include "presentation/unicode_text.h"

#include <fribidi.h>
#include <gtest/gtest.h>

#include <vector>

#include "core/logger.h"
#include "platform/codec/utf16.h"
#include "presentation/unicode_text_builder.h"
#include "support/log_capture.h"

namespace {

using TorvikHot::Emoji::UnicodeText;
using TorvikHot::Emoji::UnicodeTextBuilder;
using Codes = std::vector<std::int32_t>;

const std::u16string kSmile = u"a\U0001F600b";  // a, U+1F600, b: four units

// Reads through Length and the index operator instead of codes(), so it also works for a model
// parsed without emoji, where codes() is null.
Codes SlotsOf(const UnicodeText& t) {
  Codes out;
  for (int i = 0; i < t.Length(); ++i) out.push_back(t[i]);
  return out;
}

TEST(UnicodeTextTest, SlotsPerUnitWithAndWithoutEmoji) {
  struct Case {
    std::u16string text;
    bool emoji;
    Codes slots;
  } cases[] = {
      {kSmile, true, {0x61, 0x1F600, 0, 0x62}},
      {kSmile, false, {0x61, 0xD83D, 0xDE00, 0x62}},
      {u"\xDE00x", true, {0, 0x78}},  // a lone low surrogate
      {u"x\xD83D", true, {0x78, 0}},  // a high surrogate at the very end
      {u"\xD83Dx", true, {0, 0x78}},  // a high surrogate without its partner
  };
  // Slots and units stay equal in number in each case. With emoji on, an unpaired surrogate
  // becomes 0, while with emoji off the surrogates stay as they are.
  for (const Case& c : cases) {
    UnicodeText t(c.text, c.emoji);
    EXPECT_EQ(t.Length(), static_cast<int>(c.slots.size()));
    EXPECT_EQ(SlotsOf(t), c.slots);
    EXPECT_EQ(t.hasCodes(), c.emoji);
  }
  // Four slots make 3 the last valid index.
  EXPECT_THROW(UnicodeText(kSmile, true)[4], std::out_of_range);
}

TEST(UnicodeTextTest, EmptyAndAbsentStrings) {
  UnicodeText on(u"", true), off(u"", false), absent({}, true);
  // With emoji on, even an empty string has a slot list, so null means "parsed without emoji" and
  // not "no text".
  ASSERT_NE(on.codes(), nullptr);
  EXPECT_TRUE(on.codes()->empty());
  EXPECT_EQ(off.codes(), nullptr);
  EXPECT_EQ(absent.text(), u"");
  // Re-parsing a reused model with emoji off drops its slots.
  on.Parse(kSmile, true);
  on.Parse(u"abc", false);
  EXPECT_EQ(on.codes(), nullptr);
  EXPECT_EQ(on.Length(), 3);
}

TEST(UnicodeTextTest, ToTextRebuildsAstralCodesWithATrailingNul) {
  const Codes codes{0x61, 0x1F600, 0, 0x62};
  EXPECT_EQ(UnicodeText::ToText(codes, true), std::u16string(u"a\U0001F600") + u'\0' + u"b");
  // Without emoji each code is cut to its low 16 bits, so 0x1F600 comes out as 0xF600.
  EXPECT_EQ(UnicodeText::ToText(codes, false), (std::u16string{0x61, 0xF600, 0x0000, 0x62}));
  EXPECT_EQ(UnicodeText::ToText({}, true), u"");
  // Re-parsing the rebuilt text gives that U+0000 a slot of its own.
  UnicodeText again(UnicodeText::ToText(codes, true), true);
  // The rebuilt text has five units: a, the two surrogates, U+0000 and b. The pair takes two slots
  // and the U+0000 a third, so a round trip makes the text one slot longer.
  EXPECT_EQ(SlotsOf(again), (Codes{0x61, 0x1F600, 0, 0, 0x62}));
}

TEST(UnicodeTextTest, ToTextDropsAndReportsCodesThatAreNoScalarValues) {
  Logger::SetDebug(true);
  testsupport::LogCapture log;
  // -1 is negative, 0x110000 lies just above the last code point 0x10FFFF, and 0xD800 is a
  // surrogate, which gives the three reports counted below.
  EXPECT_EQ(UnicodeText::ToText(Codes{0x61, -1, 0x110000, 0xD800, 0x62}, true), u"ab");
  EXPECT_EQ(log.count("not a Unicode scalar value"), 3u);
  // Without emoji the codes are units: surrogate halves stay, as they are half of an emoji.
  EXPECT_EQ(UnicodeText::ToText(Codes{0xD83D, 0xDE00}, false), u"\U0001F600");
  Logger::SetDebug(false);
}

TEST(UnicodeTextTest, SubstringAndRemove) {
  const UnicodeText on(kSmile, true), off(u"abcd", false);
  EXPECT_EQ(on.Substring(0, 4), on);
  // A length past the end is clipped to what is left.
  EXPECT_EQ(on.Substring(0, 99), on);
  // Slots 1 and 2 are the emoji and its filler 0. The filler is written into the text as U+0000.
  const UnicodeText cut = on.Substring(1, 2);
  EXPECT_EQ(SlotsOf(cut), (Codes{0x1F600, 0}));
  EXPECT_EQ(cut.text(), std::u16string(u"\U0001F600") + u'\0');
  EXPECT_EQ(SlotsOf(on), (Codes{0x61, 0x1F600, 0, 0x62}));  // unchanged

  // A start beyond the end gives an empty text and does not throw.
  EXPECT_EQ(off.Substring(10, 5).text(), u"");
  EXPECT_EQ(off.Substring(2, 10).text(), u"cd");
  EXPECT_EQ(off.Substring(1, 2).text(), u"bc");

  const UnicodeText removed = on.Remove(1, 2);
  EXPECT_EQ(SlotsOf(removed), (Codes{0x61, 0x62}));
  EXPECT_EQ(removed.text(), u"ab");
  EXPECT_EQ(off.Remove(1, 2).text(), u"ad");
}

TEST(UnicodeTextTest, IndexOf) {
  const UnicodeText on(kSmile, true), off(kSmile, false);
  EXPECT_EQ(on.IndexOf(0x1F600, 0), 1);
  // The code sits in slot 1 only, so a search that starts at its filler slot misses it.
  EXPECT_EQ(on.IndexOf(0x1F600, 2), -1);
  EXPECT_EQ(on.IndexOf(0x62, 0), 3);
  EXPECT_EQ(off.IndexOf(0xDE00, 0), 2);
  EXPECT_EQ(off.IndexOf(0x61, 1), -1);
}

TEST(UnicodeTextBuilderTest, AppendInsertLengthAndBack) {
  UnicodeTextBuilder b;
  b.Append(std::u16string_view());  // absent: nothing
  EXPECT_EQ(b.Length(), 0);
  b.Append(UnicodeText(kSmile, true));  // slots
  b.Append(0x0A);
  b.Append(u"xy");
  b.Insert(0, u">>");
  EXPECT_EQ(b.buffers, (Codes{'>', '>', 0x61, 0x1F600, 0, 0x62, 0x0A, 'x', 'y'}));
  b.SetLength(20);  // never grows
  EXPECT_EQ(b.Length(), 9);
  // Cuts off the line break and "xy", which leaves the b at index 5 as the last slot.
  b.SetLength(6);
  EXPECT_EQ(b[5], 0x62);
  b[0] = '<';
  // The bound follows the shortened length, so index 6, valid before the cut, now throws.
  EXPECT_THROW(b[6], std::out_of_range);
  const UnicodeText t = b.ToUnicodeText(true);
  EXPECT_EQ(t.text(), std::u16string(u"<>a\U0001F600") + u'\0' + u"b");
  EXPECT_TRUE(t.hasCodes());

  UnicodeTextBuilder units;
  units.Append(UnicodeText(kSmile, false));  // no slots: units
  EXPECT_EQ(units.buffers, (Codes{0x61, 0xD83D, 0xDE00, 0x62}));
  EXPECT_EQ(units.ToUnicodeText(false).text(), kSmile);
}

// FriBidi on one line with a right-to-left base: what each run between tags must turn into.
std::u16string Visual(std::u16string_view line) {
  std::vector<FriBidiChar> in, out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char16_t u = line[i];
    if (engine::IsHighSurrogate(u) && i + 1 < line.size()) {
      // FriBidi takes whole code points. For D83D DE00 this gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600, and the extra ++i steps over the low half.
      in.push_back(0x10000 + ((u - 0xD800) << 10) + (line[i + 1] - 0xDC00));
      ++i;
    } else {
      in.push_back(u);
    }
  }
  out.resize(in.size() + 1);
  FriBidiParType base = FRIBIDI_PAR_RTL;
  fribidi_log2vis(in.data(), static_cast<FriBidiStrIndex>(in.size()), &base, out.data(), nullptr, nullptr,
                  nullptr);
  std::u16string s;
  // Only the first in.size() entries are read, as out was made one element longer than the input.
  for (std::size_t i = 0; i < in.size(); ++i) engine::AppendUtf16(s, out[i]);
  return s;
}

TEST(UnicodeTextArabicTest, RunsBetweenTagsAreShapedLineByLine) {
  const std::u16string salam = u"\u0633\u0644\u0627\u0645 1 abc";  // Arabic, a digit and Latin
  const std::u16string shalom = u"\u05E9\u05DC\u05D5\u05DD";       // Hebrew
  // The line break is at index 5 and the second word starts at 6. The expected text shapes the two
  // parts apart, because reordering them as one line would swap the words.
  const std::u16string two = u"\u0645\u0631\u062D\u0628\u0627\n\u0639\u0627\u0644\u0645";
  struct Case {
    const char* name;
    std::u16string in, want;
  } cases[] = {
      {"untagged run", salam, Visual(salam)},
      {"tagged Arabic", u"[ff0000]" + salam + u"[-]", u"[ff0000]" + Visual(salam) + u"[-]"},
      {"tagged Hebrew between two runs", u"x" + shalom + u"[b]" + shalom + u"[/b]",
       Visual(u"x" + shalom) + u"[b]" + Visual(shalom) + u"[/b]"},
      {"two lines keep their order", u"[url=a]" + two + u"[/url]",
       u"[url=a]" + Visual(two.substr(0, 5)) + u"\n" + Visual(two.substr(6)) + u"[/url]"},
      {"all tags", u"[b][i][/i][/b]", u"[b][i][/i][/b]"},
      {"empty", u"", u""},
      {"a bracket that is no tag is text", u"[zz]" + shalom, Visual(u"[zz]" + shalom)},
      {"no tag, then a tag", u"[zz]" + shalom + u"[b]" + shalom,
       Visual(u"[zz]" + shalom) + u"[b]" + Visual(shalom)},
  };
  // Tags are expected back unchanged and in place, with each run shaped on its own. "[zz]" is no
  // tag, so it is shaped together with the text that follows it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UnicodeText plain(c.in, false);
    plain.ToArabic(false);
    EXPECT_EQ(plain.text(), c.want);
    EXPECT_FALSE(plain.hasCodes());
  }
  // Joined forms: the shaper turned the isolated Arabic letters into presentation forms.
  EXPECT_NE(Visual(salam).find(u'\uFEB3'), std::u16string::npos);  // initial seen
}

TEST(UnicodeTextArabicTest, SlotsAreRebuiltWhenTheModelHadThem) {
  const std::u16string text = u"\u0644\u0627 \U0001F600";
  UnicodeText t(text, true);
  t.ToArabic(true);
  EXPECT_EQ(t.text(), Visual(text));
  ASSERT_TRUE(t.hasCodes());
  // Slots left over from before the reshaping could disagree with the new text, so the lengths are
  // compared.
  EXPECT_EQ(t.Length(), static_cast<int>(t.text().size()));
  // Finding the full code point shows that the pair was put together again and not left as two
  // halves.
  EXPECT_NE(t.IndexOf(0x1F600, 0), -1);
}

}  // namespace
