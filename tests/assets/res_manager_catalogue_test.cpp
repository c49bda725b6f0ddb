// The front door's static half: paths, the local catalogue on first and later launches, the
// local-only set.
#include <sys/stat.h>

#include <algorithm>

#include "assets/full_manifest.h"
#include "assets/res_manager_fixture.h"

namespace {

using TorvikHot::AssetsRes::FullManifest;
using Strings = std::vector<std::string>;

// Eight bundle records and one "I:" line, which does not count as a bundle. The dependencies hold
// the hard cases: city and shared_p name each other, loop_a and loop_b do too, and towerdefence
// names missing_dep, which has no record. Nothing links to login.
const char* kPackage =
    "login=Assets/HotRes/Login/=1=Login.unity==10===11111111111111111111111111111111=True\n"
    "city=Assets/HotRes/City/=20=City.unity=shared_p,city_fx=10===22222222222222222222222222222222=True\n"
    "towerdefence=Assets/HotRes/TD/"
    "=20=TD.unity=shared_p,missing_dep=10===33333333333333333333333333333333=True\n"
    "bigmap=Assets/HotRes/Map/=20=Map.unity=loop_a=10===44444444444444444444444444444444=True\n"
    "shared_p=Assets/HotRes/Shared/=20=Shared.mat=city=10===55555555555555555555555555555555=True\n"
    "city_fx=Assets/HotRes/Fx/=20=Fx.mat==10===66666666666666666666666666666666=True\n"
    "loop_a=Assets/HotRes/A/=20=A.mat=loop_b=10===77777777777777777777777777777777=True\n"
    "loop_b=Assets/HotRes/B/=20=B.mat=loop_a=10===88888888888888888888888888888888=True\n"
    "I:Logo.png,256,128,1,0\n";

// Keeps the order of GetABs, so the comparisons below check the order of the records as well as
// their names.
Strings Names(const FullManifest& m) {
  Strings out;
  for (const auto& ab : m.GetABs()) out.push_back(ab->bundle);
  return out;
}

TEST_F(ResManagerTest, FirstLaunchDerivesTheLocalCatalogueWithoutTheLocalOnlySet) {
  // Has to be set before GetManifest, which derives the first local catalogue from it.
  ResManager::SetInpackManifest(FullManifest::ReadFromString(kPackage));
  auto local = ResManager::GetManifest();
  ASSERT_NE(local, nullptr);
  EXPECT_TRUE(std::filesystem::is_directory(BundleFolder()));
  EXPECT_EQ(std::filesystem::status(BundleFolder()).permissions(), std::filesystem::perms(0700));  // private
  EXPECT_TRUE(log.contains("No manifest found: " + (BundleFolder() / "manifest_").string()));
  // The walk goes from city to shared_p, whose link back to city is already listed, then to
  // city_fx. towerdefence adds missing_dep, and bigmap adds loop_a and loop_b. Of these eight
  // names seven have records, so login alone is left of the eight.
  EXPECT_EQ(Names(*local), Strings{"login"});
  // Depth-first in record order, each name once; a missing record and a cycle end the walk.
  EXPECT_EQ(
      ResManager::LocalOnlyBundleDependencies(),
      (Strings{"city", "shared_p", "city_fx", "towerdefence", "missing_dep", "bigmap", "loop_a", "loop_b"}));
  EXPECT_TRUE(ResManager::IsBundleLocalOnly("loop_b"));
  EXPECT_FALSE(ResManager::IsBundleLocalOnly("login"));
  EXPECT_FALSE(ResManager::IsBundleLocalOnly("City"));  // exact comparison
  // A copy: the package catalogue keeps its records.
  EXPECT_EQ(ResManager::GetInpackManifest()->Count(), 8u);
  // The pointers must differ: a change to the local record must not reach the package catalogue.
  EXPECT_NE(local->Get("login"), ResManager::GetInpackManifest()->Get("login"));
}

// Something other than a file where "manifest_" belongs is refused unopened (a FIFO would block
// the start for ever) and the start goes on as a first one.
TEST_F(ResManagerTest, ManifestThatIsNoRegularFileIsRefusedAndThePackageCatalogueStandsIn) {
  // GetManifest has not run yet, so the test makes the folder itself to have a place for the FIFO.
  std::filesystem::create_directories(BundleFolder());
  ASSERT_EQ(::mkfifo((BundleFolder() / "manifest_").c_str(), 0600), 0);
  ResManager::SetInpackManifest(FullManifest::ReadFromString(kPackage));
  auto local = ResManager::GetManifest();
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(Names(*local), Strings{"login"});
  EXPECT_TRUE(log.contains("Refused to read " + (BundleFolder() / "manifest_").string() + ": a FIFO"));
  EXPECT_TRUE(local->WriteTo(ResManager::ManifestPath()));  // the next write replaces it
  EXPECT_TRUE(std::filesystem::is_regular_file(BundleFolder() / "manifest_"));
  EXPECT_EQ(std::filesystem::status(BundleFolder() / "manifest_").permissions(),
            std::filesystem::perms(0600));
}

TEST_F(ResManagerTest, LaterLaunchReadsManifestAndDropsRecordsWithoutFiles) {
  std::filesystem::create_directories(BundleFolder());
  // The catalogue lists all eight bundles, but only login and city get a file, so the other six
  // records must go.
  testsupport::WriteFile(BundleFolder() / "manifest_", kPackage);
  testsupport::WriteFile(BundleFolder() / "login", "bundle bytes");
  testsupport::WriteFile(BundleFolder() / "city", "bundle bytes");
  ResManager::SetInpackManifest(FullManifest::ReadFromString(kPackage));
  auto local = ResManager::GetManifest();
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(Names(*local), (Strings{"login", "city"}));
  // The local-only set belongs to a first launch. With a catalogue on disk it stays empty, and
  // even city is treated as an ordinary bundle.
  EXPECT_TRUE(ResManager::LocalOnlyBundleDependencies().empty());
  EXPECT_FALSE(ResManager::IsBundleLocalOnly("city"));
}

TEST_F(ResManagerTest, MalformedManifestThrowsOnceAndStaysAbsent) {
  std::filesystem::create_directories(BundleFolder());
  // The third field holds the priority, and "notanumber" cannot be read as one.
  testsupport::WriteFile(BundleFolder() / "manifest_", "login=a=notanumber=x=y=1\n");
  EXPECT_THROW(ResManager::GetManifest(), TorvikHot::AssetsRes::CatalogueFormatError);
  // The first call threw, and this one returns null instead of throwing again. Only ResetStatic
  // makes the class forget the failure, so removing the file alone would not be enough.
  EXPECT_EQ(ResManager::GetManifest(), nullptr);
  ResManager::ResetStatic();
  std::filesystem::remove(BundleFolder() / "manifest_");
  EXPECT_NE(ResManager::GetManifest(), nullptr);
}

TEST_F(ResManagerTest, PathsJoinOnlySafeBundleNames) {
  // Joining with an empty path adds the trailing separator, so a bundle name can be appended
  // directly.
  const std::string folder = (BundleFolder() / "").string();
  EXPECT_EQ(ResManager::BundleToLocalFile("login"), folder + "login");
  EXPECT_EQ(ResManager::ManifestPath(), folder + "manifest_");
  EXPECT_EQ(ResManager::BundleToInpackUrl("login"),
            "jar:file://" + (dir / "game.apk").string() + "!/assets/login");
  // Names with a slash or backslash, the parent folder and the empty name are refused by all three
  // functions. They return an empty string and do not throw, so a caller has to check for it.
  for (const char* bad : {"../manifest_", "a/b", "..", "", "a\\b"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(ResManager::BundleToLocalFile(bad), "");
    EXPECT_EQ(ResManager::BundleToInpackUrl(bad), "");
    EXPECT_EQ(ResManager::BundleToRemoteUrl(bad), "");
  }
  EXPECT_TRUE(log.contains("Refused unsafe bundle name: ../manifest_"));
}

TEST_F(ResManagerTest, OtherPlatformsKeepBundlesBesideThePackage) {
  testsupport::WriteFile(dir / "game.apk", "zip");
  engine::Application::setPlatform(engine::RuntimePlatform::LinuxPlayer);
  EXPECT_EQ(ResManager::BundleToLocalFile("login"), (dir / "lz4_spinenew" / "login").string());
  // The test does not create this folder itself: asking for the path did.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "lz4_spinenew"));
}

TEST_F(ResManagerTest, PackageHashAndTheCatalogueBundleItem) {
  // Without a package catalogue there is no hash to give, and the answer is empty, just as for an
  // unknown bundle further down.
  EXPECT_EQ(ResManager::GetInpackHash("login"), std::nullopt);
  ResManager::SetInpackManifest(FullManifest::ReadFromString(kPackage));
  // This lookup ignores case, unlike IsBundleLocalOnly, which compares names exactly.
  EXPECT_EQ(ResManager::GetInpackHash("LOGIN"), "11111111111111111111111111111111");
  EXPECT_EQ(ResManager::GetInpackHash("nothing"), std::nullopt);
  // The catalogue is downloaded like a bundle, so it gets an item of its own: priority 0, a size
  // of 7 and no hash. The same 7 appears in the download totals of the opening update.
  auto item = ResManager::GenSimpleManifestItem();
  EXPECT_EQ(item.bundle, "manifest2");
  EXPECT_EQ(item.priority, 0u);
  EXPECT_EQ(item.size, 7u);
  EXPECT_FALSE(item.hash);
}

}  // namespace
