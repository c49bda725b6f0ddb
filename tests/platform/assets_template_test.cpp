// Object templates stored in bundles: instantiated with their fields and their asset references.
#include <gtest/gtest.h>

#include "platform/assets/asset_bundle.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/scene/object_graph.h"
#include "platform/scene/type_registry.h"
#include "support/content_fixture.h"
#include "support/frame_driver.h"
#include "support/temp_dir.h"

namespace {

// Component with one field for each way a template can fill it: a plain value, a default left
// alone, an asset of the bundle and a reference to another object of the same template.
class Badge : public engine::MonoBehaviour {
 public:
  std::string caption;
  int count = 1;
  // Holding the pointer does not keep the texture alive in the engine's sense: unloading the
  // bundle with its objects still destroys it.
  std::shared_ptr<engine::Texture2D> icon;
  engine::Ref<engine::Transform> anchor;
};

}  // namespace

// The type name and the field names are the strings the template's JSON uses, so renaming one here
// breaks the lookup there.
ENGINE_REGISTER_TYPE(Badge, "Tests.Badge", engine::MonoBehaviour,
                     .Field("caption", &Badge::caption)
                         .Field("count", &Badge::count)
                         .Field("icon", &Badge::icon)
                         .Field("anchor", &Badge::anchor))

namespace {

// Asset references of a template are paths inside the bundle that holds it.
class SameBundleResolver : public engine::AssetResolver {
 public:
  explicit SameBundleResolver(std::shared_ptr<engine::AssetBundle> b) : bundle(std::move(b)) {}
  // No kind is passed, so the path alone selects the asset.
  std::shared_ptr<engine::Object> ResolveAsset(const std::string& path) override {
    return bundle->LoadAsset(path);
  }
  // The template has no built-in references, so null is enough here.
  std::shared_ptr<engine::Object> ResolveBuiltin(const std::string&) override { return nullptr; }
  std::shared_ptr<engine::AssetBundle> bundle;
};

TEST(BundleTemplates, InstantiateFromAPackageBundleWithFieldsAndReferences) {
  testsupport::FrameDriver driver;
  testsupport::TempDir dir;
  testsupport::BundleBuilder ui("ui");
  ui.Add("assets/ui/icon.png", testsupport::MakePng(1, 1, {255, 0, 0, 128}));
  // The anchor refers to id 3, the transform of the child named Anchor. The field "unknown" does
  // not exist in Badge and must not stop the instantiation.
  ui.Add("assets/ui/Badge.prefab", R"({"objects": [{"id": 1, "name": "Badge",
      "components": [{"type": "Tests.Badge", "fields": {"caption": "Gold", "icon": {"asset": "assets/ui/icon.png"},
                      "anchor": {"local": 3}, "unknown": 1}}],
      "children": [{"name": "Anchor", "transform": {"id": 3, "position": [0, 2, 0]}}]}]})");
  auto package = testsupport::PackageBuilder().AddBundle(ui).WriteTo(dir / "game.apk");

  // The bundle named ui is stored in the package as the entry assets/ui.
  auto bundle = engine::AssetBundle::LoadFromFile(package.string() + "!assets/ui");
  ASSERT_TRUE(bundle);
  auto prefab = bundle->LoadAsset<engine::JsonAsset>("assets/ui/badge.prefab", engine::AssetKind::Prefab);
  ASSERT_TRUE(prefab);
  ASSERT_TRUE(prefab->graph());

  SameBundleResolver resolver(bundle);
  engine::InstantiateOptions options;
  // The options hold a plain pointer, so the resolver has to outlive the Instantiate call.
  options.resolver = &resolver;
  engine::GameObject* copy = engine::Instantiate(*prefab->graph(), options);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Badge(Clone)");
  auto* badge = copy->GetComponent<Badge>();
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->caption, "Gold");
  EXPECT_EQ(badge->count, 1);  // not in the file: default kept
  ASSERT_TRUE(badge->icon);
  EXPECT_EQ(badge->icon->width(), 1);
  // The icon's single pixel has an alpha of 128, below the opaque 255.
  EXPECT_TRUE(badge->icon->hasAlpha());
  // The reference must lead to the child of this copy, found here by name for comparison.
  EXPECT_EQ(badge->anchor.get(), copy->transform()->Find("Anchor"));

  // Unloading the bundle with its objects leaves the reference reading as missing.
  engine::Ref<engine::Object> iconRef(badge->icon.get());
  bundle->Unload(true);
  EXPECT_TRUE(iconRef == nullptr);
  EXPECT_FALSE(badge->icon->alive());
}

}  // namespace
