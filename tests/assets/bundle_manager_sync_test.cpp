// Synchronous bundle and asset loads on real bundle files, in the bundle folder and in a package.
#include "support/bundle_manager_fixture.h"

namespace bundletest {
namespace {

using engine::AssetKind;

class BundleManagerSync : public BundleManagerTest {};

TEST_F(BundleManagerSync, PackageBundlesLoadDependenciesFirstAndAreQueuedOnceForTheBackgroundCopy) {
  testsupport::BundleBuilder base("base"), mid("mid"), top("top");
  base.Add("assets/hotres/base/a.txt", "a");
  mid.Add("assets/hotres/mid/b.txt", "b");
  top.Add("assets/hotres/top/Panel.txt", "panel");
  testsupport::PackageBuilder().AddBundle(base).AddBundle(mid).AddBundle(top).WriteTo(dir / "base.apk");
  // "base" is reachable twice, directly from "top" and through "mid", which is what the single
  // queue entry below depends on.
  catalogue->InternalAddAB(Record("base", {"Assets/HotRes/base/a.txt"}, {}, false));
  catalogue->InternalAddAB(Record("mid", {"Assets/HotRes/mid/b.txt"}, {"base"}, false));
  catalogue->InternalAddAB(Record("top", {"Assets/HotRes/top/Panel.txt"}, {"mid", "base"}, false));
  UseCatalogue();

  auto panel = manager().GetAsset("Panel.txt", AssetKind::Text);
  ASSERT_TRUE(panel);
  EXPECT_EQ(std::dynamic_pointer_cast<engine::TextAsset>(panel)->text(), "panel");
  // Each bundle is queued as it is loaded, so the order shows the dependency walk: top needs mid,
  // mid needs base, hence base, mid, top. The second mention of base finds it loaded and adds
  // nothing.
  EXPECT_EQ(moved, (std::vector<std::string>{"base", "mid", "top"}));
  auto loaded = manager().GetBundle("TOP");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->path(), (dir / "base.apk").string() + "!assets/top");

  // Cache identity, letter case ignored, type of the first load kept; nothing opened again.
  EXPECT_EQ(manager().GetAsset("panel.TXT", AssetKind::Text), panel);
  // The cache is looked up by name alone, so asking for a Texture still returns the cached text
  // asset. Callers that need a certain type must check what they get.
  EXPECT_EQ(manager().GetAsset("Panel.txt", AssetKind::Texture), panel);
  EXPECT_EQ(manager().TryGetAsset("PANEL.txt"), panel);
  // Still three entries: the repeated requests did not load a bundle again.
  EXPECT_EQ(moved.size(), 3u);
  EXPECT_EQ(engine::AssetBundle::GetAllLoadedAssetBundles().size(), 3u);
}

TEST_F(BundleManagerSync, ClearKeepsBundlesOrUnloadsThemAndCachedAssetsStayUsable) {
  testsupport::BundleBuilder ui("ui");
  ui.Add("assets/hotres/ui/title.txt", "title");
  WriteLocal(ui);
  catalogue->InternalAddAB(Record("ui", {"Assets/HotRes/ui/title.txt"}));
  UseCatalogue();

  auto first = manager().GetAsset("title.txt", AssetKind::Text);
  ASSERT_TRUE(first);
  // Clear(false) empties the manager's asset cache but leaves the bundles open.
  manager().Clear(false);
  EXPECT_FALSE(manager().TryGetAsset("title.txt"));
  EXPECT_TRUE(manager().IsBundleLoaded("ui"));
  // The open bundle hands out the object it made before, so clearing the cache does not create a
  // second copy of the asset.
  EXPECT_EQ(manager().GetAsset("title.txt", AssetKind::Text), first);  // same bundle, same object

  // Clear(true) also closes the bundles. Assets that callers still hold must survive this, as the
  // checks on `first` show.
  manager().Clear(true);
  EXPECT_FALSE(manager().IsBundleLoaded("ui"));
  EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
  EXPECT_TRUE(first->alive());
  EXPECT_EQ(std::dynamic_pointer_cast<engine::TextAsset>(first)->text(), "title");
  EXPECT_TRUE(manager().GetAsset("title.txt", AssetKind::Text));  // the bundle opens again
  EXPECT_TRUE(manager().IsBundleLoaded("ui"));

  manager().UnloadBundle("UI");
  EXPECT_FALSE(manager().IsBundleLoaded("ui"));
}

TEST_F(BundleManagerSync, MissingDependencyRecordLeavesTheBundleUnloaded) {
  testsupport::BundleBuilder a("a"), top("top");
  a.Add("assets/hotres/a/x.txt", "x");
  top.Add("assets/hotres/top/y.txt", "y");
  WriteLocal(a);
  WriteLocal(top);
  catalogue->InternalAddAB(Record("a", {"Assets/HotRes/a/x.txt"}));
  // "a" has a record and a file, while "b" has neither. Dependencies are loaded in listed order,
  // so "a" is already open when "b" fails.
  catalogue->InternalAddAB(Record("top", {"Assets/HotRes/top/y.txt"}, {"a", "b"}));
  UseCatalogue();
  testsupport::LogCapture log;

  EXPECT_FALSE(manager().GetAsset("y.txt", AssetKind::Text));
  EXPECT_TRUE(log.contains("Dependency bundle not exist: b"));
  EXPECT_TRUE(log.contains("Cannot find bundle: top"));
  // There is no rollback: dependencies opened before the failure stay loaded.
  EXPECT_TRUE(manager().IsBundleLoaded("a"));
  EXPECT_FALSE(manager().IsBundleLoaded("top"));
  EXPECT_TRUE(catalogue->Get("top"));  // only a failed file is forgotten
}

TEST_F(BundleManagerSync, MissingOrBrokenFileIsReportedFailedAndNotTriedAgain) {
  // The file exists but is no bundle, so it passes the existence check and fails on opening.
  // "gone" has no file at all and fails earlier, with another message.
  testsupport::WriteFile(localFolder() / "broken", "not a bundle");
  catalogue->InternalAddAB(Record("gone", {"Assets/HotRes/gone/a.txt"}));
  catalogue->InternalAddAB(Record("broken", {"Assets/HotRes/broken/b.txt"}));
  UseCatalogue();
  testsupport::LogCapture log;

  EXPECT_FALSE(manager().GetBundle("gone"));
  EXPECT_TRUE(log.contains("Bundle does not exist: " + LocalFile("gone")));
  // A failed file costs the bundle its record. The second GetBundle therefore stops at the
  // catalogue lookup with "No bundle: gone" and does not touch the disk.
  EXPECT_FALSE(catalogue->Get("gone"));
  EXPECT_FALSE(manager().GetBundle("gone"));
  EXPECT_TRUE(log.contains("No bundle: gone"));

  EXPECT_FALSE(manager().GetAsset("b.txt", AssetKind::Text));
  EXPECT_TRUE(log.contains("Failed to load the bundle file synchronously: " + LocalFile("broken")));
  EXPECT_FALSE(catalogue->Get("broken"));
}

TEST_F(BundleManagerSync, DependencyCycleEndsWithAnError) {
  testsupport::BundleBuilder a("a"), b("b");
  a.Add("assets/hotres/a/x.txt", "x");
  b.Add("assets/hotres/b/y.txt", "y");
  WriteLocal(a);
  WriteLocal(b);
  catalogue->InternalAddAB(Record("a", {"Assets/HotRes/a/x.txt"}, {"b"}));
  // The dependency is written "A" on purpose: the walk a, b, A must recognise the first bundle
  // despite the letter case, or it would not end here.
  catalogue->InternalAddAB(Record("b", {"Assets/HotRes/b/y.txt"}, {"A"}));
  UseCatalogue();
  testsupport::LogCapture log;

  EXPECT_FALSE(manager().GetAsset("x.txt", AssetKind::Text));
  EXPECT_TRUE(log.contains("Dependency cycle at bundle a"));
  // The cycle is found before either bundle is opened, so none is left half loaded.
  EXPECT_FALSE(manager().IsBundleLoaded("a"));
  EXPECT_FALSE(manager().IsBundleLoaded("b"));
  // The static dependency walk gives no result for the same cycle, rather than a partial list.
  EXPECT_FALSE(BundleManager::GetRelatedBundles(*catalogue, {"a"}));
}

TEST_F(BundleManagerSync, UnsafeNamesAreRefusedAndNeverOpened) {
  // A real bundle one folder above the bundle folder, where "../evil" would lead.
  testsupport::BundleBuilder evil("evil");
  evil.Add("assets/hotres/evil/e.txt", "e");
  // The file is a valid bundle, so a refusal can only come from the name and not from a failed
  // open.
  evil.WriteTo(dir / "evil");
  testsupport::BundleBuilder ok("ok");
  ok.Add("assets/hotres/ok/o.txt", "o");
  WriteLocal(ok);
  catalogue->InternalAddAB(Record("../evil", {"Assets/HotRes/evil/e.txt"}));
  // Here the bundle name is fine and one asset path is not. Only that asset is refused; "o.txt"
  // from the same bundle still loads at the end.
  catalogue->InternalAddAB(Record("ok", {"Assets/HotRes/ok/o.txt", "../../o2.txt"}, {}));
  UseCatalogue();
  testsupport::LogCapture log;

  EXPECT_FALSE(manager().GetAsset("e.txt", AssetKind::Text));
  EXPECT_TRUE(log.contains("Refused to open the bundle with the unsafe name \"../evil\""));
  EXPECT_FALSE(manager().GetAsset("o2.txt", AssetKind::Text));
  EXPECT_TRUE(log.contains("Refused the unsafe asset name \"../../o2.txt\" of bundle ok"));
  // Asks the engine rather than the manager, so a bundle opened under any other key would be
  // noticed as well.
  for (const auto& loaded : engine::AssetBundle::GetAllLoadedAssetBundles())
    EXPECT_NE(loaded->name(), "evil");
  EXPECT_TRUE(manager().GetAsset("o.txt", AssetKind::Text));
}

TEST_F(BundleManagerSync, UncataloguedNamesComeFromTheBuiltInResourcesUncached) {
  testsupport::BundleBuilder builtin("builtin");
  // ".hidden" is given its kind explicitly. Its only dot is the first character, so cutting an
  // extension there would leave an empty name; the lookup below must still find it.
  builtin.Add("resources/logo.txt", "logo").Add("resources/.hidden", AssetKind::Text, "hidden");
  builtin.WriteTo(dir / engine::kBuiltinArchiveName);
  UseCatalogue();
  testsupport::LogCapture log;

  auto logo = manager().GetAsset<engine::TextAsset>("logo.txt", AssetKind::Text);
  ASSERT_TRUE(logo);
  EXPECT_EQ(logo->text(), "logo");
  // Built-in assets bypass the manager's cache, so TryGetAsset, which only looks there, finds
  // nothing after a successful load.
  EXPECT_FALSE(manager().TryGetAsset("logo.txt"));
  auto hidden = manager().GetAsset<engine::TextAsset>(".hidden", AssetKind::Text);
  ASSERT_TRUE(hidden);
  EXPECT_EQ(hidden->text(), "hidden");
  EXPECT_FALSE(manager().GetAsset("absent.png", AssetKind::Texture));
  EXPECT_TRUE(log.contains("Cannot load asset: absent.png"));
}

TEST_F(BundleManagerSync, ShaderCacheKeysShadersByTheirDeclaredNames) {
  testsupport::BundleBuilder shaders("shaders");
  // File names and declared names differ, so a lookup that used "a" or "b" as the key would fail
  // below.
  shaders.Add("assets/hotres/shaders/a.shader", "Shader \"Custom/Water\" { }");
  shaders.Add("assets/hotres/shaders/b.shader", "Shader \"Unlit/Texture\" { }");
  WriteLocal(shaders);
  catalogue->InternalAddAB(
      Record("shaders", {"Assets/HotRes/shaders/a.shader", "Assets/HotRes/shaders/b.shader"}));
  UseCatalogue();

  auto& cache = manager().GetShaderCache();
  EXPECT_FALSE(cache.IsShaderLoaded());
  // The cache stays empty until it is given a bundle; GetShaderBundle alone does not fill it.
  cache.LoadBundle(manager().GetShaderBundle());
  ASSERT_TRUE(cache.IsShaderLoaded());
  auto water = cache.Get("Custom/Water");
  ASSERT_TRUE(water);
  EXPECT_EQ(cache.GetShaderId("Custom/Water"), water->GetInstanceID());
  testsupport::LogCapture log;
  // Unlike bundle and asset names, shader names are case-sensitive. An unknown name gives -1, not
  // an exception.
  EXPECT_EQ(cache.GetShaderId("custom/water"), -1);  // exact names
  EXPECT_TRUE(log.contains("No shader for custom/water"));
  // The second name is tried when the first is missing, and here it is already in the cache.
  EXPECT_EQ(cache.Get("Custom/Missing", std::string("Unlit/Texture"))->declaredName(), "Unlit/Texture");
  EXPECT_TRUE(log.contains("Fallback shader from Custom/Missing to Unlit/Texture"));

  testsupport::BundleBuilder builtin("builtin");
  builtin.Add("resources/mobile/diffuse.shader", "Shader \"Mobile/Diffuse\" { }");
  builtin.WriteTo(dir / engine::kBuiltinArchiveName);
  // The archive was written after earlier lookups, so Resources is reset to make it read the new
  // file.
  engine::Resources::Reset();
  // "Mobile/Diffuse" is not in the loaded shader bundle, so this fallback can only come from the
  // built-in archive.
  auto diffuse = cache.Get("Custom/Missing", std::string("Mobile/Diffuse"));
  ASSERT_TRUE(diffuse);
  EXPECT_EQ(diffuse->declaredName(), "Mobile/Diffuse");
  EXPECT_EQ(cache.shaders.count("Mobile/Diffuse"), 0u);  // engine lookups are not cached
}

}  // namespace
}  // namespace bundletest
