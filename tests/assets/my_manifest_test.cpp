/*
 * Checks the sign-on catalogue, a single text of records that each end in an equals sign: bundle
 * items, patch sizes marked "P:" and catalogue hashes marked "M:". Tests read a text, query or
 * change the result, and compare what is written back. Item names are compared exactly, case
 * included, and items keep their record order in memory but are sorted when written. A malformed
 * number makes the whole read return null with a log line, while an unsuitable name costs only its
 * own record. The last test covers the name and path checks by themselves.
 */
#include "assets/my_manifest.h"

#include <gtest/gtest.h>

#include <sstream>

#include "assets/safe_file_name.h"
#include "catalogue_fixture.h"
#include "platform/codec/base64.h"

namespace {

class MyManifestTest : public CatalogueTest {};

const char* kHash = "0123456789ABCDEF0123456789ABCDEF";

// An item splits at commas into name, an empty field, priority, size, another empty field and the
// hash. "short" has four fields and is skipped, "five" lacks only the hash, and the extra seventh
// field is ignored. A lower-case "p:" does not mark a patch record.
TEST_F(MyManifestTest, ReadsItemRecordsOfEveryFieldCount) {
  auto m = MyManifest::ReadFromText(
      "short,,1,2=five,,3,4,=six,,5,6,,0123456789ABCDEF0123456789ABCDEF="
      "seven,,7,8,,0123456789ABCDEF0123456789ABCDEF,extra=Case,,1,1,=case,,2,2,=p:x=");
  ASSERT_TRUE(m);
  std::vector<std::string> names;
  for (const auto& [name, item] : m->bundleHashMap) names.push_back(name);
  // Iteration follows the record order, and "Case" and "case" stay two items.
  EXPECT_EQ(names, (std::vector<std::string>{"five", "six", "seven", "Case", "case"}));
  EXPECT_FALSE(m->GetItem("five")->hash);
  EXPECT_EQ(m->GetItem("five")->priority, 3u);
  EXPECT_EQ(m->GetItem("five")->size, 4u);
  EXPECT_EQ(m->GetItem("six")->hash, kHash);
  EXPECT_EQ(m->GetItem("seven")->hash, kHash);
  EXPECT_FALSE(m->GetItem("short"));
  EXPECT_FALSE(m->GetItem("p:x"));
  EXPECT_FALSE(m->patches);
}

// Line breaks are not separators here, so they become part of the hash before them or the name
// after them. Only numbers put up with blanks: " 2 " reads as 2.
TEST_F(MyManifestTest, NothingIsTrimmedAroundItemRecords) {
  auto m = MyManifest::ReadFromText("a,,1,1,,H\r\n=\r\nb,, 2 ,3,,J");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->GetItem("a")->hash, "H\r\n");
  ASSERT_TRUE(m->GetItem("\r\nb"));
  EXPECT_EQ(m->GetItem("\r\nb")->priority, 2u);
  EXPECT_FALSE(m->GetItem("b"));
}

TEST_F(MyManifestTest, TrailingSeparatorAndLaterItemsForOneName) {
  auto with = MyManifest::ReadFromText("a,,1,2,,H=a,,3,4,,J=");
  auto without = MyManifest::ReadFromText("a,,1,2,,H=a,,3,4,,J");
  ASSERT_TRUE(with && without);
  EXPECT_EQ(with->ToText(), without->ToText());
  // The later record replaces the earlier one as a whole, priority and hash together.
  EXPECT_EQ(with->GetItem("a")->priority, 3u);
  EXPECT_EQ(with->GetItem("a")->hash, "J");
}

// Removing keeps the others in record order; a name removed and added again goes last; a copy
// is its own map.
TEST_F(MyManifestTest, RemoveKeepsRecordOrder) {
  auto m = MyManifest::ReadFromText("a,,1,1,,A=b,,1,1,,B=c,,1,1,,C=d,,1,1,,D=");
  ASSERT_TRUE(m);
  m->Remove("b");
  // Removing a name that is not there changes nothing.
  m->Remove("missing");
  m->Remove("a");
  m->Add(MyManifest::Item("a", 2, 2));
  // Taken while c is still present, so the later removal shows that the two maps are apart.
  MyManifest copy = *m;
  m->Remove("c");
  auto names = [](const MyManifest& x) {
    std::vector<std::string> out;
    // Prints key and item name side by side, so an item that ended up under a wrong key after the
    // removals would be seen.
    for (const auto& [name, item] : x.bundleHashMap) out.push_back(name + ":" + item.bundle);
    return out;
  };
  EXPECT_EQ(names(*m), (std::vector<std::string>{"d:d", "a:a"}));
  EXPECT_EQ(names(copy), (std::vector<std::string>{"c:c", "d:d", "a:a"}));
  EXPECT_EQ(copy.GetItem("a")->priority, 2u);
  EXPECT_FALSE(m->GetItem("c"));
  EXPECT_TRUE(copy.GetItem("c"));
}

TEST_F(MyManifestTest, PatchAndCatalogueHashRecords) {
  // Patch records are pairs of old hash and size; the last piece, "ODD", has no partner and is
  // dropped. The two hash records are merged pair by pair: manifest2 takes the later value and
  // other keeps its own.
  auto m = MyManifest::ReadFromText(
      "a,,1,2,,H=P: OLD1|0|OLD2|7|ODD \n=M:manifest2|AAA|other|BBB=M:manifest2|CCC|dangling=");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->GetPatch("OLD1"), 1u);  // a zero size reads as one kilobyte
  EXPECT_EQ(m->GetPatch("OLD2"), 7u);
  // Zero means that no patch is known. A listed size of 0 is raised to 1 so that it cannot be
  // mistaken for this.
  EXPECT_EQ(m->GetPatch("ODD"), 0u);
  EXPECT_EQ(m->patches->size(), 2u);
  EXPECT_EQ(m->GetManifestHash("manifest2"), "CCC");
  EXPECT_EQ(m->GetManifestHash("other"), "BBB");
  EXPECT_FALSE(m->GetManifestHash("dangling"));
  // Blanks around any piece are dropped, so a written pair list reads back the same.
  auto blanks = MyManifest::ReadFromText("M:a |B |c|D");
  EXPECT_EQ(blanks->GetManifestHash("a"), "B");
  EXPECT_EQ(blanks->GetManifestHash("c"), "D");
  EXPECT_EQ(MyManifest::ReadFromText(blanks->ToText())->ToText(), "M:a|B|c|D=");

  // Unlike hash records, a second patch record replaces the first entirely, so A is gone.
  auto replaced = MyManifest::ReadFromText("P:A|1|B|2=P:C|3");
  EXPECT_EQ(replaced->GetPatch("A"), 0u);
  EXPECT_EQ(replaced->GetPatch("C"), 3u);
  auto onePiece = MyManifest::ReadFromText("P:A");
  ASSERT_TRUE(onePiece->patches);
  // The record exists but holds no full pair: the list is present and empty, which is not the same
  // as no list.
  EXPECT_TRUE(onePiece->patches->empty());
  EXPECT_EQ(onePiece->GetPatch("A"), 0u);
  EXPECT_EQ(MyManifest::ReadFromText("x,,1,1,")->GetPatch("A"), 0u);
}

// One bad number rejects the text, even when the records before it were fine. No exception leaves
// the reader; the caller sees only the empty result, and the log names the record, counted from 1.
TEST_F(MyManifestTest, BadNumbersFailTheWholeReadNamingTheRecord) {
  const std::pair<const char*, const char*> bad[] = {
      {"a,,1,2,,H=b,,1,big,,H",
       "Sign-on catalogue record 2 is malformed: size \"big\" is not an unsigned 32-bit decimal number: "
       "\"b,,1,big,,H\""},
      {"a,,-1,2,,H", "record 1 is malformed: priority \"-1\""},
      {"a,,1,2,,H=P:X|1.5", "record 2 is malformed: patch size \"1.5\""},
      {"a,,1,99999999999,,H", "record 1 is malformed: size \"99999999999\""},
  };
  for (const auto& [text, why] : bad) {
    // Cleared for each case, so a message from an earlier one cannot satisfy the check.
    log.clear();
    EXPECT_FALSE(MyManifest::ReadFromText(text)) << text;
    EXPECT_TRUE(log.contains(why)) << text;
  }
}

TEST_F(MyManifestTest, UnsafeBundleNamesAreRefused) {
  // The refusals must be logged with debug output off as well.
  Logger::SetDebug(false);
  auto m = MyManifest::ReadFromText("../x,,1,1,,H=a/b,,1,1,,H=ok,,1,1,,H");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->bundleHashMap.size(), 1u);
  EXPECT_TRUE(log.contains("Refused sign-on catalogue record 1: unsafe bundle name \"../x\""));
  EXPECT_TRUE(log.contains("Refused sign-on catalogue record 2: unsafe bundle name \"a/b\""));
}

TEST_F(MyManifestTest, WritesSortedItemsThenPatchesThenHashesAndReadsBack) {
  MyManifest m;
  m.Add(MyManifest::Item("text", 2, 80));
  MyManifest::Item login("login", 1, 300);
  login.hash = kHash;
  m.Add(login);
  m.Add(std::string_view("Global_p,,1,120,,H"));
  // The patch list is optional and must be created before entries can be set.
  m.patches.emplace();
  m.patches->Set("OLD", 12);
  m.patches->Set("ANCIENT", 30);
  m.Add("manifest2", "MMM");
  // Items are sorted by name, but patches keep the order in which they were set, OLD before
  // ANCIENT. An item without a hash keeps its last comma, so the field count stays the same.
  std::string expected = std::string("Global_p,,1,120,,H=login,,1,300,,") + kHash +
                         "=text,,2,80,,=P:OLD|12|ANCIENT|30=M:manifest2|MMM=";
  EXPECT_EQ(m.ToText(), expected);
  std::string path = (dir / "sso").string();
  ASSERT_TRUE(m.WriteTo(path));
  auto back = MyManifest::ReadFrom(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->ToText(), expected);
  // The empty hash field reads back as no hash, not as an empty text.
  EXPECT_FALSE(back->GetItem("text")->hash);

  MyManifest empty;
  empty.patches.emplace();
  // An empty list is still written, so reading it back keeps the difference between empty and
  // absent.
  EXPECT_EQ(empty.ToText(), "P:=");
  EXPECT_FALSE(MyManifest::ReadFrom((dir / "missing").string()));
  EXPECT_TRUE(log.contains("MyManifest does not exist: " + (dir / "missing").string()));
  EXPECT_FALSE(m.WriteTo((dir / "no_folder" / "sso").string()));
}

TEST_F(MyManifestTest, FromABAndTheBase64TextOfTheSignOnAnswer) {
  AB ab;
  ab.bundle = "city";
  ab.priority = 4;
  ab.size = 10;
  ab.hash = kHash;
  MyManifest m;
  m.Add(ab);
  EXPECT_EQ(m.GetItem("city")->ToString(), std::string("city,,4,10,,") + kHash);

  // The three leading bytes are a byte order mark. If the reader left them in place they would
  // become part of the first name, and "city" would not be found.
  std::string text =
      "\xEF\xBB\xBF"
      "city,,4,10,,H=M:manifest2|ABC=";
  auto decoded = engine::Base64Decode(engine::Base64Encode(text));
  ASSERT_TRUE(decoded);
  std::istringstream in(*decoded);
  auto read = MyManifest::ReadFrom(in);
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->GetItem("city"));
  EXPECT_EQ(read->GetManifestHash("manifest2"), "ABC");
}

// A file name is one component; a path may have several, none of them empty, "." or "..". Dots
// inside a longer name are accepted.
TEST(SafeFileName, AcceptsOnlyOnePlainComponent) {
  using TorvikHot::AssetsRes::IsSafeAssetPath;
  using TorvikHot::AssetsRes::IsSafeFileName;
  for (std::string_view ok : {"login", "global_p", "manifest2_@temp@", "a..b", ".hidden", "lua2"})
    EXPECT_TRUE(IsSafeFileName(ok)) << ok;
  // The last entry needs its length given, because a plain literal would end at the zero byte and
  // be the valid name "a".
  for (std::string_view bad :
       {std::string_view(""), std::string_view("."), std::string_view(".."), std::string_view("a/b"),
        std::string_view("/abs"), std::string_view("a\\b"), std::string_view("a\0b", 3)})
    EXPECT_FALSE(IsSafeFileName(bad)) << bad;
  EXPECT_TRUE(IsSafeAssetPath("Assets/HotRes/UI/a.png"));
  for (std::string_view bad : {"/Assets/a.png", "Assets//a.png", "Assets/../a.png", "Assets/", "a\\b"})
    EXPECT_FALSE(IsSafeAssetPath(bad)) << bad;
  // In three pieces the test judges the joined path, wherever the pieces are cut.
  for (std::string_view path :
       {"Assets/HotRes/UI/a.png", "Assets/../a.png", "../../outside.png", "/etc/passwd", "Assets//a.png",
        "a/./b", "a/.../b", "a/..b/c", "..", ".", "a/", "x",
        // Long enough for the eight-byte steps: dots-only words, a separator or backslash inside one.
        "Assets/HotRes/UI/a_longer_name_of_words.png", "Assets/......../x", "Assets/................",
        "Assets/HotRes/........./..", "Assets/HotRes/abcdefgh/../ijklmnop",
        "Assets/HotRes/abcdefgh\\ijklmnop", "Assets/HotRes/abcdefg/", "Assets/HotRes/abcdefgh//x"}) {
    // Tries every pair of cuts, empty pieces included: "x" alone gives three. A piece can mislead
    // when seen alone, as "a/.." does when "a/..b/c" is cut after the dots, so the parts must be
    // judged as one path.
    for (std::size_t i = 0; i <= path.size(); ++i) {
      for (std::size_t j = i; j <= path.size(); ++j) {
        // The one-piece check, tested above, serves as the reference, so these paths need no
        // expected values of their own.
        EXPECT_EQ(IsSafeAssetPath(path.substr(0, i), path.substr(i, j - i), path.substr(j)),
                  IsSafeAssetPath(path))
            << path << " cut at " << i << ", " << j;
      }
    }
  }
}

}  // namespace
