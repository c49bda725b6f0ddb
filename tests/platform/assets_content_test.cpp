/*
 * Writes a small content tree to disk, runs the content builder over it and reads the output back
 * through the engine's own bundle, package and resource loaders. Each fixture test gets a fresh
 * tree, and the teardown clears the process-wide engine state so that nothing reaches the next
 * test. The tests compare exact names, compare two builds byte for byte, and add one bad file at a
 * time to check the error text. The last test runs the command line tool on the project's real
 * content folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "content/content_builder.h"
#include "platform/assets/asset_bundle.h"
#include "platform/assets/package.h"
#include "platform/assets/resources.h"
#include "platform/core/application.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Creates the parent folders first, so a caller can name a file at any depth.
void Put(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  testsupport::WriteFile(file, bytes);
}

class ContentBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Put(src / "bundles/Login/HotRes/UI/Main.prefab", R"({"name":"Main"})");
    Put(src / "bundles/Login/HotRes/Login.unity", R"({"roots":[]})");
    // This file and the .hidden folder below must leave no trace in the output, because the tests
    // compare complete lists of bundles and assets.
    Put(src / "bundles/Login/HotRes/.gitkeep", "");
    Put(src / "bundles/lua/Lua2/b.lua.txt", "return 'b'");
    Put(src / "bundles/lua/Lua2/A.lua.txt", "return 'a'");
    Put(src / "bundles/.hidden/x.txt", "skipped");
    Put(src / "package/manifest_in", "catalogue");
    Put(src / "builtin/Text/string_en.txt", "[]");
  }
  // Runs before tmp is destroyed, so the bundle files still exist while the bundles are unloaded.
  void TearDown() override {
    engine::AssetBundle::UnloadAllAssetBundles(false);
    engine::Application::Reset();
    engine::Resources::Reset();
  }
  testsupport::TempDir tmp;
  // Initialised from tmp, so it has to stay declared after it.
  fs::path src = tmp / "content";
};

TEST_F(ContentBuilderTest, BuildsBundlesPackageAndBuiltinsThatTheEngineReads) {
  auto out = content::BuildContent(src, tmp / "out");
  EXPECT_EQ(out.bundles, (std::vector<std::string>{"login", "lua"}));

  auto lua = engine::AssetBundle::LoadFromFile((tmp / "out/bundles/lua").string());
  ASSERT_TRUE(lua);
  // Authoring order is the order of the lower-case paths.
  EXPECT_EQ(lua->GetAllAssetNames(),
            (std::vector<std::string>{"assets/lua2/a.lua.txt", "assets/lua2/b.lua.txt"}));
  // The lookup path is lower-case, but the name keeps the authored case and loses just the last
  // extension: A.lua.txt gives "A.lua".
  EXPECT_EQ(lua->LoadAsset("assets/lua2/a.lua.txt", engine::AssetKind::Text)->name(), "A.lua");

  auto package = engine::Package::Open(out.package.string());
  ASSERT_TRUE(package);
  // Bundles and loose package files share one folder: bundles/lua becomes assets/lua and
  // package/manifest_in becomes assets/manifest_in.
  EXPECT_EQ(package->List(), (std::vector<std::string>{"assets/login", "assets/lua", "assets/manifest_in"}));
  auto login = engine::AssetBundle::LoadFromFile(out.package.string() + "!assets/login");
  ASSERT_TRUE(login);
  EXPECT_EQ(login->GetAllAssetNames(),
            (std::vector<std::string>{"assets/hotres/login.unity", "assets/hotres/ui/main.prefab"}));
  EXPECT_EQ(login->LoadAsset("assets/hotres/login.unity")->kind(), engine::AssetKind::Scene);

  // The path is the output folder, not the archive in it. The name to load is the part below
  // builtin/ without its extension.
  engine::Application::setBuiltinResourcesPath((tmp / "out").string());
  EXPECT_TRUE(engine::Resources::Load("Text/string_en", engine::AssetKind::Text));
}

TEST_F(ContentBuilderTest, RebuildIsByteIdentical) {
  content::BuildContent(src, tmp / "a");
  content::BuildContent(src, tmp / "b");
  for (const char* file :
       {"bundles/login", "bundles/lua", content::kPackageFileName, engine::kBuiltinArchiveName})
    EXPECT_EQ(testsupport::ReadFile(tmp / "a" / file), testsupport::ReadFile(tmp / "b" / file)) << file;
}

TEST_F(ContentBuilderTest, RefusesContentTheClientCouldNotLoad) {
  struct Case {
    const char* file;
    std::string bytes;
    const char* error;
  };
  // Each error is a part of the expected message. Asset errors use the path inside the bundle, so
  // bundles/Login/HotRes/Broken.prefab is reported as assets/hotres/broken.prefab. The rows with
  // login.unity and bundles/login need a case-sensitive file system, where they stand beside
  // Login.unity and bundles/Login.
  const Case cases[] = {
      {"bundles/Login/HotRes/Broken.prefab", "{oops", "assets/hotres/broken.prefab"},
      {"bundles/Login/HotRes/Grey.mat", "[1]", "assets/hotres/grey.mat"},
      {"bundles/Login/HotRes/Flat.shader", "SubShader {}", "assets/hotres/flat.shader"},
      {"bundles/Login/HotRes/login.unity", "{}", "differ only in letter case"},
      {"bundles/login/x.txt", "x", "two bundle folders named login"},
      {"package/login", "x", "has the name of a bundle"},
      {"bundles/stray.txt", "x", "is not inside a bundle folder"},
  };
  for (const auto& c : cases) {
    // Every case gets its own copy, so the bad file of one case cannot cause the error of the
    // next.
    testsupport::TempDir t;
    fs::copy(src, t / "content", fs::copy_options::recursive);
    Put(t / "content" / c.file, c.bytes);
    try {
      content::BuildContent(t / "content", t / "out");
      // Reached only if the build did not throw. It records the failure and lets the remaining
      // cases run.
      ADD_FAILURE() << "built with " << c.file;
    } catch (const content::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(content::BuildContent(tmp / "absent", tmp / "out"), content::ContentError);
}

TEST(ContentTool, BuildsTheProjectContentFolder) {
  std::string source = TORVIK_SOURCE_DIR;
  std::string binary = TORVIK_BINARY_DIR;
  testsupport::TempDir out;
  std::string command = "'" + binary + "/tools/torvik-content' --source '" + source + "/content' --out '" +
                        out.str() + "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  auto boot = engine::AssetBundle::LoadFromFile((out / content::kPackageFileName).string() + "!assets/boot");
  ASSERT_TRUE(boot);
  auto text = boot->LoadAsset<engine::TextAsset>("assets/hotres/boot.txt", engine::AssetKind::Text);
  ASSERT_TRUE(text);
  EXPECT_FALSE(text->text().empty());
  // There is no fixture here to unload the bundle, so the test does it itself.
  boot->Unload(false);
  // An option without its value must give a non-zero exit status.
  EXPECT_NE(std::system(("'" + binary + "/tools/torvik-content' --source 2> /dev/null").c_str()), 0);
}

}  // namespace
