/*
 * Builds small asset bundles with BundleBuilder, writes them to a temporary directory or into a
 * package, and loads them back through AssetBundle. The tests follow a bundle from its table of
 * entries to typed assets, through synchronous and asynchronous loads, and on to unloading. Loaded
 * bundles are kept in a process-wide list that refuses the same bundle twice, so each test has to
 * leave that list empty. Asynchronous results arrive only when the main thread's queue is drained.
 * Damaged tables are also fed straight to ReadBundleTable().
 */
#include <gtest/gtest.h>

#include "platform/assets/asset_bundle.h"
#include "platform/core/main_thread.h"
#include "platform/render/material.h"
#include "support/content_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "support/wav_fixture.h"

namespace {

using engine::AssetBundle;
using engine::AssetKind;

// Nine assets, and the tests count on that number. Most get their kind from the file extension;
// raw.dat names its kind explicitly. Some paths have capitals on purpose, to show what happens to
// the authored case.
testsupport::BundleBuilder Sample() {
  testsupport::BundleBuilder b("sample");
  b.Add("Assets/Lua2/Game.lua.txt", "\xEF\xBB\xBFreturn 1")
      .Add("assets/hotres/Data/streambytes_map.bytes", std::string("\0\1\2\3", 4))
      .Add("assets/hotres/Main.prefab", R"({"name":"Main"})")
      .Add("assets/hotres/Login.unity", R"({"roots":[]})")
      .Add("assets/hotres/ui/Icon.png", testsupport::MakePng(2, 1, {255, 0, 0, 255, 0, 255, 0, 128}))
      .Add("assets/hotres/sound/Click.wav", testsupport::MakeWav(8000, 2, 4000))
      .Add("assets/hotres/Ground.mat",
           R"({"shader":"Custom/Ground","renderQueue":2450,"properties":{"_Color":[1,1,1,1]}})")
      .Add("assets/shaders/Ground.shader", "// terrain\nShader \"Custom/Ground\" { SubShader {} }")
      .Add("assets/hotres/raw.dat", AssetKind::Bytes, "raw");
  return b;
}

class AssetBundleTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Most tests load a bundle named "sample"; one left in the list would make the next test's
    // load fail. The drain then runs work still queued for the main thread, so that it does not
    // reach the next test.
    AssetBundle::UnloadAllAssetBundles(false);
    engine::MainThread::Drain();
  }
  testsupport::TempDir dir;
};

TEST_F(AssetBundleTest, ReadsBackEveryKindInAuthoringOrderWithLowerCasePaths) {
  auto bundle = AssetBundle::LoadFromFile(Sample().WriteTo(dir / "sample").string());
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->name(), "sample");
  // The paths come back in lower case but in the order of the Add() calls, not sorted.
  EXPECT_EQ(
      bundle->GetAllAssetNames(),
      (std::vector<std::string>{
          "assets/lua2/game.lua.txt", "assets/hotres/data/streambytes_map.bytes", "assets/hotres/main.prefab",
          "assets/hotres/login.unity", "assets/hotres/ui/icon.png", "assets/hotres/sound/click.wav",
          "assets/hotres/ground.mat", "assets/shaders/ground.shader", "assets/hotres/raw.dat"}));

  auto script = bundle->LoadAsset<engine::TextAsset>("assets/lua2/game.lua.txt", AssetKind::Text);
  ASSERT_TRUE(script);
  EXPECT_EQ(script->name(), "Game.lua");              // authored case, last extension dropped
  EXPECT_EQ(script->text(), "\xEF\xBB\xBFreturn 1");  // BOM kept
  auto bytes =
      bundle->LoadAsset<engine::TextAsset>("assets/hotres/data/streambytes_map.bytes", AssetKind::Text);
  ASSERT_TRUE(bytes);
  // Compared with an explicit length again, so a payload cut off at its leading zero byte would be
  // noticed.
  EXPECT_EQ(bytes->bytes(), std::string("\0\1\2\3", 4));

  auto prefab = bundle->LoadAsset<engine::JsonAsset>("assets/hotres/main.prefab", AssetKind::Prefab);
  ASSERT_TRUE(prefab);
  EXPECT_EQ(prefab->name(), "Main");
  EXPECT_EQ(prefab->json(), R"({"name":"Main"})");
  auto scene = bundle->LoadAsset<engine::JsonAsset>("assets/hotres/login.unity", AssetKind::Scene);
  ASSERT_TRUE(scene);
  EXPECT_EQ(scene->kind(), AssetKind::Scene);

  auto texture = bundle->LoadAsset<engine::Texture2D>("assets/hotres/ui/icon.png", AssetKind::Texture);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 2);
  EXPECT_EQ(texture->height(), 1);
  EXPECT_EQ(texture->pixels(), (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 128}));
  EXPECT_TRUE(texture->hasAlpha());

  auto clip = bundle->LoadAsset<engine::AudioClip>("assets/hotres/sound/click.wav", AssetKind::AudioClip);
  ASSERT_TRUE(clip);
  // 4000 sample frames at 8000 per second make 0.5 s; the two channels do not double the length.
  EXPECT_DOUBLE_EQ(clip->length(), 0.5);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 8000);

  auto material = bundle->LoadAsset<engine::Material>("assets/hotres/ground.mat", AssetKind::Material);
  ASSERT_TRUE(material);
  EXPECT_EQ(material->shaderName(), "Custom/Ground");
  EXPECT_EQ(material->renderQueue(), 2450);
  auto shader = bundle->LoadAsset<engine::Shader>("assets/shaders/ground.shader", AssetKind::Shader);
  ASSERT_TRUE(shader);
  // The declared name is read from the Shader line, past the comment above it, while name() comes
  // from the file name.
  EXPECT_EQ(shader->declaredName(), "Custom/Ground");
  EXPECT_EQ(shader->name(), "Ground");
}

TEST_F(AssetBundleTest, SameInputGivesTheSameBytes) {
  // Each call builds the bundle from scratch, so anything that varies between runs, such as a time
  // stamp in the output, would break the equality.
  EXPECT_EQ(Sample().Bytes(), Sample().Bytes());
  auto other = Sample().Add("assets/extra.txt", "x").Bytes();
  EXPECT_NE(other, Sample().Bytes());
}

TEST_F(AssetBundleTest, LoadsByPathAndKind) {
  auto bundle = AssetBundle::LoadFromFile(Sample().WriteTo(dir / "sample").string());
  ASSERT_TRUE(bundle);
  struct Case {
    const char* path;
    AssetKind kind;
    bool found;
  };
  const Case cases[] = {
      {"ASSETS/HotRes/Main.prefab", AssetKind::Prefab, true},  // paths compare without case
      {"assets/hotres/main.prefab", AssetKind::Object, true},  // the most general type takes any kind
      {"assets/hotres/main.prefab", AssetKind::Scene, false},
      {"assets/hotres/main.prefab", AssetKind::Text, false},
      {"assets/hotres/raw.dat", AssetKind::Text, true},  // text and bytes are one class
      {"assets/lua2/game.lua.txt", AssetKind::Bytes, true},
      {"assets/hotres/missing.prefab", AssetKind::Object, false},
      {"main.prefab", AssetKind::Object, false},
  };
  // The path and the kind must both fit. A bare file name such as "main.prefab" finds nothing,
  // even with the most general kind.
  for (const auto& c : cases) EXPECT_EQ(bundle->LoadAsset(c.path, c.kind) != nullptr, c.found) << c.path;
  auto first = bundle->LoadAsset("assets/hotres/main.prefab");
  // Compares pointers: a second load gives the same object, whatever the case of the path and
  // whether or not a kind is named.
  EXPECT_EQ(first, bundle->LoadAsset("Assets/HotRes/Main.prefab", AssetKind::Prefab));
  EXPECT_EQ(first->kind(), AssetKind::Prefab);
}

TEST_F(AssetBundleTest, UnloadKeepingObjectsLeavesLoadedAssetsUsable) {
  std::string path = Sample().WriteTo(dir / "sample").string();
  auto bundle = AssetBundle::LoadFromFile(path);
  ASSERT_TRUE(bundle);
  auto script = bundle->LoadAsset<engine::TextAsset>("assets/lua2/game.lua.txt", AssetKind::Text);
  // False drops the bundle but keeps what was loaded from it; `script` must go on working without
  // its bundle.
  bundle->Unload(false);
  EXPECT_FALSE(bundle->isLoaded());
  ASSERT_TRUE(script);
  EXPECT_TRUE(script->alive());
  EXPECT_EQ(script->text(), "\xEF\xBB\xBFreturn 1");
  {
    // The capture is limited to this block, which covers the one load attempt on the unloaded
    // bundle.
    testsupport::LogCapture log;
    EXPECT_FALSE(bundle->LoadAsset("assets/hotres/main.prefab"));
    EXPECT_TRUE(log.contains("unloaded AssetBundle"));
  }
  EXPECT_TRUE(bundle->GetAllAssetNames().empty());

  auto again = AssetBundle::LoadFromFile(path);  // the name is free again
  ASSERT_TRUE(again);
  auto fresh = again->LoadAsset<engine::TextAsset>("assets/lua2/game.lua.txt", AssetKind::Text);
  // The object from the first load is still alive, yet a new load of the file makes its own copy
  // instead of finding the old one.
  EXPECT_NE(fresh, script);
  again->Unload(true);
  // Unload(true) ends the assets too. The pointer held here stays valid to call, but the object
  // reports itself as not alive and has no text.
  EXPECT_FALSE(fresh->alive());
  EXPECT_TRUE(fresh->text().empty());
  EXPECT_TRUE(script->alive());  // from the first load, untouched
}

TEST_F(AssetBundleTest, ABundleAlreadyLoadedCannotBeLoadedTwice) {
  std::string path = Sample().WriteTo(dir / "sample").string();
  // Built from the same Sample(), so the copy carries the same bundle name inside although its
  // file is called differently.
  std::string copy = Sample().WriteTo(dir / "copy_of_sample").string();
  auto bundle = AssetBundle::LoadFromFile(path);
  ASSERT_TRUE(bundle);
  testsupport::LogCapture log;
  EXPECT_FALSE(AssetBundle::LoadFromFile(path));
  EXPECT_FALSE(AssetBundle::LoadFromFile(copy));  // same bundle under another file name
  EXPECT_EQ(log.count("another AssetBundle with the same files is already loaded"), 2u);
  EXPECT_EQ(log.messages(engine::LogType::Error).size(), 2u);
  // The two refused loads must leave the first bundle in place and add nothing to the list.
  EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
}

TEST_F(AssetBundleTest, AsyncLoadCompletesOnlyOnALaterDrain) {
  std::string path = Sample().WriteTo(dir / "sample").string();
  auto request = AssetBundle::LoadFromFileAsync(path);
  EXPECT_FALSE(request->isDone());
  ASSERT_TRUE(testsupport::WaitForPosted());  // the worker has read the file
  // Waiting for the posted work does not run it. The file has been read, but the request may not
  // change until the main thread drains, so code in the middle of a frame never sees it complete.
  EXPECT_FALSE(request->isDone());
  EXPECT_FALSE(request->assetBundle());
  engine::MainThread::Drain();
  ASSERT_TRUE(request->isDone());
  ASSERT_TRUE(request->assetBundle());
  EXPECT_EQ(request->assetBundle()->GetAllAssetNames().size(), 9u);

  auto assetRequest = request->assetBundle()->LoadAssetAsync("assets/hotres/main.prefab", AssetKind::Prefab);
  bool heard = false;
  // The callback is added after the load was requested and is still heard, because completion
  // waits for the next drain even though the bundle is already in memory.
  assetRequest->OnCompleted([&](engine::AsyncOperation&) { heard = true; });
  EXPECT_FALSE(assetRequest->isDone());
  engine::MainThread::Drain();
  EXPECT_TRUE(heard);
  ASSERT_TRUE(assetRequest->asset());
  EXPECT_EQ(assetRequest->asset()->name(), "Main");
}

TEST_F(AssetBundleTest, AsyncLoadOfAMissingFileCompletesEmptyWithAnError) {
  testsupport::LogCapture log;
  auto request = AssetBundle::LoadFromFileAsync((dir / "absent").string());
  // A failed load has to complete as well, or whoever waits on the request would wait forever; the
  // missing bundle is what tells failure from success.
  ASSERT_TRUE(testsupport::DrainUntil([&] { return request->isDone(); }));
  EXPECT_FALSE(request->assetBundle());
  EXPECT_TRUE(log.contains("Failed to read data for the AssetBundle '" + (dir / "absent").string() + "'"));
}

TEST_F(AssetBundleTest, LoadsABundleFromInsideThePackage) {
  auto package = testsupport::PackageBuilder()
                     .AddBundle(Sample())
                     .Add("assets/manifest_in", "catalogue")
                     .WriteTo(dir / "base.apk")
                     .string();
  // The part before the exclamation mark is the package file, the part after it the entry. The
  // form with a slash after the mark, used further down, reaches the same entry.
  auto bundle = AssetBundle::LoadFromFile(package + "!assets/sample");
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->path(), package + "!assets/sample");
  EXPECT_TRUE(bundle->LoadAsset("assets/hotres/main.prefab", AssetKind::Prefab));
  // Frees the name; otherwise the asynchronous load below would be refused as a second copy of the
  // same bundle.
  bundle->Unload(false);

  auto request = AssetBundle::LoadFromFileAsync(package + "!/assets/sample");
  ASSERT_TRUE(testsupport::DrainUntil([&] { return request->isDone(); }));
  EXPECT_TRUE(request->assetBundle());

  testsupport::LogCapture log;
  EXPECT_FALSE(AssetBundle::LoadFromFile(package + "!assets/other"));
  EXPECT_TRUE(log.contains("no entry assets/other in package"));
  EXPECT_FALSE(AssetBundle::LoadFromFile(package + "!assets/manifest_in"));  // not a bundle
  EXPECT_TRUE(log.contains("bad magic"));
}

TEST_F(AssetBundleTest, TruncatedOrCorruptFilesGiveAClearErrorAndNoBundle) {
  std::string bytes = Sample().Bytes();
  // Every truncation is refused.
  for (std::size_t len = 0; len < bytes.size(); len += (len < 200 ? 1 : 97)) {
    // Lengths 0 to 200 are all tried, then every 97th: 297, 394 and so on. That covers the start
    // of the file closely without parsing once for every byte.
    std::string cut = bytes.substr(0, len);
    EXPECT_THROW(engine::ReadBundleTable(cut), engine::BundleFormatError) << len;
  }
  struct Corruption {
    std::size_t at;
    const char* error;
  };
  // The expected text shows which check refuses the file. A damaged first byte must be reported as
  // bad magic and not as a checksum error, so the order of the checks matters here.
  const Corruption cases[] = {
      {0, "bad magic"},     {4, "unsupported bundle version"},
      {8, "header says"},   {16, "table"},
      {20, "CRC mismatch"}, {30, "CRC mismatch"},
  };
  for (const auto& c : cases) {
    std::string bad = bytes;
    // XOR with a value other than zero always changes the byte, so no case can leave the file
    // intact by chance.
    bad[c.at] = static_cast<char>(bad[c.at] ^ 0x5A);
    try {
      engine::ReadBundleTable(bad);
      // Reached only if nothing was thrown. A try block is used in place of EXPECT_THROW because
      // the message has to be examined too.
      ADD_FAILURE() << "accepted a corruption at " << c.at;
    } catch (const engine::BundleFormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
  // A flip anywhere either is refused or lands in a payload; never a crash.
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::string bad = bytes;
    bad[at] = static_cast<char>(bad[at] ^ 0xFF);
    try {
      auto table = engine::ReadBundleTable(bad);
      // Damage inside a payload does not concern the table, so reading may succeed, but then all
      // nine entries must be there. Any exception of another type escapes and fails the test.
      EXPECT_EQ(table.entries.size(), 9u);
    } catch (const engine::BundleFormatError&) {
    }
  }

  testsupport::WriteFile(dir / "cut", bytes.substr(0, bytes.size() / 2));
  testsupport::LogCapture log;
  EXPECT_FALSE(AssetBundle::LoadFromFile((dir / "cut").string()));
  EXPECT_TRUE(log.contains("(truncated)"));
  // A load that fails on a damaged file must not leave an entry in the list of loaded bundles.
  EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(AssetBundleTest, UnreadablePayloadOfAKnownKindIsAnErrorNotACrash) {
  // The kinds are given explicitly and the contents do not match them, so the bundle itself is
  // well formed and the trouble appears only when an asset is read.
  auto path = testsupport::BundleBuilder("bad")
                  .Add("assets/broken.mat", AssetKind::Material, "{not json")
                  .Add("assets/broken.shader", AssetKind::Shader, "no declaration")
                  .Add("assets/noise.png", AssetKind::Texture, "not a png")
                  .WriteTo(dir / "bad");
  auto bundle = AssetBundle::LoadFromFile(path.string());
  ASSERT_TRUE(bundle);
  testsupport::LogCapture log;
  EXPECT_FALSE(bundle->LoadAsset("assets/broken.mat"));
  EXPECT_FALSE(bundle->LoadAsset("assets/broken.shader"));
  // One error each for the material and the shader. The texture is loaded afterwards and takes
  // another path: it yields an object with format "raw" and width 0 instead of null.
  EXPECT_EQ(log.count("Cannot read asset"), 2u);
  auto raw = bundle->LoadAsset<engine::Texture2D>("assets/noise.png", AssetKind::Texture);
  ASSERT_TRUE(raw);  // kept as raw bytes
  EXPECT_EQ(raw->format(), "raw");
  EXPECT_EQ(raw->width(), 0);
}

}  // namespace
