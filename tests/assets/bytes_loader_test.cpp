// The package file reader: a real package archive, the copy beside the bundles, and disposal.
#include "assets/bytes_loader.h"

#include <zip.h>

#include <filesystem>

#include "assets/res_manager.h"
#include "assets/res_manager_fixture.h"
#include "support/temp_dir.h"

namespace {

class BytesLoaderTest : public ResManagerTest {
 protected:
  // The base set-up runs first because it provides `dir`, where the package is written.
  void SetUp() override {
    ResManagerTest::SetUp();
    int err = 0;
    zip_t* z = zip_open((dir / "game.apk").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    static const char payload[] = "catalogue bytes";
    // The size leaves out the terminating zero. The last argument, 0, tells libzip not to free the
    // buffer, which must stay valid until zip_close reads it; a static array does.
    zip_source_t* src = zip_source_buffer(z, payload, sizeof payload - 1, 0);
    ASSERT_GE(zip_file_add(z, "assets/manifest_in", src, ZIP_FL_OVERWRITE), 0);
    ASSERT_EQ(zip_close(z), 0);
    // The loader writes its copy into the bundle folder, so that must exist. "x" is just any name,
    // used to get the folder.
    std::filesystem::create_directories(
        std::filesystem::path(ResManager::BundleToLocalFile("x")).parent_path());
  }
};

TEST_F(BytesLoaderTest, CopiesBesideTheBundlesAndDeletesTheCopyOnce) {
  // The part before "!/" names no real file: only the entry path counts, and it is read from the
  // test's game.apk.
  TorvikHot::BytesLoader loader(std::string("jar:file:///data/app.apk!/assets/manifest_in"));
  ASSERT_TRUE(loader.outFile());
  EXPECT_EQ(*loader.outFile(), ResManager::BundleToLocalFile("manifest_in") + "@@");
  EXPECT_EQ(testsupport::ReadFile(*loader.outFile()), "catalogue bytes");
  const std::string copy = *loader.outFile();
  loader.Dispose();
  EXPECT_FALSE(std::filesystem::exists(copy));
  // Disposal also forgets the path, which is why the second call below has nothing to delete.
  EXPECT_FALSE(loader.outFile());

  // A file of the same name made afterwards is not touched by a second disposal.
  testsupport::WriteFile(copy, "someone else's");
  loader.Dispose();
  EXPECT_TRUE(std::filesystem::exists(copy));
}

TEST_F(BytesLoaderTest, NoPathAMissingFileOrAnUnsafeNameGiveNoCopy) {
  TorvikHot::BytesLoader none(std::nullopt);
  EXPECT_FALSE(none.outFile());
  TorvikHot::BytesLoader missing(std::string("assets/missing_file"));
  EXPECT_FALSE(missing.outFile());
  EXPECT_TRUE(log.contains("Failed to call ReadToFile: assets/missing_file"));
  // The last path part is "..", which is no usable file name. Were it turned into an empty path,
  // the suffix alone would create "@@" in the working directory, hence the check below.
  TorvikHot::BytesLoader escape(std::string("assets/.."));
  EXPECT_FALSE(escape.outFile());
  EXPECT_FALSE(std::filesystem::exists("@@"));
}

TEST_F(BytesLoaderTest, TheCopyGoesWhenTheLoaderGoes) {
  std::string copy;
  {
    // A bare name works too, without the "assets/" prefix.
    TorvikHot::BytesLoader loader(std::string("manifest_in"));
    ASSERT_TRUE(loader.outFile());
    copy = *loader.outFile();
    EXPECT_TRUE(std::filesystem::exists(copy));
  }
  EXPECT_FALSE(std::filesystem::exists(copy));
}

}  // namespace
