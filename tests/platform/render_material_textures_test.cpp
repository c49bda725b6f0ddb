// Textures named inside material files become real texture objects when the material is loaded
// from a bundle: by full path or file name, from the material's own bundle first, then from the
// other loaded bundles; a missing one is a logged miss that leaves its property empty.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/assets/asset_bundle.h"
#include "platform/render/material.h"
#include "support/content_fixture.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using engine::AssetBundle;
using engine::AssetKind;
using engine::Material;
using testsupport::BundleBuilder;

// Makes a square image of the given size. The tests tell textures apart by width, so the pixel
// content does not matter.
std::string Png(int size) {
  return testsupport::MakePng(size, size, std::vector<unsigned char>(size * size * 4, 9));
}

class MaterialTexturesTest : public ::testing::Test {
 protected:
  // Writes the bundle into the temporary directory and loads it from there. The check is an EXPECT
  // because gtest's ASSERT macros cannot be used in a function that returns a value, so callers
  // assert on the result before they use it.
  std::shared_ptr<AssetBundle> Load(const BundleBuilder& b) {
    auto bundle = AssetBundle::LoadFromFile(b.WriteTo(dir / b.name()).string());
    EXPECT_TRUE(bundle) << b.name();
    return bundle;
  }
  // Gives -1 when there is no texture, a width no image can have, so a missing texture fails a
  // comparison instead of crashing it.
  static int WidthOf(const Material& m, const std::string& property) {
    auto t = m.GetTexture(property);
    return t ? t->width() : -1;
  }

  testsupport::FrameDriver driver;
  testsupport::TempDir dir;
  testsupport::LogCapture log;
};

// Both bundles hold a noise.png, 2 pixels wide in the material's own bundle and 4 in the other, so
// the width tells which one was chosen.
TEST_F(MaterialTexturesTest, TexturesResolveByPathOrFileNameOwnBundleFirst) {
  BundleBuilder shared("shared");
  shared.Add("assets/common/noise.png", Png(4)).Add("assets/common/ramp.png", Png(5));
  BundleBuilder mats("mats");
  // The material's references cover a full path in different letter case, bare file names found in
  // the own or the other bundle, and a full path into the other bundle. The last three to fail are
  // a name found nowhere, an entry that is no picture, and a number in place of a name.
  mats.Add("assets/units/noise.png", Png(2))
      .Add("assets/units/info.txt", "not a picture")
      .Add("assets/units/dissolve.mat", R"({"shader": "Custom/Dissolve",
          "properties": {"_Cutoff": 0.5},
          "textures": {"_MainTex": "Assets/Units/Noise.png", "_NoiseTex": "noise.png",
                       "_RampTex": "ramp.png", "_GoneTex": "gone.png", "_InfoTex": "info.txt",
                       "_FarTex": "assets/common/noise.png", "_BadTex": 7}})")
      .DependsOn("shared");
  // Both bundles must be loaded before the material is, because its textures are looked up among
  // the loaded bundles at that moment.
  auto sharedBundle = Load(shared);
  auto bundle = Load(mats);
  ASSERT_TRUE(sharedBundle && bundle);

  auto m = bundle->LoadAsset<Material>("assets/units/dissolve.mat", AssetKind::Material);
  ASSERT_TRUE(m);
  // The very objects the bundles give for those entries, not copies.
  EXPECT_EQ(m->GetTexture("_MainTex"), bundle->LoadAsset("assets/units/noise.png"));
  EXPECT_EQ(WidthOf(*m, "_NoiseTex"), 2);  // a file name: the own bundle's entry wins
  EXPECT_EQ(m->GetTexture("_RampTex"), sharedBundle->LoadAsset("assets/common/ramp.png"));
  EXPECT_EQ(WidthOf(*m, "_FarTex"), 4);
  EXPECT_EQ(m->GetFloat("_Cutoff"), 0.5f);

  for (const char* property : {"_GoneTex", "_InfoTex", "_BadTex"}) {
    // A texture that cannot be used leaves no property at all, rather than a property holding
    // null.
    EXPECT_FALSE(m->HasProperty(property)) << property;
    EXPECT_EQ(m->GetTexture(property), nullptr) << property;
  }
  EXPECT_TRUE(log.contains("Material dissolve: texture gone.png of _GoneTex not found"));
  EXPECT_TRUE(log.contains("Material dissolve: texture info.txt of _InfoTex is not a texture"));
  EXPECT_TRUE(log.contains("Material dissolve: the texture of _BadTex is not a name"));
}

// Loading a.mat asks for b.mat, which asks for a.mat again while that is still loading. The lookup
// has to notice this and stop, or it would recurse without end. The materials themselves still
// load.
TEST_F(MaterialTexturesTest, MaterialsNamingThemselvesOrEachOtherLoadWithoutTheirTextures) {
  BundleBuilder mats("loops");
  mats.Add("assets/a.mat", R"({"textures": {"_MainTex": "b.mat"}})")
      .Add("assets/b.mat", R"({"textures": {"_MainTex": "a.mat"}})")
      .Add("assets/self.mat", R"({"textures": {"_MainTex": "self.mat"}})");
  auto bundle = Load(mats);
  ASSERT_TRUE(bundle);
  for (const char* path : {"assets/a.mat", "assets/self.mat"}) {
    auto m = bundle->LoadAsset<Material>(path, AssetKind::Material);
    ASSERT_TRUE(m) << path;
    EXPECT_EQ(m->GetTexture("_MainTex"), nullptr) << path;
  }
  EXPECT_TRUE(log.contains("refer to each other in a cycle"));
}

// With no bundle behind it the reader has nowhere to look, so the name is logged as not found and
// the material is returned without it.
TEST_F(MaterialTexturesTest, AMaterialReadWithoutABundleResolvesNothing) {
  auto m = engine::ReadMaterial("plain", R"({"textures": {"_MainTex": "grass.png"}})");
  ASSERT_TRUE(m);
  EXPECT_FALSE(m->HasProperty("_MainTex"));
  EXPECT_TRUE(log.contains("Material plain: texture grass.png of _MainTex not found"));
}

}  // namespace
