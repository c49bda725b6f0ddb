/*
 * Exercises the full bundle catalogue as a text format, as a set of records in memory and as a
 * file on disk. Many tests parse the same sample text, change or save the result, and compare
 * catalogues through ToText. Lookups by bundle name and by asset file name ignore case, and the
 * asset index has to follow the records as they are added, replaced and removed. Log lines are
 * checked beside return values, because bad input can end in a thrown error, a null result or a
 * dropped record, depending on what is wrong.
 */
#include "assets/full_manifest.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <sstream>

#include "catalogue_fixture.h"

namespace {

using TorvikHot::AssetsRes::CatalogueFormatError;
using TorvikHot::AssetsRes::FullManifest;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

// Fields are split at equals signs: name, prefix, priority, assets, dependencies, size, a field
// left empty here, postfix, hash and the local flag. An empty field still holds its place: in
// global_p the three signs after 120 stand for the empty seventh field and an empty postfix before
// the hash. The records are not in name order, so tests can tell line order from sorted order.
const char* kCatalogue =
    "login=Assets/HotRes/Login/"
    "=1=LoginPanel,Logo=global_p,text=300==.prefab=11111111111111111111111111111111=True\n"
    "global_p=Assets/HotRes/Global/=1=Common.mat=shaders=120===22222222222222222222222222222222=True\n"
    "text=Assets/HotRes/Text/=2=en,de=shaders=80==.json=33333333333333333333333333333333=False\n"
    "shaders=Assets/HotRes/Shaders/=0=Diffuse,Unlit==40==.shader=44444444444444444444444444444444=True\n"
    "I:Logo.png,256,128,3,0|Atlas_UI.png,1024,1024,2,1\n";

// Keeps the order of GetABs, so comparing with a list checks order as well as membership.
Strings Names(const FullManifest& m) {
  Strings out;
  for (const auto& ab : m.GetABs()) out.push_back(ab->bundle);
  return out;
}

class FullManifestTest : public CatalogueTest {};

// Lowers the process's file-size limit for one scope, which makes real writes fail once a file
// reaches that many bytes.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // Crossing the limit raises SIGXFSZ, whose default action ends the process. Ignored, the
    // signal gives way to a failed write that the code under test can report, so this must come
    // before the limit drops.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Only the soft limit changes. The hard limit stays as it was, which lets the destructor raise
    // the soft one again without special rights.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit goes back before the signal handler, so there is no moment with the low limit and
  // the default, process-ending action together.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST_F(FullManifestTest, ReadsRecordsInLineOrderAndTheImageLine) {
  FullManifest m;
  std::istringstream in(kCatalogue);
  m.ReadFrom(in);
  EXPECT_EQ(Names(m), (Strings{"login", "global_p", "text", "shaders"}));
  EXPECT_TRUE(m.IsSimplified());
  // The record is spelled "text"; hash lookup by name ignores case, as Get does with "Login"
  // below.
  EXPECT_EQ(m.GetHash("TEXT"), "33333333333333333333333333333333");
  ASSERT_TRUE(m.Get("Login"));
  EXPECT_EQ(m.Get("Login")->dependencies, (Strings{"global_p", "text"}));
  auto images = m.GetTexInfos();
  ASSERT_TRUE(images);
  ASSERT_EQ(images->size(), 2u);
  // The constructor's last argument is the transparent flag, and the inside flag is set apart.
  // Together they match the 3 in the image line: bit 0 is transparent, bit 1 is inside. The atlas
  // entry has 2, so only the second flag is on, and its final 1 marks it as an atlas.
  TexInfo logo("Logo.png", 256, 128, true);
  logo.isResInside = true;
  EXPECT_EQ((*images)[0], logo);
  EXPECT_FALSE((*images)[0].isAtlas);
  EXPECT_FALSE((*images)[1].isTransparent);
  EXPECT_TRUE((*images)[1].isResInside);
  EXPECT_TRUE((*images)[1].isAtlas);
}

TEST_F(FullManifestTest, TextVariantsReadAlike) {
  std::string plain = kCatalogue;
  // The sample ends in one line feed, so dropping the last character removes exactly that.
  std::string withoutFinalLineFeed = plain.substr(0, plain.size() - 1);
  std::string withBom = "\xEF\xBB\xBF" + plain;
  std::string withBlankLines = "\n" + plain + "\n\n";
  // Comparing texts instead of single fields means that a stray empty record, or a byte order mark
  // stuck to the first bundle name, would show up in any variant.
  auto reference = FullManifest::ReadFromString(plain)->ToText();
  for (const auto& text : {withoutFinalLineFeed, withBom, withBlankLines})
    EXPECT_EQ(FullManifest::ReadFromString(text)->ToText(), reference);
}

// Lines are cut at the line feed alone, so a carriage return belongs to whatever field comes last.
// Record a ends at its postfix and keeps the character there; in record b the last field is the
// flag, which still reads as true, and the image line's final number still parses.
TEST_F(FullManifestTest, CarriageReturnStaysInTheLastField) {
  auto m = FullManifest::ReadFromString(
      "a=Assets/HotRes/A/=1=x==2==.png\r\n"
      "b=Assets/HotRes/B/=1=y==2==.png=H=True\r\n"
      "I:x.png,1,2,1,1\r\n");
  EXPECT_EQ(m->Get("a")->postfix, ".png\r");
  EXPECT_TRUE(m->Get("b")->isInLocalPath);
  EXPECT_EQ(m->Get("b")->postfix, ".png");
  auto images = m->GetTexInfos();
  ASSERT_TRUE(images);
  EXPECT_TRUE((*images)[0].isAtlas);
}

// Names that differ only in case are one record. The later line replaces the earlier one
// completely, including the spelling, which is why the map's key is "UI". The last image line wins
// in the same way.
TEST_F(FullManifestTest, LaterLinesWinForOneNameInAnyCaseAndForTheImageLine) {
  auto m = FullManifest::ReadFromString(
      "ui=Assets/HotRes/UI/=1=a==2===OLD\n"
      "I:a.png,1,1,0,0\n"
      "UI=Assets/HotRes/UI/=1=b==2===NEW\n"
      "I:b.png,2,2,0,0\n");
  ASSERT_EQ(m->Count(), 1u);
  EXPECT_EQ(m->Get("ui")->hash, "NEW");
  const auto byName = m->GetABMap();
  ASSERT_EQ(byName.size(), 1u);
  EXPECT_EQ(byName.begin()->first, "UI");
  // Shared pointers compare by address, so this checks that the map and Get hand out the same
  // record object, not equal copies.
  EXPECT_EQ(byName.begin()->second, m->Get("ui"));
  EXPECT_EQ((*m->GetTexInfos())[0].resName, "b.png");
  // With no image line the result is unset, which differs from an empty list.
  EXPECT_FALSE(FullManifest::ReadFromString("ui==1=a==2==")->GetTexInfos());
}

TEST_F(FullManifestTest, MalformedLineNamesTheLineAndLeavesTheCatalogueAsItWas) {
  auto m = FullManifest::ReadFromString(kCatalogue);
  std::string before = m->ToText();
  try {
    // The first line is valid and the second is not. Reading must be all or nothing: neither may
    // "ok" be added nor the old records be lost, which the comparison with the earlier text
    // proves.
    m->ReadFromString2("ok==1=a==2==\nbad==x=a==2==\n");
    FAIL() << "no error";
  } catch (const CatalogueFormatError& e) {
    // Line numbers in messages count from 1, so the second line is reported as 2.
    EXPECT_STREQ(e.what(), "catalogue line 2: priority \"x\" is not an unsigned 32-bit decimal number");
  }
  EXPECT_EQ(m->ToText(), before);
  EXPECT_TRUE(log.contains("Exception caught parsing line bad==x=a==2== into AB"));
}

TEST_F(FullManifestTest, FileReadsReportMissingAndMalformedFiles) {
  std::string missing = (dir / "nope").string();
  // A file that does not exist is an ordinary outcome: the static Read returns null and the member
  // ReadFrom keeps the records it had. Both only log. A file that exists but cannot be parsed
  // throws from both.
  EXPECT_EQ(FullManifest::Read(missing), nullptr);
  EXPECT_TRUE(log.contains("Cannot find file: " + missing));
  auto m = FullManifest::ReadFromString(kCatalogue);
  m->ReadFrom(missing);
  EXPECT_EQ(m->Count(), 4u);
  EXPECT_TRUE(log.contains("MyManifest does not exist: " + missing));

  std::string bad = (dir / "manifest_").string();
  // This splits into six fields: a, an empty prefix, 1, x, y and 2. The shortest records accepted
  // in these tests have eight, counting the empty ones at the end.
  testsupport::WriteFile(bad, "a==1=x=y=2\n");
  EXPECT_THROW(FullManifest::Read(bad), CatalogueFormatError);
  EXPECT_TRUE(log.contains("Exception caught reading file " + bad + " as FullManifest\ncatalogue line 1:"));
  EXPECT_THROW(m->ReadFrom(bad), CatalogueFormatError);
  EXPECT_EQ(m->Count(), 4u);
}

TEST_F(FullManifestTest, UnsafeNamesAreRefusedWithAnErrorLine) {
  // Refusals have to reach the log even with debug output switched off.
  Logger::SetDebug(false);
  auto m = FullManifest::ReadFromString(
      "../evil=Assets/HotRes/A/=1=x==2==\n"
      "dep=Assets/HotRes/A/=1=x=ok,../../etc=2==\n"
      "slash=Assets/HotRes/A/=1=x=a\\b=2==\n"
      "asset=Assets/HotRes/A/=1=..==2==\n"
      "/abs==1=x==2==\n"
      "good=Assets/HotRes/A/=1=x=ok=2==\n"
      "up==1=Assets/a.png,../../outside.png==2==\n"
      "root==1=/etc/passwd==2==\n"
      "prefixed=Assets/HotRes/../../=1=x==2==\n"
      "postfixed=Assets/HotRes/A/=1=x==2==/../../y\n"
      "fine==1=Assets/a.png,Assets/b..c/d.png==2==\n");
  EXPECT_EQ(Names(*m), (Strings{"good", "fine"}));
  // The index is keyed by the part after the last slash, so these are the keys the refused records
  // would have left behind.
  EXPECT_FALSE(m->GetABIndexer(".."));
  EXPECT_FALSE(m->GetABIndexer("outside.png"));
  EXPECT_FALSE(m->GetABIndexer("passwd"));
  EXPECT_TRUE(m->GetABIndexer("x"));
  EXPECT_TRUE(m->GetABIndexer("d.png"));
  EXPECT_TRUE(
      log.contains("Refused catalogue line 4: unsafe asset path \"Assets/HotRes/A/..\" of bundle asset"));
  EXPECT_TRUE(log.contains("Refused catalogue line 7: unsafe asset path \"../../outside.png\" of bundle up"));
  EXPECT_TRUE(log.contains("Refused catalogue line 8: unsafe asset path \"/etc/passwd\" of bundle root"));
  EXPECT_TRUE(log.contains(
      "Refused catalogue line 9: unsafe asset path \"Assets/HotRes/../../x\" of bundle prefixed"));
  EXPECT_TRUE(log.contains(
      "Refused catalogue line 10: unsafe asset path \"Assets/HotRes/A/x/../../y\" of bundle postfixed"));
  EXPECT_TRUE(log.contains("Refused catalogue line 1: unsafe bundle name \"../evil\""));
  EXPECT_TRUE(log.contains("Refused catalogue line 2: unsafe dependency \"../../etc\" of bundle dep"));
  EXPECT_TRUE(log.contains("Refused catalogue line 3: unsafe dependency \"a\\b\" of bundle slash"));
  EXPECT_TRUE(log.contains("Refused catalogue line 5: unsafe bundle name \"/abs\""));
}

TEST_F(FullManifestTest, WriteThenReadIsTheSameCatalogue) {
  auto m = FullManifest::ReadFromString(kCatalogue);
  // The test folder also holds the log file, so a folder of its own lets the count at the end be
  // exactly one.
  fs::create_directory(dir / "bundles");
  std::string path = (dir / "bundles" / "manifest_").string();
  ASSERT_TRUE(m->WriteTo(path));
  std::string written = testsupport::ReadFile(path);
  // Sorted by name, image line last, one line feed each.
  EXPECT_EQ(written.substr(0, written.find('=')), "global_p");
  EXPECT_EQ(written.back(), '\n');
  EXPECT_EQ(written.substr(written.rfind("I:")), "I:Logo.png,256,128,3,0|Atlas_UI.png,1024,1024,2,1\n");
  auto back = FullManifest::Read(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->ToText(), written);
  // The file is sorted and the original is in line order, so records are paired by name, not by
  // position.
  for (const auto& ab : m->GetABs()) EXPECT_EQ(back->Get(ab->bundle)->ToString(), ab->ToString());
  // Only the final file is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "bundles"), fs::directory_iterator()), 1);
}

TEST_F(FullManifestTest, FailedWriteKeepsTheOldFile) {
  std::string path = (dir / "manifest_").string();
  testsupport::WriteFile(path, "old\n");
  bool ok;
  {
    // A file-size limit makes the write fail part-way, as a full disk would.
    FileSizeLimit limit(16);
    // The limit covers every file the process writes, so the scope holds nothing but the read and
    // the write. The catalogue is far longer than 16 bytes, so the write cannot finish.
    ok = FullManifest::ReadFromString(kCatalogue)->WriteTo(path);
  }
  EXPECT_FALSE(ok);
  // The old text survives because a failed write never replaces the target, and the folder count
  // below shows that no partial file stays behind.
  EXPECT_EQ(testsupport::ReadFile(path), "old\n");
  EXPECT_TRUE(log.contains("Cannot write catalogue " + path));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);  // and _LOG.log
  EXPECT_FALSE(FullManifest().WriteTo((dir / "no_folder" / "manifest_").string()));
}

TEST_F(FullManifestTest, IndexLooksUpWithoutCaseAndKeepsTheFirstOfADuplicate) {
  auto m = FullManifest::ReadFromString(kCatalogue);
  // The key is asset name plus postfix, compared without case: "LoginPanel" and ".prefab" are
  // found as "loginpanel.PREFAB". The bare "LoginPanel" is not a key, as a later check shows.
  auto entry = m->GetABIndexer("loginpanel.PREFAB");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->ab->bundle, "login");
  EXPECT_EQ(entry->Asset(), "Assets/HotRes/Login/LoginPanel.prefab");
  EXPECT_EQ(m->GetABIndexer("Common.mat")->Asset(), "Assets/HotRes/Global/Common.mat");
  EXPECT_FALSE(m->GetABIndexer(""));
  auto odd = FullManifest::ReadFromString(
      "odd=Assets/HotRes/O/=1=a.b,c==2==_x.y\nplain==1=Assets/HotRes/P/d.tar.gz==2==");
  // A postfix need not start with a dot and an asset may contain one: "a.b" plus "_x.y" gives the
  // key "a.b_x.y". For "plain", which has a whole path as its asset, the key is what follows the
  // last slash, extra dots included.
  EXPECT_EQ(odd->GetABIndexer("A.B_X.Y")->Asset(), "Assets/HotRes/O/a.b_x.y");
  EXPECT_EQ(odd->GetABIndexer("c_x.y")->name, "c_x.y");
  EXPECT_EQ(odd->GetABIndexer("d.tar.GZ")->Asset(), "Assets/HotRes/P/d.tar.gz");
  EXPECT_FALSE(m->GetABIndexer("LoginPanel"));

  // A copied record keeps the postfix ".json", so its asset "en" makes the same key as the one in
  // "text".
  auto clash = std::make_shared<AB>(*m->Get("text"));
  clash->bundle = "text2";
  clash->assets = {"en", "fr"};
  m->AddAB(clash);
  EXPECT_EQ(m->GetABIndexer("en.json")->ab->bundle, "text");
  EXPECT_EQ(m->GetABIndexer("fr.json")->ab->bundle, "text2");
  // Two lookups ran since the clash was added, yet the duplicate is reported once.
  EXPECT_EQ(log.count("FullManifest has dup en.json. The bundles: text and text2"), 1u);
  // An entry handed out stays valid after the catalogue drops its index.
  m->Remove("text");
  EXPECT_EQ(entry->name, "LoginPanel.prefab");
  // With the first owner gone, the key falls to the bundle that had lost the clash, so removal
  // must not simply delete the key.
  EXPECT_EQ(m->GetABIndexer("en.json")->ab->bundle, "text2");
}

TEST_F(FullManifestTest, AddMergesAssetsOfTheReplacedRecordAndBundleFailedForgets) {
  FullManifest m;
  auto first = std::make_shared<AB>();
  first->bundle = "ui";
  first->assets = {"a", "b"};
  m.AddAB(first);
  auto second = std::make_shared<AB>();
  second->bundle = "UI";
  second->assets = {"c", "b"};
  m.AddAB(second);
  ASSERT_EQ(m.Count(), 1u);
  // AddAB puts the replaced record's assets first and then the new ones not yet listed: a, b, then
  // c, with b kept once.
  EXPECT_EQ(m.Get("ui")->assets, (Strings{"a", "b", "c"}));
  auto third = std::make_shared<AB>();
  third->bundle = "ui";
  third->assets = {"z"};
  // InternalAddAB replaces without merging, so only z is left.
  m.InternalAddAB(third);
  EXPECT_EQ(m.Get("ui")->assets, (Strings{"z"}));
  ASSERT_TRUE(m.GetABIndexer("z"));
  m.BundleFailed("Ui");
  EXPECT_FALSE(m.Get("ui"));
  EXPECT_FALSE(m.GetABIndexer("z"));
}

// Many records at once: the rest keep their order and are found by name; a record added after
// lands last and a dropped name can come back.
TEST_F(FullManifestTest, RemoveWhereKeepsOrderAndLookups) {
  auto m = FullManifest::ReadFromString(kCatalogue);
  // This lookup makes sure the index is in use before the removal, so the failed lookup later
  // proves that it was refreshed.
  ASSERT_TRUE(m->GetABIndexer("en.json"));
  m->RemoveWhere([](const ABPtr& ab) { return ab->bundle == "login" || ab->bundle == "text"; });
  EXPECT_EQ(Names(*m), (Strings{"global_p", "shaders"}));
  EXPECT_FALSE(m->Get("login"));
  EXPECT_FALSE(m->GetABIndexer("en.json"));
  EXPECT_EQ(m->Get("SHADERS")->bundle, "shaders");
  EXPECT_EQ(m->GetABIndexer("Unlit.shader")->ab->bundle, "shaders");
  m->Remove("Global_P");
  auto back = std::make_shared<AB>();
  back->bundle = "login";
  m->InternalAddAB(back);
  m->RemoveWhere([](const ABPtr&) { return false; });
  // The order is traced through each step: global_p and shaders remain after the first removal,
  // then global_p goes, and login, added again, lands behind shaders.
  EXPECT_EQ(Names(*m), (Strings{"shaders", "login"}));
  // The catalogue stores the very object it was given, so a caller that keeps the pointer shares
  // the record with it.
  EXPECT_EQ(m->Get("login"), back);
  m->RemoveWhere([](const ABPtr&) { return true; });
  EXPECT_EQ(m->Count(), 0u);
  EXPECT_FALSE(m->Get("shaders"));
}

// Validate does two jobs here. It factors full asset paths into prefix, names and postfix, and it
// drops the record that has no file in the given folder.
TEST_F(FullManifestTest, ValidateFactorsAndDropsRecordsWithoutALocalFile) {
  auto m = FullManifest::ReadFromString(
      "present==1=Assets/HotRes/P/a.png,Assets/HotRes/P/b.png==2===H=True\n"
      "packaged==1=Assets/HotRes/Q/c.png==2===H=False\n");
  EXPECT_FALSE(m->IsSimplified());
  ASSERT_TRUE(m->GetABIndexer("c.png"));
  // Any content under the bundle's name is enough: the record says size 2 and hash H, these six
  // bytes are neither, and the record is kept.
  testsupport::WriteFile(dir / "present", "bundle");
  m->Validate(dir.str());
  EXPECT_TRUE(m->IsSimplified());
  EXPECT_EQ(Names(*m), (Strings{"present"}));
  // Both paths share "Assets/HotRes/P/" in front and ".png" behind, which leaves "a" and "b". The
  // index must still rebuild the full path, as the next check shows.
  EXPECT_EQ(m->Get("present")->assets, (Strings{"a", "b"}));
  EXPECT_EQ(m->GetABIndexer("b.png")->Asset(), "Assets/HotRes/P/b.png");
  EXPECT_FALSE(m->GetABIndexer("c.png"));
  EXPECT_TRUE(log.contains("Simplified manifest"));
}

TEST_F(FullManifestTest, CacheChecksAndMatchAgainstTheSignOnCatalogue) {
  auto m = FullManifest::ReadFromString(kCatalogue);
  auto sso = MyManifest::ReadFromText(
      "login,,1,300,,11111111111111111111111111111111=global_p,,1,120,,22222222222222222222222222222222="
      "text,,2,80,,33333333333333333333333333333333=shaders,,0,40,,44444444444444444444444444444444");
  ASSERT_TRUE(sso);
  EXPECT_TRUE(m->MatchTo(*sso));
  EXPECT_TRUE(m->IsCached(*sso->GetItem("text")));
  // A copy by value, so changing its flag does not touch the catalogue. The catalogue has False
  // for this bundle, and a query with True does not count as cached although the rest is equal.
  AB text = *m->Get("text");
  EXPECT_TRUE(m->IsCached(text));
  text.isInLocalPath = true;
  EXPECT_FALSE(m->IsCached(text));

  sso->Add(MyManifest::Item("extra", 1, 1));
  EXPECT_FALSE(m->MatchTo(*sso));
  sso->Remove("extra");
  sso->Remove("text");
  // The count is back at four, so the mismatch cannot come from the number of items.
  sso->Add(MyManifest::Item("TEXT", 2, 80));  // the sign-on catalogue compares names exactly
  EXPECT_FALSE(m->MatchTo(*sso));
  MyManifest::Item noHash("nohash", 1, 1);
  auto withoutHash = std::make_shared<AB>();
  withoutHash->bundle = "nohash";
  m->AddAB(withoutHash);
  // Neither side has a hash, and two absent hashes count as a match.
  EXPECT_TRUE(m->IsCached(noHash));
}

// Only bundles with the same hash on both sides stay. The hash of text has changed, global_p and
// shaders are not in the fresh catalogue, and brand_new is not in the local one, so login alone is
// left.
TEST_F(FullManifestTest, RefreshTakesNewFieldsForEqualHashesDropsTheRestAndSaves) {
  auto local = FullManifest::ReadFromString(kCatalogue);
  auto fresh = FullManifest::ReadFromString(
      "login=Assets/HotRes/Login2/=3=New==301==.prefab=11111111111111111111111111111111=False\n"
      "text=Assets/HotRes/Text/=2=en==80==.json=CHANGED=False\n"
      "brand_new==1=x==1===N=False\n"
      "I:New.png,1,1,0,0\n");
  std::string path = (dir / "manifest_").string();
  ASSERT_TRUE(local->RefrshSave(*fresh, path));
  EXPECT_EQ(Names(*local), (Strings{"login"}));
  auto login = local->Get("login");
  EXPECT_EQ(login->assets, (Strings{"New"}));
  EXPECT_EQ(login->prefix, "Assets/HotRes/Login2/");
  EXPECT_EQ(login->priority, 3u);
  EXPECT_EQ(login->size, 301u);
  // The fresh record says False. The local flag is kept because it tells about this device's
  // files, while the other fields checked here come from the fresh record.
  EXPECT_TRUE(login->isInLocalPath);
  EXPECT_EQ(local->GetABIndexer("New.prefab")->ab, login);
  EXPECT_EQ(testsupport::ReadFile(path), local->ToText());
  EXPECT_EQ(*local->ImageString(), "I:New.png,1,1,0,0");
}

TEST_F(FullManifestTest, CopyIsIndependentOfTheOriginal) {
  auto m = FullManifest::ReadFromString(kCatalogue);
  auto copy = m->Copy();
  EXPECT_EQ(copy->ToText(), m->ToText());
  // Changing a record of the copy must not show in the original, so the records themselves are
  // copied and not only the pointers to them.
  copy->Get("login")->isInLocalPath = false;
  EXPECT_TRUE(m->Get("login")->isInLocalPath);
  EXPECT_TRUE(FullManifest::IsLuaBundle("lua_logic"));
  EXPECT_FALSE(FullManifest::IsLuaBundle("LUA_logic"));
}

TEST_F(FullManifestTest, ImageLines) {
  FullManifest m;
  EXPECT_FALSE(m.GetTexInfos());
  m.SetTexInfos({TexInfo("a.png", 4, 8, true), TexInfo("b.png", 16, 32, false)});
  EXPECT_EQ(*m.ImageString(), "I:a.png,4,8,1,0|b.png,16,32,0,0");
  m.SetTexInfos({});
  // Setting no images gives a list that is present but empty, unlike the unset result at the top.
  EXPECT_TRUE(m.GetTexInfos()->empty());
  // One entry has four fields instead of five, one has a width that is no number, and one ends in
  // a bar that leaves an empty last entry.
  const char* bad[] = {"I:a.png,1,2,3", "I:a.png,w,2,3,0", "I:a.png,1,2,3,0|"};
  for (const char* line : bad) {
    // Reading accepts the bad line, because image lines are parsed only when GetTexInfos asks for
    // them. Code that reads a catalogue must expect the error there.
    auto withBad = FullManifest::ReadFromString(line);
    EXPECT_THROW(withBad->GetTexInfos(), CatalogueFormatError) << line;
  }
  FullManifest other;
  other.SetImageString(*FullManifest::ReadFromString(kCatalogue));
  EXPECT_EQ(other.GetTexInfos()->size(), 2u);
  EXPECT_TRUE(TexInfo::HasBit(1 << 30, 30));
  // In -1 every bit is set, bit 31 too, and the answer is still false: 30 is the highest bit that
  // can be asked for.
  EXPECT_FALSE(TexInfo::HasBit(-1, 31));
  EXPECT_EQ(TexInfo("n,1,2,3,1").GetNum1(), 3);
  EXPECT_EQ(TexInfo("n,1,2,3,1").GetNum2(), 1);
  EXPECT_FALSE(TexInfo("n,1,2,2,0").isTransparent);
}

TEST_F(FullManifestTest, ReadFromStringLogsTheTextItRead) {
  FullManifest::ReadFromString("a==1=x==2==\n");
  // The count is of pieces between line feeds: the final line feed leaves an empty second piece,
  // hence 2 for a single record.
  EXPECT_TRUE(log.contains("ReadFromString2   lins:2"));
  EXPECT_TRUE(log.contains("ReadFromString2   content:a==1=x==2==\n"));
}

}  // namespace
