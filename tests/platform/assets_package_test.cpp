/*
 * Checks how a package is opened, listed and read, and how its entry names are policed. The
 * parameterised tests run twice over the same four files, once packed as a zip and once laid out
 * as a folder, so both forms must behave alike. The plain tests at the end cover files that cannot
 * be opened and the splitting of a combined path into package and entry.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/assets/package.h"
#include "support/content_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using engine::Package;

class PackageTest : public ::testing::TestWithParam<bool> {
 protected:
  // The same files as a zip or as a folder.
  std::shared_ptr<Package> Make() {
    // The explicit length of 7 keeps the leading zero byte; without it the string would end there
    // and be empty.
    const std::pair<const char*, std::string> files[] = {{"assets/manifest_in", "M:1"},
                                                         {"assets/login", std::string("\0bundle", 7)},
                                                         {"assets/sub/a.txt", "a"},
                                                         {"lib/x.so", "elf"}};
    if (GetParam()) {
      testsupport::PackageBuilder builder;
      for (const auto& [name, bytes] : files) builder.Add(name, bytes);
      return Package::Open(builder.WriteTo(dir / "base.apk").string());
    }
    for (const auto& [name, bytes] : files) {
      std::filesystem::create_directories((dir / "pkg" / name).parent_path());
      testsupport::WriteFile(dir / "pkg" / name, bytes);
    }
    return Package::Open((dir / "pkg").string());
  }
  testsupport::TempDir dir;
};

TEST_P(PackageTest, ReadsListsAndFindsEntries) {
  auto package = Make();
  ASSERT_TRUE(package);
  EXPECT_TRUE(package->Exists("assets/manifest_in"));
  EXPECT_FALSE(package->Exists("assets/Manifest_in"));  // entry names are exact
  EXPECT_FALSE(package->Exists("assets/none"));
  EXPECT_EQ(package->Read("assets/login"), std::string("\0bundle", 7));
  EXPECT_EQ(package->Read("assets/sub/a.txt"), "a");
  EXPECT_FALSE(package->Read("assets/none"));
  // The result is sorted by name, although manifest_in was added first. Without a prefix the list
  // also holds lib/x.so, which makes four.
  EXPECT_EQ(package->List("assets/"),
            (std::vector<std::string>{"assets/login", "assets/manifest_in", "assets/sub/a.txt"}));
  EXPECT_EQ(package->List().size(), 4u);
}

TEST_P(PackageTest, RefusesNamesThatLeaveThePackage) {
  auto package = Make();
  ASSERT_TRUE(package);
  // In the folder form this file lies beside pkg, so "../secret" leads to a file that exists. The
  // read must therefore fail because of the name, not because nothing is there.
  testsupport::WriteFile(dir / "secret", "s");
  testsupport::LogCapture log;
  for (const char* name :
       {"../secret", "assets/../../secret", "/etc/passwd", "assets\\login", "./assets/login", ""}) {
    EXPECT_FALSE(package->Read(name)) << name;
    EXPECT_FALSE(package->Exists(name)) << name;
  }
  EXPECT_TRUE(log.contains("Refused package entry name: ../secret"));
}

// Bool() supplies false for the folder and true for the zip.
INSTANTIATE_TEST_SUITE_P(ZipAndFolder, PackageTest, ::testing::Bool());

TEST(PackageOpen, AFileThatIsNotAZipIsAnError) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir / "fake.apk", "not a zip");
  testsupport::LogCapture log;
  EXPECT_FALSE(Package::Open((dir / "fake.apk").string()));
  EXPECT_FALSE(Package::Open((dir / "absent.apk").string()));
  // A damaged file and an absent one log the same message, hence two.
  EXPECT_EQ(log.count("Cannot open package"), 2u);
}

TEST(PackagePath, SplitsPackageAndEntry) {
  struct Case {
    const char* path;
    const char* package;
    const char* entry;
  };
  // One slash after the "!" is dropped. In the last row a split at the first "!" would wrongly
  // give the package "/odd".
  const Case cases[] = {
      {"/data/app/base.apk!assets/login", "/data/app/base.apk", "assets/login"},
      {"/data/app/base.apk!/assets/login", "/data/app/base.apk", "assets/login"},
      {"/odd!dir/base.apk!assets/sub/x", "/odd!dir/base.apk", "assets/sub/x"},
  };
  for (const auto& c : cases) {
    auto loc = Package::SplitPath(c.path);
    ASSERT_TRUE(loc) << c.path;
    EXPECT_EQ(loc->package, c.package);
    EXPECT_EQ(loc->entry, c.entry);
  }
  EXPECT_FALSE(Package::SplitPath("/local/bundles/login"));
  // An empty package part is refused, just like a path with no "!" at all.
  EXPECT_FALSE(Package::SplitPath("!assets/login"));
}

}  // namespace
