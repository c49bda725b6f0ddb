// The front door's bundle and asset registries.
#include "assets/full_manifest.h"
#include "assets/res_manager_fixture.h"
#include "core/base_define.h"
#include "network/tracker.h"
#include "platform/codec/digest.h"
#include "platform/services/sdk.h"

namespace {

using TorvikHot::AssetsRes::FullManifest;

// Checks what the front door's registries hold after records are added, replaced, refused or
// dropped. AddAB files a record under its bundle name and its assets under their short names, both
// without regard to case, and the lookups then read these two indexes. The manifest on disk is a
// separate store: BundleFailed and CheckABHash must change it too, so those tests write a manifest
// before the front door first reads it.
ABPtr Record(const std::string& line) { return AB::Parse(line); }

TEST_F(ResManagerTest, AddAbIndexesAssetsAndOverwriteDropsOldKeys) {
  ResManager* res = MakeResManager();
  res->AddAB(
      Record("ui_p=Assets/HotRes/UI/=1=Panel,Button,Old==1==.prefab=11111111111111111111111111111111=True"));
  ASSERT_TRUE(res->HasBundle("UI_P"));
  auto button = res->GetABIndexer("BUTTON.PREFAB");
  ASSERT_NE(button, nullptr);
  // The full path is put together from the record's folder, short name and suffix:
  // "Assets/HotRes/UI/" + "Button" + ".prefab".
  EXPECT_EQ(button->Asset(), "Assets/HotRes/UI/Button.prefab");
  // An empty name is a plain miss in both indexes.
  EXPECT_EQ(res->GetABIndexer(""), nullptr);
  EXPECT_EQ(res->GetAbByBundle(""), nullptr);

  // The same bundle name again replaces the record. Old keys have to go first: "Old" is absent
  // from the new list and would otherwise still lead to the replaced record.
  res->AddAB(
      Record("ui_p=Assets/HotRes/UI/=1=Panel,Button==1==.prefab=22222222222222222222222222222222=True"));
  EXPECT_TRUE(log.contains("The bundle is already exist. Overwrite it: ui_p"));
  EXPECT_EQ(res->GetABIndexer("Old.prefab"), nullptr);
  EXPECT_EQ(res->GetABIndexer("Panel.prefab")->ab->hash, "22222222222222222222222222222222");
  // Three keys before, two now: Panel and Button are replaced, not added a second time.
  EXPECT_EQ(res->AssetCount(), 2u);
}

TEST_F(ResManagerTest, LaterBundleWinsAnAssetNameConflict) {
  ResManager* res = MakeResManager();
  res->AddAB(
      Record("first=Assets/HotRes/A/=1=Same.mat,OnlyA.mat==1===11111111111111111111111111111111=True"));
  res->AddAB(Record("second=Assets/HotRes/B/=1=Same.mat==1===22222222222222222222222222222222=True"));
  // One warning for the one shared name; OnlyA.mat has no rival and stays silent.
  EXPECT_EQ(log.count("Asset name conflicts: Same.mat. The bundles: first and second"), 1u);
  EXPECT_EQ(res->GetABIndexer("same.mat")->ab->bundle, "second");
  // Forgetting the loser keeps the winner's key.
  res->AddAB(Record("first=Assets/HotRes/A/=1=OnlyA.mat==1===33333333333333333333333333333333=True"));
  // Replacing "first" removes a key only while it still points at "first". Same.mat had passed to
  // "second", so it survives.
  EXPECT_EQ(res->GetABIndexer("Same.mat")->ab->bundle, "second");
}

TEST_F(ResManagerTest, ScriptBundlesQueueForTheScriptStateAndAddNoAssets) {
  ResManager* res = MakeResManager();
  // No registered bundle holds Wait.png yet, so the image is kept as missing until a later AddAB
  // brings it.
  res->InitiateImageRes({TexInfo("Wait.png,8,8,0,0")});
  res->AddAB(Record("lua=Assets/HotRes/lua2/=1=Game.lua.txt==1===11111111111111111111111111111111=True"));
  EXPECT_TRUE(res->HasBundle("lua"));
  EXPECT_EQ(res->AssetCount(), 0u);
  // A script bundle leaves the list of waiting images as it was.
  EXPECT_EQ(res->MissingTexInfos()->size(), 1u);
  // "Lua..." is an ordinary bundle.
  res->AddAB(Record("Luatex=Assets/HotRes/T/=1=Wait.png==1===22222222222222222222222222222222=True"));
  EXPECT_EQ(res->AssetCount(), 1u);
  // Registering the bundle is enough to settle the waiting image; no bundle file is written in
  // this test.
  EXPECT_TRUE(res->HasImage("Wait.png"));
}

TEST_F(ResManagerTest, RecordsWithUnsafeNamesAreNotRegistered) {
  ResManager* res = MakeResManager();
  auto escape = std::make_shared<AB>();
  // The asset list is harmless here, so the bundle name alone must cause the refusal.
  escape->bundle = "../escape";
  escape->assets = {"A.mat"};
  res->AddAB(escape);
  EXPECT_FALSE(res->HasBundle("../escape"));
  EXPECT_TRUE(log.contains("Refused bundle record: unsafe bundle name"));

  auto badDep = std::make_shared<AB>();
  badDep->bundle = "dep_bad";
  // One unsafe dependency name rejects the whole record, the same as an unsafe bundle name. The
  // backslash form counts too.
  badDep->dependencies = {"..\\x"};
  res->AddAB(badDep);
  EXPECT_FALSE(res->HasBundle("dep_bad"));

  auto badAsset = std::make_shared<AB>();
  badAsset->bundle = "assets_bad";
  // Unsafe assets are dropped one by one and the bundle stays: of three entries one is indexed.
  // Both bad paths end in "..", the short name looked up below.
  badAsset->assets = {"Assets/HotRes/A/Good.mat", "Assets/../..", "Assets/HotRes/A/.."};
  res->AddAB(badAsset);
  EXPECT_TRUE(res->HasBundle("assets_bad"));
  EXPECT_NE(res->GetABIndexer("Good.mat"), nullptr);
  EXPECT_EQ(res->GetABIndexer(".."), nullptr);
  EXPECT_EQ(res->AssetCount(), 1u);
  EXPECT_TRUE(log.contains("Refused unsafe asset name \"Assets/../..\" of bundle assets_bad"));
}

TEST_F(ResManagerTest, BundleFailedForgetsTheBundleAndRewritesManifest) {
  std::filesystem::create_directories(BundleFolder());
  testsupport::WriteFile(BundleFolder() / "manifest_",
                         "a=Assets/HotRes/A/=1=A.mat==1===11111111111111111111111111111111=True\n"
                         "b=Assets/HotRes/B/=1=B.mat==1===22222222222222222222222222222222=True\n");
  testsupport::WriteFile(BundleFolder() / "a", "x");
  testsupport::WriteFile(BundleFolder() / "b", "x");
  ResManager* res = MakeResManager();
  // Registers the manifest's own record for "a", so the bundle is known in the registry and on
  // disk before it fails.
  res->AddAB(ResManager::GetManifest()->Get("a"));
  res->BundleFailed("a");
  EXPECT_TRUE(log.contains("Delete bundle in manifest: a"));
  EXPECT_FALSE(res->HasBundle("a"));
  EXPECT_NE(res->GetABIndexer("A.mat"), nullptr);  // the asset registry keeps its keys
  // Reads the file again instead of asking GetManifest, to prove that the removal was written out
  // and that "b" was kept.
  auto reread = FullManifest::Read((BundleFolder() / "manifest_").string());
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(reread->Get("a"), nullptr);
  EXPECT_NE(reread->Get("b"), nullptr);
}

TEST_F(ResManagerTest, CheckAbHashDeletesAFileThatDiffersFromItsRecord) {
  std::filesystem::create_directories(BundleFolder());
  // Both records carry the digest of "good bytes". The file "ok" has that content and "bad" does
  // not, so the two differ in nothing but the hash check.
  const std::string good = engine::Md5Hex(std::string_view("good bytes"));
  testsupport::WriteFile(BundleFolder() / "manifest_",
                         "ok=Assets/HotRes/A/=1=A.mat==1===" + good + "=True\n" +
                             "bad=Assets/HotRes/B/=1=B.mat==1===" + good + "=True\n");
  testsupport::WriteFile(BundleFolder() / "ok", "good bytes");
  testsupport::WriteFile(BundleFolder() / "bad", "changed bytes");
  ResManager* res = MakeResManager();
  // Clears the recorded service calls, so an event found below was sent by this test.
  engine::services::Services::Reset();
  BaseDefine::SetCDNPath("http://127.0.0.1:1/cdn");

  res->CheckABHash("ok");
  EXPECT_TRUE(log.contains("CheckABHash check passed bundle = ok"));
  // A bundle without a record has no hash to compare with and is skipped, not treated as damaged.
  res->CheckABHash("nothing");
  EXPECT_TRUE(log.contains("CheckABHash No need to check bundle = nothing"));
  res->CheckABHash("bad");
  EXPECT_TRUE(log.contains("CheckABHash check failed bundle = bad"));
  EXPECT_FALSE(std::filesystem::exists(BundleFolder() / "bad"));
  EXPECT_TRUE(std::filesystem::exists(BundleFolder() / "ok"));
  // The record goes together with the file; a record left behind would claim a bundle that is no
  // longer on disk.
  EXPECT_EQ(ResManager::GetManifest()->Get("bad"), nullptr);
  bool posted = false;
  // Both texts must stand in the same event: the error name and the CDN path set above.
  for (const auto& call : engine::services::Services::Calls(engine::services::kAppsFlyer))
    if (call.method == "SendEvent" &&
        call.args.dump().find("BundleDownloadError_Delete") != std::string::npos &&
        call.args.dump().find("http://127.0.0.1:1/cdn") != std::string::npos)
      posted = true;
  EXPECT_TRUE(posted);
}

}  // namespace
