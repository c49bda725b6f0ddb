// The builder's server outputs, read back with the client's own readers and applied with both
// patch programs.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "assets/bs_diff_patch.h"
#include "assets/down_load_item.h"
#include "assets/full_manifest.h"
#include "assets/my_manifest.h"
#include "content/content_builder.h"
#include "core/base_define.h"
#include "platform/codec/digest.h"
#include "support/bsdiff_fixture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using TorvikHot::AssetsRes::FullManifest;

void Put(const fs::path& file, const std::string& bytes) { testsupport::WriteFile(file, bytes); }

std::string Md5(const std::string& bytes) { return engine::Md5Hex(std::string_view(bytes)); }

// Paths are relative to the root and use forward slashes, so expectations such as "Patches/" plus
// a hash hold on any platform. Folders are left out, so an empty one goes unnoticed. A missing
// root throws.
std::set<std::string> FilesBelow(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files.insert(fs::relative(e.path(), root).generic_string());
  return files;
}

// SetUp only writes the sources. Each test runs the build itself and stores the result in `out`
// before it calls Served or Packaged, which take their folders from there.
class ServerContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Package versions.
    Put(src / "bundles/login/HotRes/Login.unity", R"({"roots":[]})");
    Put(src / "bundles/login/HotRes/UI/Title.txt", "Welcome " + testsupport::RandomBytes(3000, 1));
    Put(src / "bundles/lua_game/Lua2/Game.lua.txt", "return {version = 1}");
    Put(src / "bundles/lua_game/.bundle.json", R"({"priority": 2})");
    Put(src / "bundles/text/Text/en.txt", "hello");
    // Server versions: one patched, one downloaded whole, one only on the server.
    Put(src / "server/bundles/login/HotRes/Login.unity", R"({"roots":[]})");
    // RandomBytes gets the same arguments as for the package's title, so the two files differ in
    // their opening words and share the long tail, which suits a binary patch.
    Put(src / "server/bundles/login/HotRes/UI/Title.txt",
        "Welcome back " + testsupport::RandomBytes(3000, 1));
    Put(src / "server/bundles/lua_game/Lua2/Game.lua.txt", "return {version = 2}");
    // This overrides the package's priority of 2, and "patch": false means the changed bundle is
    // served whole, with no patch file.
    Put(src / "server/bundles/lua_game/.bundle.json", R"({"priority": 3, "patch": false})");
    Put(src / "server/bundles/sounds/Audio/click.bytes", "click");
    Put(src / "server/bundles/sounds/.bundle.json", R"({"priority": 20})");
  }

  std::string Served(const std::string& name) const {
    return testsupport::ReadFile(out.server.folder / name);
  }
  // The packaged bundles lie in a "bundles" folder beside out.package, not below it.
  std::string Packaged(const std::string& name) const {
    return testsupport::ReadFile(out.package.parent_path() / "bundles" / name);
  }

  // Declared before `src`, whose initialiser uses it: members are initialised in the order of
  // declaration.
  testsupport::TempDir tmp;
  fs::path src = tmp / "content";
  content::ContentOutput out;
};

TEST_F(ServerContentTest, CatalogueFullCatalogueAndPatchesAgreeWithTheServedFiles) {
  out = content::BuildContent(src, tmp / "out");
  EXPECT_EQ(out.server.folder, tmp / "out/server" / BaseDefine::PLATFROM_FOLDER());
  EXPECT_EQ(out.server.bundles, (std::vector<std::string>{"login", "lua_game", "sounds", "text"}));
  // text has no server version and sounds has no package version, so neither is listed here,
  // though both are served.
  EXPECT_EQ(out.server.serverVersions, (std::vector<std::string>{"login", "lua_game"}));

  // A patch is filed under the MD5 of the packaged file it starts from, so the hash of the old
  // file is enough to find it.
  const std::string loginOldMd5 = Md5(Packaged("login"));
  ASSERT_EQ(out.server.patches.size(), 1u);
  EXPECT_EQ(out.server.patches[0].bundle, "login");
  EXPECT_EQ(out.server.patches[0].oldMd5, loginOldMd5);
  // The whole set is compared, so a stray file, or a patch for lua_game, would fail the test.
  EXPECT_EQ(FilesBelow(out.server.folder), (std::set<std::string>{"login", "lua_game", "sounds", "text",
                                                                  "manifest2", "Patches/" + loginOldMd5}));
  EXPECT_EQ(Served("text"), Packaged("text"));
  EXPECT_NE(Served("login"), Packaged("login"));

  // The sign-on catalogue, as the client reads it.
  auto signOn = MyManifest::ReadFromText(testsupport::ReadFile(out.server.signOnCatalogue));
  ASSERT_TRUE(signOn);
  struct Expected {
    const char* bundle;
    std::uint32_t priority;
  };
  // lua_game shows the server's priority, not the package's 2. login and text have no .bundle.json
  // and get 0.
  for (const Expected e :
       {Expected{"login", 0}, Expected{"lua_game", 3}, Expected{"sounds", 20}, Expected{"text", 0}}) {
    SCOPED_TRACE(e.bundle);
    const MyManifest::Item* item = signOn->GetItem(e.bundle);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->priority, e.priority);
    // Sizes are in units of 1024 bytes, rounded up: 1 byte gives 1, 1024 bytes give 1 and 1025
    // bytes give 2.
    EXPECT_EQ(item->size, (Served(e.bundle).size() + 1023) / 1024);
    EXPECT_EQ(item->hash, Md5(Served(e.bundle)));
  }
  const std::string patch = Served("Patches/" + loginOldMd5);
  // Patch sizes use the same rounded units and are looked up by the old file's hash; 0 means there
  // is no patch.
  EXPECT_EQ(signOn->GetPatch(loginOldMd5), (patch.size() + 1023) / 1024);
  EXPECT_EQ(signOn->GetPatch(Md5(Packaged("lua_game"))), 0u);  // "patch": false
  EXPECT_EQ(signOn->GetManifestHash("manifest2"), Md5(Served("manifest2")));

  // The full catalogue matches the sign-on catalogue by the client's own test.
  auto full = FullManifest::ReadFromString(Served("manifest2"));
  EXPECT_TRUE(full->MatchTo(*signOn));
  ASSERT_TRUE(full->Get("sounds"));
  EXPECT_TRUE(full->GetABIndexer("click.bytes"));

  // The patch turns the package's file into the served one, in the client and in bspatch.
  std::istringstream old(Packaged("login"));
  // Apply takes a factory instead of a stream, and each call yields a fresh stream at the start of
  // the patch. The control, diff and extra blocks of a bsdiff patch are consumed side by side,
  // which needs separate read positions.
  std::ostringstream patched;
  TorvikHot::BSDiffPatch::Apply(
      old, [&] { return std::make_unique<std::istringstream>(patch); }, patched);
  // Comparing inside EXPECT_TRUE keeps a failure from printing kilobytes of binary data.
  EXPECT_TRUE(patched.str() == Served("login"));
  ASSERT_TRUE(testsupport::RunBspatch(tmp / "out/bundles/login", tmp / "bspatched",
                                      out.server.folder / ("Patches/" + loginOldMd5)));
  EXPECT_TRUE(testsupport::ReadFile(tmp / "bspatched") == Served("login"));
}

TEST_F(ServerContentTest, RebuildIsByteIdenticalAndLeavesNothingOfEarlierBuilds) {
  out = content::BuildContent(src, tmp / "a");
  const auto first = FilesBelow(tmp / "a/server");
  // A second output folder, so the bytes may not depend on where the build writes.
  content::BuildContent(src, tmp / "b");
  EXPECT_EQ(FilesBelow(tmp / "b/server"), first);
  for (const auto& file : first)
    EXPECT_TRUE(testsupport::ReadFile(tmp / "a/server" / file) ==
                testsupport::ReadFile(tmp / "b/server" / file))
        << file;
  EXPECT_EQ(testsupport::ReadFile(tmp / "a" / content::kSignOnCatalogueFile),
            testsupport::ReadFile(tmp / "b" / content::kSignOnCatalogueFile));

  // Without server versions the server mirrors the package: no patches, the old ones gone.
  fs::remove_all(src / "server");
  // Folder a still holds the patch from the first build. A new folder would pass the check for a
  // missing patch folder even if the build never cleaned up.
  out = content::BuildContent(src, tmp / "a");
  EXPECT_TRUE(out.server.patches.empty());
  EXPECT_FALSE(fs::exists(out.server.folder / content::kPatchFolder));
  EXPECT_EQ(Served("login"), Packaged("login"));
  auto signOn = MyManifest::ReadFromText(testsupport::ReadFile(out.server.signOnCatalogue));
  ASSERT_TRUE(signOn);
  EXPECT_TRUE(FullManifest::ReadFromString(Served("manifest2"))->MatchTo(*signOn));
}

TEST_F(ServerContentTest, RefusesServerContentTheClientCouldNotUse) {
  struct Case {
    const char* file;
    const char* bytes;
    const char* error;
  };
  // Each case adds or replaces one file in content that otherwise builds, so the expected error
  // can only come from that file.
  const Case cases[] = {
      {"server/bundles/manifest2/x.txt", "x", "the name of the full catalogue"},
      {"server/bundles/login/.bundle.json", R"({"patch": 1})", "bad entry \"patch\""},
      {"server/bundles/extra/.bundle.json", R"({"dependencies": ["missing"]})", "unknown bundle missing"},
      {"server/bundles/stray.txt", "x", "is not inside a bundle folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    testsupport::TempDir t;
    // Every case works on its own copy, so a bad file does not carry over into the next case.
    fs::copy(src, t / "content", fs::copy_options::recursive);
    Put(t / "content" / c.file, c.bytes);
    try {
      content::BuildContent(t / "content", t / "out");
      // Reached only if the build did not throw. An exception of another type is not caught here
      // and fails the test as well.
      ADD_FAILURE() << "built";
    } catch (const content::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

}  // namespace

namespace {

TEST_F(ServerContentTest, TheSoundPackIsServedWithAnIndexTheMirrorReads) {
  Put(src / "server/DorAzuza/horn.wav", "horn sound");
  Put(src / "server/DorAzuza/bell.wav", "bell");
  Put(src / "server/DorAzuza/.notes", "skipped");
  out = content::BuildContent(src, tmp / "out");
  // The list is in name order, although horn.wav was written first, and the dot file is left out.
  EXPECT_EQ(out.soundPack, (std::vector<std::string>{"bell.wav", "horn.wav"}));
  const fs::path pack = tmp / "out/server/DorAzuza";
  EXPECT_EQ(FilesBelow(pack), (std::set<std::string>{"bell.wav", "config.txt", "horn.wav"}));
  EXPECT_EQ(testsupport::ReadFile(pack / "horn.wav"), "horn sound");
  // Passing false makes a malformed size throw; with true the reader would quietly keep the lines
  // before it.
  auto index = SoundPackIndex::Parse(testsupport::ReadFile(pack / "config.txt"), false);
  ASSERT_EQ(index.size(), 2u);
  // Sizes in this index are plain bytes, 4 for "bell" and 10 for "horn sound", unlike the rounded
  // units of the catalogue.
  EXPECT_EQ(*index.Find("bell.wav"), (DownLoadItem{"bell.wav", 4, Md5("bell")}));
  EXPECT_EQ(*index.Find("horn.wav"), (DownLoadItem{"horn.wav", 10, Md5("horn sound")}));

  // A folder inside the pack, or a file named like the index, stops the build.
  for (const char* bad : {"server/DorAzuza/deep/x.wav", "server/DorAzuza/config.txt"}) {
    testsupport::TempDir other;
    Put(other / "content" / bad, "x");
    // A valid bundle goes in as well, so the sound pack file is the only thing wrong with this
    // content.
    Put(other / "content/bundles/text/Text/en.txt", "hello");
    try {
      content::BuildContent(other / "content", other / "out");
      ADD_FAILURE() << "built with " << bad;
    } catch (const content::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find("not a plain file name of the sound pack"), std::string::npos)
          << e.what();
    }
  }
}

}  // namespace
