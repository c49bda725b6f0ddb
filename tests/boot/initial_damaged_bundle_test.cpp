// A damaged bundle in the bundle folder fails one start, never every start: the start that finds
// it shows the failure panel and forgets it (record in "manifest_", file), the next start copies
// the bundle out of the package again and reaches the login scene.
#include <functional>

#include "boot/initial_fixture.h"
#include "platform/assets/package.h"

namespace {

struct Damage {
  const char* name;
  std::function<std::string(std::string)> apply;  // the damaged bytes of a sound bundle
};

class InitialDamagedBundleTest : public InitialTest, public ::testing::WithParamInterface<Damage> {
 protected:
  // A later start: every start-up bundle in the bundle folder and in "manifest_", login damaged.
  void WriteBundleFolder() {
    std::string catalogue = WritePackage();
    for (std::size_t at; (at = catalogue.find("=False\n")) != std::string::npos;)
      catalogue.replace(at, 7, "=True\n");
    std::filesystem::create_directories(BundleFolder());
    testsupport::WriteFile(BundleFolder() / "manifest_", catalogue);
    auto package = engine::Package::Open((dir / "game.apk").string());
    ASSERT_NE(package, nullptr);
    for (const char* name : {"login", "global_p", "text"}) {
      auto bytes = package->Read(std::string("assets/") + name);
      ASSERT_TRUE(bytes);
      testsupport::WriteFile(BundleFolder() / name,
                             name == std::string("login") ? GetParam().apply(*bytes) : *bytes);
    }
  }
  // As a new process: the world, the loader and the front door's static half are forgotten.
  void Restart() {
    engine::FrameLoop::Reset();
    testsupport::FrameDriver::ResetWorld();
    BundleManager::Instance().ResetForTests();
    ResManager::ResetForTests();
    log.clear();
  }
};

TEST_P(InitialDamagedBundleTest, FailsOneStartAndTheNextComesUp) {
  WriteBundleFolder();
  Boot();
  ASSERT_TRUE(StepUntil([&] { return log.contains("Removed the damaged bundle file"); }));
  EXPECT_TRUE(log.contains("Failed to read data for the AssetBundle"));
  EXPECT_TRUE(log.contains("Delete bundle in manifest: login"));
  frames.Step(1, 21);  // past the watchdog
  EXPECT_TRUE(FailurePanelUp());
  EXPECT_FALSE(LoginSceneIn());
  EXPECT_FALSE(std::filesystem::exists(BundleFolder() / "login"));
  const std::string saved = testsupport::ReadFile(BundleFolder() / "manifest_");
  EXPECT_EQ(saved.find("login="), std::string::npos) << saved;
  EXPECT_NE(saved.find("global_p="), std::string::npos) << saved;

  Restart();
  Boot();
  ASSERT_TRUE(StepUntil([&] { return LoginSceneIn(); }));
  EXPECT_TRUE(log.contains("Failed to load default bundles from in-storage.Switch to inpack."));
  EXPECT_FALSE(FailurePanelUp());
  EXPECT_TRUE(std::filesystem::exists(BundleFolder() / "login"));  // copied out of the package again
}

INSTANTIATE_TEST_SUITE_P(
    Boot, InitialDamagedBundleTest,
    ::testing::Values(Damage{"Empty", [](std::string) { return std::string(); }},
                      Damage{"Truncated", [](std::string b) { return b.substr(0, b.size() / 2); }},
                      Damage{"BadHeader", [](std::string b) { return b.replace(0, 4, "XXXX"); }},
                      // The table starts after the 24 header bytes: one byte changed fails its CRC.
                      Damage{"BadTable",
                             [](std::string b) {
                               b[28] = static_cast<char>(b[28] ^ 0x5a);
                               return b;
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
