// A package built by the content builder, with its generated catalogue, feeds the start-up set.
#include <zlib.h>

#include <optional>
#include <string>
#include <vector>

#include "content/content_builder.h"
#include "content/package_catalogue.h"
#include "platform/assets/package.h"
#include "platform/codec/digest.h"
#include "support/bundle_manager_fixture.h"

namespace bundletest {
namespace {

namespace fs = std::filesystem;

// Makes the missing folders first, so a test can add a file to any bundle folder by its path
// alone. Writing to the same path again replaces the content, which the settings cases rely on.
void Put(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  testsupport::WriteFile(file, bytes);
}

// Each folder under bundles becomes a bundle of that name, and an optional .bundle.json gives its
// dependencies and priority. The dependency is spelled "Common" on purpose: the catalogue must
// name it "common", like the bundle.
class BuiltPackage : public BundleManagerTest {
 protected:
  BuiltPackage() {
    Put(src / "bundles/login/HotRes/Scenes/Login.unity", R"({"objects": [{"name": "loginRoot"}]})");
    Put(src / "bundles/global_p/HotRes/UI/Frame.txt", "frame");
    Put(src / "bundles/global_p/.bundle.json", R"({"dependencies": ["Common"], "priority": 3})");
    Put(src / "bundles/common/HotRes/UI/Common.txt", "common");
    Put(src / "bundles/text/HotRes/Text/string_en.txt", R"([["ok","OK"]])");
  }
  // Both paths derive from the base fixture's dir, which exists by then, and they are set before
  // the constructor body writes the files.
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
    // The built bundle files also lie under the output folder, so the catalogue can be checked
    // against their real bytes.
    std::string bytes = testsupport::ReadFile(out / "bundles" / name);
    EXPECT_EQ(ab->hash, engine::Md5Hex(std::string_view(bytes))) << name;
    // The size is in KiB, rounded up: 1 to 1024 bytes give 1 and 1025 bytes give 2.
    EXPECT_EQ(ab->size, (bytes.size() + 1023) / 1024) << name;
    EXPECT_FALSE(ab->isInLocalPath);
  }
  EXPECT_EQ(inpack->Get("global_p")->dependencies, std::vector<std::string>{"common"});
  EXPECT_EQ(inpack->Get("global_p")->priority, 3u);
  EXPECT_EQ(inpack->Get("login")->assets, std::vector<std::string>{"Assets/HotRes/Scenes/Login.unity"});
  // The lookup ignores letter case, but the short name keeps the spelling of the content file.
  ASSERT_TRUE(inpack->GetABIndexer("login.unity"));
  EXPECT_EQ(inpack->GetABIndexer("login.unity")->ShortName(), "Login");

  // First start: nothing local, so the start-up set comes out of this package.
  engine::Application::setDataPath(built.package.string());
  // Initiate runs as a coroutine, so nothing may be asked of the manager until the frames stepped
  // below have finished it.
  engine::Coroutine c = host->StartCoroutine(manager().Initiate(host, catalogue));
  ASSERT_TRUE(StepUntil([&] { return c.isDone(); }));
  EXPECT_EQ(manager().GetDefaultAllBundles(),
            (std::vector<std::string>{"login", "global_p", "common", "text"}));
  auto frame = manager().GetAsset<engine::TextAsset>("frame.TXT", engine::AssetKind::Text);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->text(), "frame");
  EXPECT_TRUE(manager().IsBundleLoaded("common"));
  // The loaded path is in the local folder, which shows that start-up copied the bundle out of the
  // package.
  EXPECT_EQ(manager().GetBundle("global_p")->path(), LocalFile("global_p"));
}

TEST_F(BuiltPackage, DependenciesThatCannotLoadFailTheBuild) {
  struct Case {
    const char* settings;
    const char* error;
  };
  // The settings are, in turn, a well-formed name that no bundle has, a path in place of a name, a
  // negative priority, and valid JSON of the wrong kind.
  const Case cases[] = {
      {R"({"dependencies": ["absent"]})", "depends on the unknown bundle absent"},
      {R"({"dependencies": ["../up"]})", "is not a bundle name"},
      {R"({"priority": -1})", "bad entry \"priority\""},
      {"[1]", "not a JSON object"},
  };
  for (const auto& test : cases) {
    Put(src / "bundles/common/.bundle.json", test.settings);
    // The message is checked as well as the type, since every one of these faults throws
    // ContentError.
    try {
      content::BuildContent(src, out);
      ADD_FAILURE() << test.settings;
    } catch (const content::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(test.error), std::string::npos) << e.what();
    }
  }
  // The fixture already makes global_p depend on common, so this closes the circle. Each name is
  // valid by itself and only the order of loading is impossible.
  Put(src / "bundles/common/.bundle.json", R"({"dependencies": ["global_p"]})");
  EXPECT_THROW(content::BuildContent(src, out), content::ContentError);  // a cycle
}

// A PNG of w x h pixels, all of one alpha (zlib does the compression and the checksums).
std::string Png(std::uint32_t w, std::uint32_t h, std::uint8_t alpha) {
  // PNG stores its integers with the high byte first, so a width of 64 is written as 00 00 00 40.
  auto be32 = [](std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
  };
  // The length counts the data alone, while the checksum covers the type and the data. IEND
  // therefore has length 0 but still carries a checksum.
  auto chunk = [&](std::string& out, const char* type, const std::string& data) {
    be32(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    be32(out, static_cast<std::uint32_t>(
                  crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
  };
  std::string header;
  be32(header, w);
  be32(header, h);
  // The length 5 is given because the last three bytes are NUL and would otherwise be lost.
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
  std::string raw;
  for (std::uint32_t y = 0; y < h; ++y) {
    // Each row starts with a filter byte, 0 for no filter, before its 4 bytes per pixel. An image
    // of 4 x 2 makes 2 * (1 + 16) = 34 raw bytes.
    raw.push_back('\0');
    for (std::uint32_t x = 0; x < w; ++x)
      raw += std::string{'\x40', '\x80', '\x20', static_cast<char>(alpha)};
  }
  // compressBound gives the largest possible result. compress then sets size to the real length,
  // and the buffer is cut to it so that no padding enters the IDAT chunk.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
           static_cast<uLong>(raw.size()));
  packed.resize(size);
  std::string png = "\x89PNG\r\n\x1a\n";
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", packed);
  chunk(png, "IEND", "");
  return png;
}

// The image line lists each texture by file name with its size and whether any pixel is clear; a
// texture with a template of its name beside it is an atlas. A texture that does not decode is
// left out, and the client reads the line back.
TEST_F(BuiltPackage, TheImageLineListsEveryTextureAndMarksAtlases) {
  Put(src / "bundles/global_p/HotRes/Map/units.png", Png(64, 32, 0));
  Put(src / "bundles/global_p/HotRes/Map/units.prefab", R"({"objects": [{"name": "units"}]})");
  // Fully opaque and without a template beside it, so both flags are 0.
  Put(src / "bundles/global_p/HotRes/Map/ground.png", Png(4, 2, 255));
  // A texture that cannot be read must neither fail the build nor appear in the line.
  Put(src / "bundles/common/HotRes/UI/Packed.png", "not an image the decoder reads");
  // Alpha 128 already counts as clear, and ".tex.png" is dropped as a whole when looking for the
  // template, so Frame.prefab makes this an atlas.
  Put(src / "bundles/common/HotRes/UI/Frame.tex.png", Png(8, 8, 128));
  Put(src / "bundles/common/HotRes/UI/Frame.prefab", R"({"objects": [{"name": "Frame"}]})");
  auto built = content::BuildContent(src, out);
  auto package = engine::Package::Open(built.package.string());
  ASSERT_TRUE(package);
  auto inpack = FullManifest::ReadFromString(*package->Read(content::kPackageCatalogueEntry));
  std::optional<std::vector<TexInfo>> images = inpack->GetTexInfos();
  ASSERT_TRUE(images);
  // In bundle order (common before global_p), each bundle's textures in authoring order.
  std::vector<std::string> listed;
  // Comparing the text form checks name, size, flags and order in one step.
  for (const TexInfo& t : *images) listed.push_back(t.ToString());
  EXPECT_EQ(listed,
            (std::vector<std::string>{"Frame.tex.png,8,8,1,1", "ground.png,4,2,0,0", "units.png,64,32,1,1"}));
}

TEST_F(BuiltPackage, ContentWithoutTexturesHasNoImageLine) {
  auto built = content::BuildContent(src, out);
  auto package = engine::Package::Open(built.package.string());
  ASSERT_TRUE(package);
  auto inpack = FullManifest::ReadFromString(*package->Read(content::kPackageCatalogueEntry));
  // The result is unset rather than an empty list, so a reader can tell a catalogue without an
  // image line from one that has it.
  EXPECT_FALSE(inpack->GetTexInfos());
}

}  // namespace
}  // namespace bundletest
