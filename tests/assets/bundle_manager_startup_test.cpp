// The start-up set: found in the local catalogue, or copied out of a real package zip.
#include "support/bundle_manager_fixture.h"

namespace bundletest {
namespace {

using engine::AssetKind;

class BundleManagerStartup : public BundleManagerTest {
 protected:
  // Fills the four bundles in memory only. Each test decides which of them reach the bundle folder
  // or the package.
  BundleManagerStartup() {
    login.Add("assets/hotres/login/Login.prefab", R"({"objects": [{"name": "Login"}]})");
    globalP.Add("assets/hotres/global/g.txt", "g");
    common.Add("assets/hotres/common/c.txt", "c");
    text.Add("assets/hotres/text/string_en.txt", R"([["ok","OK"]])");
  }

  // The package holds the four bundles (unless left out) and its catalogue "manifest_in".
  void WritePackage(bool withText = true) {
    // Package records pass false as their last argument, unlike the records the tests make for
    // local files. global_p depends on common, which lets a test break the set through a
    // dependency.
    auto inpack = std::make_shared<FullManifest>();
    inpack->InternalAddAB(Record("login", {"Assets/HotRes/login/Login.prefab"}, {}, false));
    inpack->InternalAddAB(Record("global_p", {"Assets/HotRes/global/g.txt"}, {"common"}, false));
    inpack->InternalAddAB(Record("common", {"Assets/HotRes/common/c.txt"}, {}, false));
    inpack->InternalAddAB(Record("text", {"Assets/HotRes/text/string_en.txt"}, {}, false));
    testsupport::PackageBuilder package;
    package.AddBundle(login).AddBundle(globalP).AddBundle(common).Add("assets/manifest_in", inpack->ToText());
    // Leaving "text" out affects only the zip. The package catalogue still lists it, so the copy
    // is attempted and fails.
    if (withText) package.AddBundle(text);
    package.WriteTo(dir / "base.apk");
  }

  // Steps frames until the start-up coroutine ends. True means only that it finished: the tests
  // where a copy fails or no set is found also get true, so success must be checked through the
  // log and the catalogue.
  bool RunInitiate() {
    engine::Coroutine c = host->StartCoroutine(manager().Initiate(host, catalogue));
    return StepUntil([&] { return c.isDone(); });
  }

  testsupport::BundleBuilder login{"login"}, globalP{"global_p"}, common{"common"}, text{"text"};
};

TEST_F(BundleManagerStartup, ALocalCatalogueWithTheWholeSetNeedsNoCopy) {
  // Only "login" gets a file; the other three have just records. The set is therefore accepted on
  // its catalogue entries, without opening or looking for each file.
  WriteLocal(login);
  catalogue->InternalAddAB(Record("login", {"Assets/HotRes/login/Login.prefab"}));
  catalogue->InternalAddAB(Record("global_p", {"Assets/HotRes/global/g.txt"}, {"common"}));
  catalogue->InternalAddAB(Record("common", {"Assets/HotRes/common/c.txt"}));
  catalogue->InternalAddAB(Record("text", {"Assets/HotRes/text/string_en.txt"}));
  testsupport::LogCapture log;
  ASSERT_TRUE(RunInitiate());
  // The list has a fixed order that is not dependency order: global_p stands before common, which
  // it depends on.
  EXPECT_EQ(manager().GetDefaultAllBundles(),
            (std::vector<std::string>{"login", "global_p", "common", "text"}));
  EXPECT_FALSE(log.contains("Switch to inpack"));
  EXPECT_TRUE(log.contains("<color=green>init bundle common</color>"));
  // With a copy, "text" would now exist in the bundle folder.
  EXPECT_FALSE(std::filesystem::exists(LocalFile("text")));
  EXPECT_TRUE(manager().GetAsset("Login.prefab", AssetKind::Prefab));
}

TEST_F(BundleManagerStartup, AMissingMemberBringsTheSetOutOfThePackage) {
  WritePackage();
  // The local catalogue has an old "login" and lacks "common" and "text".
  WriteLocal(testsupport::BundleBuilder("login").Add("assets/hotres/login/old.txt", "old"));
  // "login" and "global_p" are present, so the check gets as far as global_p's dependency "common"
  // before it fails.
  catalogue->InternalAddAB(Record("login", {"Assets/HotRes/login/old.txt"}));
  catalogue->InternalAddAB(Record("global_p", {"Assets/HotRes/global/g.txt"}, {"common"}));
  testsupport::LogCapture log;
  ASSERT_TRUE(RunInitiate());

  EXPECT_TRUE(log.contains("Failed to get dependency bundle: common"));  // the walk stops at the first gap
  EXPECT_TRUE(log.contains("Failed to load default bundles from in-storage.Switch to inpack."));
  EXPECT_TRUE(log.contains("Inpack Bundles Load Finished."));
  // The list is the same as for a purely local start, so callers need not know where the set came
  // from.
  EXPECT_EQ(manager().GetDefaultAllBundles(),
            (std::vector<std::string>{"login", "global_p", "common", "text"}));
  // The old "login" is overwritten along with the missing ones: every file must equal the package
  // bytes, and every record must now say the bundle is local.
  for (const auto* bundle : {&login, &globalP, &common, &text}) {
    EXPECT_EQ(testsupport::ReadFile(LocalFile(bundle->name())), bundle->Bytes()) << bundle->name();
    ABPtr record = catalogue->Get(bundle->name());
    ASSERT_TRUE(record) << bundle->name();
    EXPECT_TRUE(record->isInLocalPath);
  }
  // The package record replaced the old one; the copies load from the bundle folder.
  EXPECT_FALSE(manager().GetAsset("old.txt", AssetKind::Text));
  auto table = manager().GetAsset<engine::TextAsset>("string_en.txt", AssetKind::Text);
  ASSERT_TRUE(table);
  // A bundle read out of the package would have a path of the form "base.apk!assets/text".
  EXPECT_EQ(manager().GetBundle("text")->path(), LocalFile("text"));
  // Nothing is queued for the background copy, because the set was already copied before it was
  // loaded.
  EXPECT_TRUE(moved.empty());
}

TEST_F(BundleManagerStartup, AFailedCopyLeavesThatBundleOutOfTheCatalogue) {
  WritePackage(/*withText=*/false);
  testsupport::LogCapture log;
  ASSERT_TRUE(RunInitiate());
  EXPECT_TRUE(log.contains("Fail load file:"));
  // The record goes when its copy fails, so later loads do not look for a file that was never
  // written. The other bundles keep theirs.
  EXPECT_FALSE(catalogue->Get("text"));
  EXPECT_TRUE(catalogue->Get("login"));
  EXPECT_FALSE(std::filesystem::exists(LocalFile("text")));
}

TEST_F(BundleManagerStartup, ASetInNeitherCatalogueEndsWithAnErrorAndCopiesNothing) {
  // The package really holds "login", but its catalogue lacks the other three names and the local
  // catalogue is empty. The whole set is checked before the first copy, so even "login" stays
  // where it is.
  testsupport::PackageBuilder()
      .AddBundle(login)
      .Add("assets/manifest_in", Record("login", {}, {}, false)->ToString() + "\n")
      .WriteTo(dir / "base.apk");
  testsupport::LogCapture log;
  ASSERT_TRUE(RunInitiate());
  EXPECT_TRUE(log.contains("The start-up bundles are in neither the local nor the package catalogue"));
  EXPECT_TRUE(manager().GetDefaultAllBundles().empty());
  EXPECT_FALSE(std::filesystem::exists(LocalFile("login")));
}

}  // namespace
}  // namespace bundletest
