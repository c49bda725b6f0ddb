// The background copy of package bundles against a real package file: checks, copies through the
// worker-pool file step, the record, its merge at the next start, and the retry budget.
#include "assets/bundle_mover.h"

#include <algorithm>
#include <chrono>

#include "assets/bundle_manager.h"
#include "assets/decode_coroutine.h"
#include "platform/codec/digest.h"
#include "res_manager_fixture.h"
#include "support/content_fixture.h"
#include "support/wait.h"

namespace {

using TorvikHot::AssetsRes::FullManifest;

ABPtr Record(const std::string& name, std::optional<std::string> hash) {
  auto ab = std::make_shared<AB>();
  ab->bundle = name;
  ab->hash = std::move(hash);
  ab->size = 1;
  ab->assets = {"Assets/HotRes/" + name + ".txt"};
  return ab;
}

class BundleMoverTest : public ResManagerTest {
 protected:
  void SetUp() override {
    ResManagerTest::SetUp();
    testsupport::PackageBuilder()
        .Add("assets/alpha", alpha)
        .Add("assets/beta", "beta bytes")
        .Add("assets/gamma", "gamma bytes")
        .Add("assets/delta", "delta bytes")
        .WriteTo(dir / "game.apk");
    TorvikHot::DecodeCoroutine::SetHooksForTests(
        {nullptr, [this](const std::string& path) { placed.push_back(path); }});
    StartProcess();
  }
  void TearDown() override {
    TorvikHot::DecodeCoroutine::SetHooksForTests({});
    ResManagerTest::TearDown();
  }
  // A new start of the client: paths and catalogues forgotten, the package catalogue stored again.
  void StartProcess() {
    ResManager::ResetStatic();
    auto inpack = std::make_shared<FullManifest>();
    inpack->AddAB(Record("alpha", engine::Md5Hex(std::string_view(alpha))));
    inpack->AddAB(Record("beta", std::nullopt));           // no package hash: never copied
    inpack->AddAB(Record("gamma", std::string(32, '0')));  // bytes that never match
    inpack->AddAB(Record("delta", engine::Md5Hex(std::string_view("delta bytes"))));
    ResManager::SetInpackManifest(inpack);
    ResManager::GetManifest();  // the path set-up, which ends with the merge
  }
  int Placed(const std::string& bundle) const {
    return static_cast<int>(std::count(placed.begin(), placed.end(), (BundleFolder() / bundle).string()));
  }
  // Runs frames of 0.1 s until `done` holds (the copies run on the worker pool meanwhile).
  bool RunUntil(const std::function<bool()>& done) {
    testsupport::StepWait wait;
    wait.dt = 0.1;
    wait.maxFrames = 3000;
    wait.patience = std::chrono::milliseconds(1);
    return testsupport::StepUntil(frames, done, wait);
  }
  std::filesystem::path RecordFile() const { return BundleFolder() / BundleMover::_MOVED_MANIFEST_NAME; }

  std::string alpha = "alpha bundle bytes";
  std::vector<std::string> placed;  // destinations of the file steps, in order
};

TEST_F(BundleMoverTest, PackageLoadsAreCopiedRecordedAndMergedAtTheNextStart) {
  BundleMover* mover = BundleMover::Instance();
  EXPECT_TRUE(mover->inited());
  EXPECT_TRUE(std::filesystem::is_directory(BundleFolder() / BundleMover::_MOVER_FOLDER_NAME));
  for (int i = 0; i < 3; ++i) BundleMover::Move("alpha");
  BundleMover::Move("delta");
  BundleMover::Move("beta");
  BundleMover::Move("beta");
  ASSERT_TRUE(RunUntil([&] {
    return log.count("move ab success bundle=alpha") == 3 && log.count("move ab success bundle=delta") == 1;
  }));

  // Three loads before the service ran: three checks, three copies, a count of three.
  EXPECT_EQ(Placed("alpha"), 3);
  EXPECT_EQ(mover->RetryCount("alpha"), 3);
  EXPECT_EQ(Placed("delta"), 1);
  EXPECT_EQ(Placed("beta"), 0);
  EXPECT_FALSE(std::filesystem::exists(BundleFolder() / "beta"));
  EXPECT_EQ(log.count("[BundleMover] there is no valid bundle beta in inpack manifest"), 2u);
  EXPECT_EQ(testsupport::ReadFile(BundleFolder() / "alpha"), alpha);
  ASSERT_TRUE(mover->movedManifest().Get("alpha"));
  EXPECT_TRUE(log.contains("[BundleMover] move ab success bundle=delta"));
  // This run still reads them from the package.
  EXPECT_FALSE(ResManager::GetManifest()->Get("alpha")->isInLocalPath);
  auto saved = FullManifest::Read(RecordFile().string());
  ASSERT_TRUE(saved);
  EXPECT_TRUE(saved->Get("alpha") && saved->Get("delta"));

  StartProcess();
  auto local = ResManager::GetManifest();
  EXPECT_TRUE(local->Get("alpha")->isInLocalPath);
  EXPECT_TRUE(local->Get("delta")->isInLocalPath);
  EXPECT_FALSE(local->Get("beta")->isInLocalPath);
  auto stored = FullManifest::Read(ResManager::ManifestPath());
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->Get("alpha")->isInLocalPath);
  EXPECT_EQ(FullManifest::Read(RecordFile().string())->Count(), 0u);  // the record is empty now
}

TEST_F(BundleMoverTest, BytesThatNeverMatchAreFetchedFiveTimesThenGivenUp) {
  BundleMover::Move("gamma");
  ASSERT_TRUE(RunUntil([&] { return log.count("all failed") == 1; }));
  EXPECT_EQ(log.count("[BundleMover] start move bundle gamma"), 5u);
  EXPECT_EQ(Placed("gamma"), 0);
  EXPECT_EQ(log.count("try bundle gamma for 5 times, all failed"), 1u);
  BundleMover::Move("gamma");  // every later load only logs the failure again
  ASSERT_TRUE(RunUntil([&] { return log.count("all failed") == 2; }));
  EXPECT_EQ(log.count("[BundleMover] start move bundle gamma"), 5u);
  EXPECT_EQ(log.count("try bundle gamma for 5 times, all failed"), 2u);
}

TEST_F(BundleMoverTest, ANewerLocalVersionIsLeftAlone) {
  ResManager::GetManifest()->AddAB(Record("alpha", std::string(32, 'A')));
  BundleMover::Move("alpha");
  ASSERT_TRUE(RunUntil([&] { return log.contains("different hash"); }));
  EXPECT_EQ(Placed("alpha"), 0);
  EXPECT_TRUE(log.contains("[BundleMover] bundle alpha in local manifest hast a different hash, ignored"));
}

TEST_F(BundleMoverTest, TheBundleLoaderHandsPackageLoadsToTheService) {
  ResManager::InstallLoaderServices();
  BundleManager::Instance().services().moveToLocal("delta");
  EXPECT_EQ(BundleMover::Instance()->addQueueSize(), 1u);
}

}  // namespace
