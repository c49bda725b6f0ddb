/*
 * Tests how NameList stores its names. A list split from text inside a shared string points into
 * that string and shares its ownership, while a list split from other text takes a copy. AB::Parse
 * builds records on such lists, Simplify narrows them in place, and appending leaves both the text
 * and other copies unchanged. The last test takes the same records through a file read, a merge
 * and lookups by file name.
 */
#include "assets/name_list.h"

#include <gtest/gtest.h>

#include <fstream>

#include "assets/ab.h"
#include "assets/full_manifest.h"
#include "support/temp_dir.h"

namespace {

using Strings = std::vector<std::string>;

// Compares addresses, not characters: a name passes if its bytes lie between text.data() and the
// end of text. An equal name held in another buffer fails, and an empty list passes.
bool Views(const NameList& list, const std::string& text) {
  for (std::string_view name : list)
    if (name.data() < text.data() || name.data() + name.size() > text.data() + text.size()) return false;
  return true;
}

TEST(NameListTest, ReadRecordsViewTheCatalogueTextAndKeepItAlive) {
  auto store = std::make_shared<const std::string>("ui=Assets/HotRes/UI/=5=a.png,b.png=base=12==");
  ABPtr ab = AB::Parse(*store, store);
  ASSERT_TRUE(ab);
  EXPECT_EQ(ab->assets, (Strings{"a.png", "b.png"}));
  EXPECT_TRUE(Views(ab->assets, *store));
  std::weak_ptr<const std::string> watch = store;
  store.reset();
  ASSERT_FALSE(watch.expired());  // the record holds the text its names view
  // The input ended after "12==", so ToString writes out the trailing fields it left off, ending
  // in "False".
  EXPECT_EQ(ab->ToString(), "ui=Assets/HotRes/UI/=5=a.png,b.png=base=12====False");
  ab.reset();
  EXPECT_TRUE(watch.expired());
}

TEST(NameListTest, TextOutsideTheStoreIsCopiedOnce) {
  auto store = std::make_shared<const std::string>("other text");
  std::string line = "x,y";
  NameList list = NameList::Split(line, store);
  EXPECT_FALSE(Views(list, *store));
  EXPECT_FALSE(Views(list, line));
  // Overwriting line would change the names if the list still pointed into it.
  line.assign("zzz");
  EXPECT_EQ(list, (Strings{"x", "y"}));
  // Empty text gives no names at all, while a single comma gives two empty ones. The store may be
  // null.
  EXPECT_TRUE(NameList::Split("", store).empty());
  EXPECT_EQ(NameList::Split(",", nullptr), (Strings{"", ""}));
}

TEST(NameListTest, EditsNeverReachACopyOrTheSharedText) {
  auto store = std::make_shared<const std::string>("a,b");
  NameList read = NameList::Split(*store, store);
  NameList copy = read;
  copy.push_back(copy[0]);  // appending a name of its own while it still views the text
  copy.push_back("c");
  EXPECT_EQ(copy, (Strings{"a", "b", "a", "c"}));
  EXPECT_EQ(read, (Strings{"a", "b"}));
  EXPECT_EQ(*store, "a,b");

  NameList second = copy;  // shares copy's own store until either appends
  second.push_back("d");
  copy.push_back("e");
  EXPECT_EQ(second, (Strings{"a", "b", "a", "c", "d"}));
  EXPECT_EQ(copy, (Strings{"a", "b", "a", "c", "e"}));
  NameList many;
  for (int i = 0; i < 1000; ++i) many.push_back(std::to_string(i));  // earlier views survive growth
  EXPECT_EQ(many[0], "0");
  EXPECT_EQ(many[999], "999");
}

TEST(NameListTest, FactoringKeepsViewingTheReadText) {
  auto store =
      std::make_shared<const std::string>("ui==0=Assets/HotRes/UI/a.png,Assets/HotRes/UI/b.png=base=1==");
  ABPtr ab = AB::Parse(*store, store);
  // Factoring moves the shared start and end of both names into prefix and postfix, so
  // "Assets/HotRes/UI/a.png" shrinks to "a", still inside the original text.
  ab->Simplify();
  EXPECT_EQ(ab->prefix, "Assets/HotRes/UI/");
  EXPECT_EQ(ab->postfix, ".png");
  EXPECT_EQ(ab->assets, (Strings{"a", "b"}));
  EXPECT_TRUE(Views(ab->assets, *store));
}

TEST(NameListTest, ACatalogueReadFromAFileServesLookupsAfterMerges) {
  testsupport::TempDir dir;
  std::string path = (dir.path() / "catalogue.txt").string();
  {
    std::ofstream out(path);
    out << "ui=Assets/HotRes/UI/=5=b,a=base=12==.png\nfx=Assets/HotRes/FX/=1=spark=base=3==.prefab\n";
  }
  auto read = TorvikHot::AssetsRes::FullManifest::Read(path);
  ASSERT_TRUE(read);
  // Editing a copy leaves the stored record as it was until AddAB merges the two.
  auto edit = read->Get("ui")->Copy();
  edit->assets = {"c"};
  read->AddAB(edit);  // merged with the read record's names, sorted
  EXPECT_EQ(read->Get("ui")->assets, (Strings{"a", "b", "c"}));
  auto found = read->GetABIndexer("spark.prefab");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Asset(), "Assets/HotRes/FX/spark.prefab");
  // The merged record holds "c" with the postfix ".png", and the lookup matches it whatever the
  // case of the letters.
  EXPECT_TRUE(read->GetABIndexer("C.PNG"));
  EXPECT_FALSE(read->GetABIndexer("d.png"));
}

}  // namespace
