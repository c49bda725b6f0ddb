// A package built by the content builder, with its generated catalogue, feeds the start-up set.
#include "content/content_builder.h"
#include "content/package_catalogue.h"
#include "platform/assets/package.h"
#include "platform/codec/digest.h"
#include "support/bundle_manager_fixture.h"

namespace bundletest {
namespace {

namespace fs = std::filesystem;

void Put(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  testsupport::WriteFile(file, bytes);
}

class BuiltPackage : public BundleManagerTest {
 protected:
  BuiltPackage() {
    Put(src / "bundles/login/HotRes/Scenes/Login.unity", R"({"objects": [{"name": "loginRoot"}]})");
    Put(src / "bundles/global_p/HotRes/UI/Frame.txt", "frame");
    Put(src / "bundles/global_p/.bundle.json", R"({"dependencies": ["Common"], "priority": 3})");
    Put(src / "bundles/common/HotRes/UI/Common.txt", "common");
    Put(src / "bundles/text/HotRes/Text/string_en.txt", R"([["ok","OK"]])");
  }
  fs::path src = dir / "content";
  fs::path out = dir / "out";
};

TEST_F(BuiltPackage, TheCatalogueDescribesEveryBundleFileAndStartsTheClient) {
  auto built = content::BuildContent(src, out);
  auto package = engine::Package::Open(built.package.string());
  ASSERT_TRUE(package);
  auto text = package->Read(content::kPackageCatalogueEntry);
  ASSERT_TRUE(text);
  auto inpack = FullManifest::ReadFromString(*text);
  ASSERT_EQ(inpack->Count(), 4u);
  for (const auto& name : built.bundles) {
    ABPtr ab = inpack->Get(name);
    ASSERT_TRUE(ab) << name;
    std::string bytes = testsupport::ReadFile(out / "bundles" / name);
    EXPECT_EQ(ab->hash, engine::Md5Hex(std::string_view(bytes))) << name;
    EXPECT_EQ(ab->size, (bytes.size() + 1023) / 1024) << name;
    EXPECT_FALSE(ab->isInLocalPath);
  }
  EXPECT_EQ(inpack->Get("global_p")->dependencies, std::vector<std::string>{"common"});
  EXPECT_EQ(inpack->Get("global_p")->priority, 3u);
  EXPECT_EQ(inpack->Get("login")->assets, std::vector<std::string>{"Assets/HotRes/Scenes/Login.unity"});
  ASSERT_TRUE(inpack->GetABIndexer("login.unity"));
  EXPECT_EQ(inpack->GetABIndexer("login.unity")->ShortName(), "Login");

  // First start: nothing local, so the start-up set comes out of this package.
  engine::Application::setDataPath(built.package.string());
  engine::Coroutine c = host->StartCoroutine(manager().Initiate(host, catalogue));
  ASSERT_TRUE(StepUntil([&] { return c.isDone(); }));
  EXPECT_EQ(manager().GetDefaultAllBundles(),
            (std::vector<std::string>{"login", "global_p", "common", "text"}));
  auto frame = manager().GetAsset<engine::TextAsset>("frame.TXT", engine::AssetKind::Text);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->text(), "frame");
  EXPECT_TRUE(manager().IsBundleLoaded("common"));
  EXPECT_EQ(manager().GetBundle("global_p")->path(), LocalFile("global_p"));
}

TEST_F(BuiltPackage, DependenciesThatCannotLoadFailTheBuild) {
  struct Case {
    const char* settings;
    const char* error;
  };
  const Case cases[] = {
      {R"({"dependencies": ["absent"]})", "depends on the unknown bundle absent"},
      {R"({"dependencies": ["../up"]})", "is not a bundle name"},
      {R"({"priority": -1})", "bad entry \"priority\""},
      {"[1]", "not a JSON object"},
  };
  for (const auto& test : cases) {
    Put(src / "bundles/common/.bundle.json", test.settings);
    try {
      content::BuildContent(src, out);
      ADD_FAILURE() << test.settings;
    } catch (const content::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(test.error), std::string::npos) << e.what();
    }
  }
  Put(src / "bundles/common/.bundle.json", R"({"dependencies": ["global_p"]})");
  EXPECT_THROW(content::BuildContent(src, out), content::ContentError);  // a cycle
}

}  // namespace
}  // namespace bundletest
