// Asset requests through the front door: catalogued assets from real bundle files, the built-in
// fallback, the "default" texture, atlases and names that must not reach the file system.
#include "assets/bundle_manager.h"
#include "assets/res_manager_fixture.h"
#include "platform/assets/resources.h"
#include "presentation/unicode_parser.h"
#include "support/content_fixture.h"

namespace {

using testsupport::BundleBuilder;

// Checks how a request by name becomes a loaded object. Tests write real bundle files first, then
// UseFrontDoor registers the records and starts BundleManager with the front door as its
// catalogue, and then textures, texts and atlas images are asked for by name. A name with no
// record falls back to the built-in bundle, and for textures to the default image. Atlas images
// need one step more: InitiateImageRes matches image records with their templates before GetImage
// or GetUIAtlas can answer.
const char* kAtlasTemplate = R"({"objects":[{"name":"UIAtlasUnits","components":[{"type":"UIAtlas","fields":{
  "textureWidth": 256, "textureHeight": 128,
  "spriteList": [["soldier", 0, 0, 64, 32, 0, 0, 0, 0], ["tank", 64, 0, 64, 64, 2, 2, 0, 0]]}}]}]})";

class ResManagerLookupTest : public ResManagerTest {
 protected:
  // Built-in resources are read from the root of the temporary folder and bundles from
  // BundleFolder() below it, so a test decides by the files it writes whether a fallback exists.
  void SetUp() override {
    ResManagerTest::SetUp();
    engine::Application::setBuiltinResourcesPath(dir.str());
    ResManager::InstallLoaderServices();
    std::filesystem::create_directories(BundleFolder());
    res = MakeResManager();
  }

  // Optional: a test that leaves this call out has no default texture. The default is 1 x 1, so
  // its width tells it from a requested image.
  void WriteBuiltins() {
    BundleBuilder("builtin")
        .Add("resources/default.png", testsupport::MakePng(1, 1, {9, 9, 9, 255}))
        .Add("resources/Text/hello.txt", "built-in hello")
        .WriteTo(dir / "builtin.bundle");
  }
  // Registers the records and makes the front door the loader's catalogue.
  void UseFrontDoor(const std::vector<std::string>& lines) {
    // These three records carry neither assets nor a file on disk; they only make the names
    // present in the catalogue when Initiate runs.
    for (const char* name : {"login", "global_p", "text"}) {
      auto ab = std::make_shared<AB>();
      ab->bundle = name;
      res->AddAB(ab);
    }
    for (const auto& line : lines) res->AddAB(AB::Parse(line));
    engine::Coroutine c = res->StartCoroutine(BundleManager::Instance().Initiate(res, res->AsCatalogue()));
    // Initiate has to finish inside StartCoroutine, since no frame is stepped in this class.
    ASSERT_TRUE(c.isDone());
  }

  ResManager* res = nullptr;
};

TEST_F(ResManagerLookupTest, CataloguedAssetComesFromItsBundleAndIsCached) {
  // The 24 bytes are 2 x 3 pixels of 4 channels. The unequal sides also show a swapped width and
  // height.
  BundleBuilder("ui_p")
      .Add("Assets/HotRes/UI/Logo.png", testsupport::MakePng(2, 3, std::vector<unsigned char>(24, 255)))
      .Add("Assets/HotRes/UI/Note.txt", "bundle note")
      .WriteTo(BundleFolder() / "ui_p");
  UseFrontDoor({"ui_p=Assets/HotRes/UI/=1=Logo.png,Note.txt==1===11111111111111111111111111111111=True"});

  // Letter case does not count: "logo.PNG" finds the record's "Logo.png".
  auto logo = res->GetTexture("logo.PNG");
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->width(), 2);
  EXPECT_EQ(logo->height(), 3);
  // The same object under another spelling proves a cache hit; a second decode would give an equal
  // but different texture.
  EXPECT_EQ(res->GetTexture("Logo.png"), logo);
  auto note = res->GetAsset<engine::TextAsset>("Note.txt", engine::AssetKind::Text);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text(), "bundle note");
}

TEST_F(ResManagerLookupTest, UncataloguedNamesFallBackToTheBuiltins) {
  WriteBuiltins();
  UseFrontDoor({});
  auto hello = res->GetAsset<engine::TextAsset>("Text/hello.txt", engine::AssetKind::Text);
  ASSERT_NE(hello, nullptr);
  EXPECT_EQ(hello->text(), "built-in hello");

  // An unknown texture is logged and replaced by the default, so the caller still gets something
  // to draw; the width of 1 identifies it.
  auto fallback = res->GetTexture("nowhere.png");
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->width(), 1);
  EXPECT_TRUE(log.contains("Cannot load asset: nowhere.png"));
}

TEST_F(ResManagerLookupTest, NoDefaultTextureGivesNone) {
  UseFrontDoor({});
  // Without a default image the answer is null, so callers of GetTexture must be ready for it.
  EXPECT_EQ(res->GetTexture("nowhere.png"), nullptr);
}

TEST_F(ResManagerLookupTest, UnsafeNamesNeverReachAFile) {
  // A real bundle file one folder above the bundle folder must stay unread.
  BundleBuilder("outside")
      .Add("Assets/HotRes/X/Secret.txt", "outside")
      .WriteTo(dir / "persistent" / "outside");
  UseFrontDoor({});
  // The record is filled in by hand, so the unsafe name reaches AddAB directly and not by way of
  // AB::Parse.
  auto escape = std::make_shared<AB>();
  escape->bundle = "../outside";
  escape->assets = {"Assets/HotRes/X/Secret.txt"};
  res->AddAB(escape);
  EXPECT_EQ(res->GetABIndexer("Secret.txt"), nullptr);
  EXPECT_EQ(res->GetAsset("Secret.txt", engine::AssetKind::Text), nullptr);
  // The step from name to path refuses on its own as well: an empty path, whatever the registry
  // holds.
  EXPECT_EQ(ResManager::BundleToLocalFile("../outside"), "");
  // A null asset could also come from a bundle that was opened and then rejected; the empty list
  // rules that out.
  EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(ResManagerLookupTest, AtlasImagesFromTheTemplateOfTheImage) {
  BundleBuilder("atlas_p")
      .Add("Assets/HotRes/Atlas/Units.png", testsupport::MakePng(1, 1, {0, 0, 0, 0}))
      .Add("Assets/HotRes/Atlas/Units.prefab", kAtlasTemplate)
      .WriteTo(BundleFolder() / "atlas_p");
  UseFrontDoor(
      {"atlas_p=Assets/HotRes/Atlas/=1=Units.png,Units.prefab==1===11111111111111111111111111111111=True"});
  // Three cases: an image whose template exists, one whose template is in no bundle, and one
  // without an extension to exchange. The size 999 differs from the template's 256 x 128 to show
  // which of the two is used.
  res->InitiateImageRes(
      {TexInfo("Units.png,999,999,1,1"), TexInfo("Broken.png,8,8,2,1"), TexInfo("NoDot,8,8,2,1")});

  ASSERT_TRUE(res->HasImage("Units.png"));
  auto soldier = res->GetImage("soldier");
  ASSERT_NE(soldier, nullptr);
  // resName is the atlas image and atlasResName the sprite in it; GetImage is asked for the
  // sprite's name.
  EXPECT_EQ(soldier->resName(), "Units.png");
  EXPECT_EQ(soldier->atlasResName(), "soldier");
  EXPECT_EQ(soldier->wholeWidth(), 256);  // the atlas texture's size, not the record's
  // Sprite height over texture height: 32 / 128 = 0.25.
  EXPECT_FLOAT_EQ(soldier->VHeight(), 0.25f);
  EXPECT_TRUE(soldier->isTransparent());
  // Both sprites are cut from one texture, so they share its id.
  EXPECT_EQ(res->GetImage("tank")->textureId(), soldier->textureId());
  EXPECT_NE(res->GetUIAtlas("Units.png"), nullptr);

  // The template name is the image name with its extension exchanged: "Broken.png" is looked up as
  // "Broken.prefab".
  EXPECT_TRUE(log.contains("No prefab found for altas: Broken.prefab"));
  EXPECT_TRUE(log.contains("No atlas found: Broken.png"));
  EXPECT_TRUE(log.contains("No atlas found: NoDot"));
  EXPECT_EQ(res->GetUIAtlas("nothing.png"), nullptr);
  EXPECT_TRUE(log.contains("No image found for altas: nothing.png"));
}

TEST_F(ResManagerLookupTest, TheEmojiAtlasFeedsTheSymbolTableByExactName) {
  std::string emoji = R"({"objects":[{"name":"Emoji","components":[{"type":"UIAtlas","fields":{
    "textureWidth": 64, "textureHeight": 64, "spriteList": [["1f600", 0, 0, 32, 32, 0, 0, 0, 0]]}}]}]})";
  BundleBuilder("emoji_p")
      .Add("Assets/HotRes/Emoji/EmojiAtlas.png", testsupport::MakePng(1, 1, {0, 0, 0, 0}))
      .Add("Assets/HotRes/Emoji/EmojiAtlas.prefab", emoji)
      .WriteTo(BundleFolder() / "emoji_p");
  UseFrontDoor(
      {"emoji_p=Assets/HotRes/Emoji/"
       "=1=EmojiAtlas.png,EmojiAtlas.prefab==1===11111111111111111111111111111111=True"});
  // The symbol table is static and outlives a test, so it is emptied before the checks and again
  // at the end.
  TorvikHot::Emoji::UnicodeParser::Reset();
  res->InitiateImageRes({TexInfo("emojiatlas.png,64,64,1,1")});  // other letter case: no table
  EXPECT_FALSE(TorvikHot::Emoji::UnicodeParser::HasTable());
  res->InitiateImageRes({TexInfo("EmojiAtlas.png,64,64,1,1")});
  EXPECT_EQ(TorvikHot::Emoji::UnicodeParser::Count(), 1u);
  // The sprite's name is read as a hexadecimal code point: "1f600" becomes 0x1f600.
  EXPECT_NE(TorvikHot::Emoji::UnicodeParser::GetSymbol(0x1f600), nullptr);
  TorvikHot::Emoji::UnicodeParser::Reset();
}

}  // namespace
