// Textures a material names outside its own bundle come from the bundles the catalogue says it
// depends on, through the bundle manager's loads: reopened when they were unloaded, and ahead of
// an unrelated loaded bundle holding a file of the same name.
#include "platform/render/material.h"
#include "support/bundle_manager_fixture.h"

namespace bundletest {
namespace {

using engine::AssetKind;
using engine::Material;

std::string Png(int size) {
  return testsupport::MakePng(size, size, std::vector<unsigned char>(size * size * 4, 9));
}

class BundleManagerReferences : public BundleManagerTest {
 protected:
  testsupport::LogCapture capture;
};

TEST_F(BundleManagerReferences, MaterialTexturesComeFromCataloguedDependencies) {
  testsupport::BundleBuilder deepest("tex_base"), textures("tex_units"), other("tex_other"),
      mats("mat_units");
  deepest.Add("assets/hotres/base/ramp.png", Png(3));
  textures.Add("assets/hotres/units/noise.png", Png(2));
  other.Add("assets/hotres/other/noise.png", Png(1));
  mats.Add("assets/hotres/mats/dissolve.mat",
           R"({"shader": "Custom/Dissolve", "textures": {"_NoiseTex": "noise.png", "_RampTex": "ramp.png",
               "_GoneTex": "gone.png"}})");
  for (const auto* b : {&deepest, &textures, &other, &mats}) WriteLocal(*b);
  catalogue->InternalAddAB(Record("tex_base", {"Assets/HotRes/base/ramp.png"}));
  catalogue->InternalAddAB(Record("tex_units", {"Assets/HotRes/units/noise.png"}, {"tex_base"}));
  catalogue->InternalAddAB(Record("tex_other", {"Assets/HotRes/other/noise.png"}));
  catalogue->InternalAddAB(Record("mat_units", {"Assets/HotRes/mats/dissolve.mat"}, {"tex_units"}));
  UseCatalogue();

  // The unrelated bundle is loaded first; the dependencies are loaded with the material's bundle and
  // then unloaded again before the material is read.
  ASSERT_TRUE(manager().GetBundle("tex_other"));
  ASSERT_TRUE(manager().GetBundle("mat_units"));
  manager().UnloadBundle("tex_units");
  manager().UnloadBundle("tex_base");

  auto m = manager().GetAsset<Material>("dissolve.mat", AssetKind::Material);
  ASSERT_TRUE(m);
  auto noise = m->GetTexture("_NoiseTex");
  auto ramp = m->GetTexture("_RampTex");
  ASSERT_TRUE(noise && ramp);
  EXPECT_EQ(noise->width(), 2);  // the dependency's, not the unrelated bundle's 1 x 1
  EXPECT_EQ(ramp->width(), 3);   // a dependency of the dependency
  EXPECT_TRUE(manager().IsBundleLoaded("tex_units"));
  EXPECT_TRUE(manager().IsBundleLoaded("tex_base"));
  EXPECT_FALSE(m->HasProperty("_GoneTex"));
  EXPECT_TRUE(capture.contains("Material dissolve: texture gone.png of _GoneTex not found"));
}

}  // namespace
}  // namespace bundletest
