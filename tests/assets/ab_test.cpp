/*
 * Checks the text form of a bundle record and the names derived from it. A record is one line of
 * fields split on '=', with lists split on ','. The tests read such lines with Parse, write them
 * with ToString, and run Simplify, which moves a shared folder and extension out of the asset
 * names into prefix and postfix. ABIndexer joins the parts again, so its name and full path show
 * that factoring, writing and reading lose nothing. The fixture's log tells reported input from
 * input that is skipped silently.
 */
#include "assets/ab.h"

#include <gtest/gtest.h>

#include "assets/catalogue_text.h"
#include "catalogue_fixture.h"

namespace {

using TorvikHot::AssetsRes::CatalogueFormatError;
using Strings = std::vector<std::string>;

class ABTest : public CatalogueTest {};

TEST_F(ABTest, ReadsEveryFieldCount) {
  struct Case {
    const char* line;
    // False means that Parse returns null without throwing, which is its answer to a line of fewer
    // than five fields.
    bool record;
    std::optional<std::string> hash;
    bool local;
  };
  // One to four fields give no record and eight or more give one. The ninth field is the hash and
  // the tenth the local flag, both optional, and anything after them is ignored, as with "extra"
  // and "fields". The last case shows that an empty hash reads as unset and that the flag is
  // trimmed of spaces and the trailing carriage return.
  const Case cases[] = {
      {"", false, {}, false},
      {"ui=x", false, {}, false},
      {"ui=a=b=c", false, {}, false},
      {"ui=Assets/HotRes/UI/=5=a,b=base=12==.png", true, {}, false},
      {"ui=Assets/HotRes/UI/=5=a,b=base=12==.png=0123456789ABCDEF0123456789ABCDEF", true,
       "0123456789ABCDEF0123456789ABCDEF", false},
      {"ui=Assets/HotRes/UI/=5=a,b=base=12==.png=0123456789ABCDEF0123456789ABCDEF=True", true,
       "0123456789ABCDEF0123456789ABCDEF", true},
      {"ui=Assets/HotRes/UI/=5=a,b=base=12==.png=H=true=extra=fields", true, "H", true},
      {"ui=Assets/HotRes/UI/=5=a,b=base=12==.png==  False\r", true, {}, false},
  };
  for (const auto& c : cases) {
    ABPtr ab = AB::Parse(c.line);
    ASSERT_EQ(ab != nullptr, c.record) << c.line;
    if (!ab) continue;
    EXPECT_EQ(ab->bundle, "ui");
    EXPECT_EQ(ab->prefix, "Assets/HotRes/UI/");
    EXPECT_EQ(ab->priority, 5u);
    EXPECT_EQ(ab->assets, (Strings{"a", "b"}));
    EXPECT_EQ(ab->dependencies, (Strings{"base"}));
    EXPECT_EQ(ab->size, 12u);
    EXPECT_EQ(ab->postfix, ".png");
    EXPECT_EQ(ab->hash, c.hash) << c.line;
    EXPECT_EQ(ab->isInLocalPath, c.local) << c.line;
  }
  EXPECT_TRUE(log.entries().empty());
}

// The line has exactly eight fields: text, Assets/Other/, 0, two empty lists, 5, an empty one and
// an empty postfix. The prefix is dropped because it lies outside Assets/HotRes/, while the empty
// postfix stays set to "" rather than becoming unset.
TEST_F(ABTest, EmptyListsAndForeignPrefix) {
  ABPtr ab = AB::Parse("text=Assets/Other/=0===5==");
  ASSERT_TRUE(ab);
  EXPECT_TRUE(ab->assets.empty());
  EXPECT_TRUE(ab->dependencies.empty());
  EXPECT_FALSE(ab->prefix);
  EXPECT_FALSE(ab->hash);
  EXPECT_FALSE(ab->isInLocalPath);
  EXPECT_EQ(ab->postfix, "");
}

TEST_F(ABTest, MalformedLinesThrowAndWriteTheEngineLogEvenWithLoggingOff) {
  Logger::SetDebug(false);
  log.clear();
  const char* bad[] = {
      "ui=p=1=a=b",                // five fields
      "ui=p=1=a=b=2",              // six
      "ui=p=1=a=b=2=",             // seven
      "ui=p=x=a=b=2==",            // priority not a number
      "ui=p=1=a=b=-2==",           // negative size
      "ui=p=1=a=b=4294967296==",   // size overflows 32 bits
      "ui=p=1=a=b=2==.png=H=yes",  // local flag not a boolean
  };
  for (const char* line : bad) {
    // Clearing before each line ties the message found below to this line and not to an earlier
    // one.
    log.clear();
    EXPECT_THROW(AB::Parse(line), CatalogueFormatError) << line;
    EXPECT_TRUE(log.contains(std::string("Exception caught parsing line ") + line + " into AB")) << line;
  }
}

TEST_F(ABTest, WrittenLineReadsBackWithEveryField) {
  AB ab;
  ab.bundle = "city";
  ab.prefix = "Assets/HotRes/City/";
  ab.postfix = ".prefab";
  ab.priority = 7;
  ab.size = 4096;
  ab.hash = "D41D8CD98F00B204E9800998ECF8427E";
  ab.assets = {"house", "tower"};
  ab.dependencies = {"global_p", "shaders"};
  ab.isInLocalPath = true;
  // ToString writes ten fields. The seventh is left empty, which is why two separators follow the
  // size 4096.
  std::string line = ab.ToString();
  EXPECT_EQ(line,
            "city=Assets/HotRes/City/=7=house,tower=global_p,shaders=4096==.prefab="
            "D41D8CD98F00B204E9800998ECF8427E=True");
  ABPtr back = AB::Parse(line);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->ToString(), line);
  EXPECT_EQ(back->hash, ab.hash);
  EXPECT_TRUE(back->isInLocalPath);

  AB bare;
  bare.bundle = "x";
  // Untouched fields write as nothing, as 0 or as False, and the separators still make ten fields,
  // so Parse accepts the line.
  EXPECT_EQ(bare.ToString(), "x==0===0====False");
  EXPECT_EQ(AB::Parse(bare.ToString())->ToString(), bare.ToString());
}

TEST_F(ABTest, SimplifyFactorsOneFolderAndOneExtensionWithoutChangingKeysOrPaths) {
  struct Case {
    Strings assets;
    std::optional<std::string> prefix, postfix;
    Strings factored;
  };
  // The folder must match with its letter case, so UI and ui share nothing. The extension is
  // factored only together with a folder: in the fourth case both names end in .png, yet the
  // postfix stays unset.
  const Case cases[] = {
      {{"Assets/HotRes/UI/a.png", "Assets/HotRes/UI/b.png"}, "Assets/HotRes/UI/", ".png", {"a", "b"}},
      {{"Assets/HotRes/UI/a.png", "Assets/HotRes/UI/b.jpg"}, "Assets/HotRes/UI/", {}, {"a.png", "b.jpg"}},
      {{"Assets/HotRes/UI/a.png", "Assets/HotRes/UI/noext"}, "Assets/HotRes/UI/", {}, {"a.png", "noext"}},
      {{"Assets/HotRes/UI/a.png", "Assets/HotRes/ui/b.png"},
       {},
       {},
       {"Assets/HotRes/UI/a.png", "Assets/HotRes/ui/b.png"}},
      {{"Assets/HotRes/UI/a.png", "b.png"}, {}, {}, {"Assets/HotRes/UI/a.png", "b.png"}},
      // Outside the root a prefix would not survive a read, so the record stays whole.
      {{"Assets/Other/a.png", "Assets/Other/b.png"}, {}, {}, {"Assets/Other/a.png", "Assets/Other/b.png"}},
  };
  for (const auto& c : cases) {
    auto ab = std::make_shared<AB>();
    ab->bundle = "ui";
    ab->assets = c.assets;
    // Key and full path of each asset as they were before factoring, in list order. For
    // "Assets/HotRes/UI/a.png" the key is "a.png", and the stored name "a" must still give both
    // afterwards.
    std::vector<std::pair<std::string, std::string>> before;
    for (const auto& a : ab->assets) {
      AB::ABIndexer entry(a, ab);
      before.emplace_back(entry.name, entry.Asset());
    }
    ab->Simplify();
    EXPECT_EQ(ab->prefix, c.prefix) << c.assets[0];
    EXPECT_EQ(ab->postfix, c.postfix) << c.assets[0];
    EXPECT_EQ(ab->assets, c.factored);
    for (std::size_t i = 0; i < ab->assets.size(); ++i) {
      AB::ABIndexer entry(ab->assets[i], ab);
      EXPECT_EQ(entry.name, before[i].first);
      EXPECT_EQ(entry.Asset(), before[i].second);
    }
    // The factored record survives a write and a read with the same full paths.
    ABPtr back = AB::Parse(ab->ToString());
    for (std::size_t i = 0; i < back->assets.size(); ++i)
      EXPECT_EQ(AB::ABIndexer(back->assets[i], back).Asset(), before[i].second);
  }
}

TEST_F(ABTest, SimplifyTwiceOnlyLogsAnError) {
  auto ab = std::make_shared<AB>();
  ab->bundle = "ui";
  ab->assets = {"Assets/HotRes/UI/a.png"};
  ab->Simplify();
  // The second call must leave the names alone and only report, so the list still holds "a".
  ab->Simplify();
  EXPECT_EQ(ab->assets, (Strings{"a"}));
  EXPECT_TRUE(log.contains("The AB has already been simplified: ui"));
}

TEST_F(ABTest, IndexEntryNamesAndShortNames) {
  auto ab = std::make_shared<AB>();
  ab->bundle = "scenes";
  ab->prefix = "Assets/HotRes/Scenes/";
  ab->postfix = ".unity";
  AB::ABIndexer scene("Login", ab);
  EXPECT_EQ(scene.name, "Login.unity");
  EXPECT_EQ(scene.ShortName(), "Login");
  EXPECT_EQ(scene.Asset(), "Assets/HotRes/Scenes/Login.unity");
  // With an empty postfix the short name is cut at the last dot of the name itself: "a.b.c" gives
  // "a.b". A dot in first place is no cut, so ".hidden" stays whole.
  ab->postfix = "";
  EXPECT_EQ(AB::ABIndexer("a.b.c", ab).ShortName(), "a.b");
  EXPECT_EQ(AB::ABIndexer("noext", ab).ShortName(), "noext");
  EXPECT_EQ(AB::ABIndexer(".hidden", ab).ShortName(), ".hidden");
}

TEST_F(ABTest, ListFields) {
  // An empty field is an empty list and not a list of one empty name, but an empty name between
  // two commas is kept.
  EXPECT_TRUE(AB::ParseStrs("").empty());
  EXPECT_EQ(AB::ParseStrs("a,,b"), (Strings{"a", "", "b"}));
  std::string out = "[";
  AB::AppendStrings(out, {"a", "b"});
  AB::AppendStrings(out, {});
  EXPECT_EQ(out, "[a,b");
}

}  // namespace
