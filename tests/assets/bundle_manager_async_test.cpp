// Asset and bundle loads as frame tasks, stepped frame by frame.
#include "support/bundle_manager_fixture.h"

namespace bundletest {
namespace {

using engine::AssetKind;

// Holds the contents of two bundles but writes neither. Each test decides whether they go into a
// package, into the local folder or nowhere, and which catalogue records describe them. The paths
// inside the bundles are lower case while the records use mixed case, so a successful load also
// shows that case is ignored.
class BundleManagerAsync : public BundleManagerTest {
 protected:
  BundleManagerAsync() {
    base.Add("assets/hotres/base/a.txt", "a");
    top.Add("assets/hotres/top/Panel.txt", "panel").Add("assets/hotres/top/other.txt", "other");
  }
  testsupport::BundleBuilder base{"base"}, top{"top"};
};

TEST_F(BundleManagerAsync, LoadsDependenciesThenTheAssetAndCallsBackWithoutQueuingTheCopy) {
  // The bundles exist only inside the package here; nothing is written to the local folder.
  testsupport::PackageBuilder().AddBundle(base).AddBundle(top).WriteTo(dir / "base.apk");
  catalogue->InternalAddAB(Record("base", {"Assets/HotRes/base/a.txt"}, {}, false));
  catalogue->InternalAddAB(
      Record("top", {"Assets/HotRes/top/Panel.txt", "Assets/HotRes/top/other.txt"}, {"base"}, false));
  UseCatalogue();

  int calls = 0;
  engine::Coroutine c = manager().PreLoadAsset(host, "PANEL.txt", AssetKind::Text, Fn([&] {
                                                 ++calls;
                                                 // The asset has to be cached before the callback
                                                 // runs, because callers fetch it from there by name.
                                                 EXPECT_TRUE(manager().TryGetAsset("Panel.txt"));
                                               }));
  EXPECT_FALSE(c.isDone());
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(StepUntil([&] { return c.isDone(); }));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(manager().IsBundleLoaded("base"));
  EXPECT_TRUE(manager().IsBundleLoaded("top"));
  // Reading a bundle straight from the package must not queue it for copying to the local folder.
  EXPECT_TRUE(moved.empty());
  auto panel = manager().TryGetAsset("panel.txt");
  ASSERT_TRUE(panel);
  EXPECT_EQ(manager().GetAsset("Panel.txt", AssetKind::Text), panel);
}

TEST_F(BundleManagerAsync, ACachedAssetCallsBackInTheSameStepAndEndsOneFrameLater) {
  WriteLocal(top);
  catalogue->InternalAddAB(Record("top", {"Assets/HotRes/top/Panel.txt", "Assets/HotRes/top/other.txt"}));
  UseCatalogue();
  // This synchronous load fills the cache that the preload below is meant to hit.
  ASSERT_TRUE(manager().GetAsset("Panel.txt", AssetKind::Text));

  int calls = 0;
  engine::Coroutine c = manager().PreLoadAsset(host, "Panel.txt", AssetKind::Text, Fn([&] { ++calls; }));
  // The callback has already run when PreLoadAsset returns, so whatever it uses must be set up
  // before the call. The coroutine still needs one step before it counts as done.
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(c.isDone());
  driver.Step();
  EXPECT_TRUE(c.isDone());
}

TEST_F(BundleManagerAsync, TwoPreloadsTogetherBothCallBackAndTheFirstObjectStays) {
  WriteLocal(top);
  catalogue->InternalAddAB(Record("top", {"Assets/HotRes/top/Panel.txt", "Assets/HotRes/top/other.txt"}));
  UseCatalogue();

  std::vector<std::shared_ptr<engine::Asset>> seen;
  // Both callbacks record what the cache holds at their time. Equal pointers mean that the load
  // finishing second did not replace the object the first caller may already be using.
  auto remember = Fn([&] { seen.push_back(manager().TryGetAsset("Panel.txt")); });
  engine::Coroutine first = manager().PreLoadAsset(host, "Panel.txt", AssetKind::Text, remember);
  engine::Coroutine second = manager().PreLoadAsset(host, "panel.txt", AssetKind::Text, remember);
  // The third preload wants another asset of the same bundle while the first two are still under
  // way, so all three depend on one bundle load.
  engine::Coroutine third = manager().PreLoadAsset(host, "other.txt", AssetKind::Text, Fn([] {}));
  ASSERT_TRUE(StepUntil([&] { return first.isDone() && second.isDone() && third.isDone(); }));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0]);
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(manager().TryGetAsset("Panel.txt"), seen[0]);
  EXPECT_TRUE(manager().TryGetAsset("other.txt"));
}

TEST_F(BundleManagerAsync, AFailedDependencyDoesNotStopTheBundle) {
  WriteLocal(top);
  catalogue->InternalAddAB(Record("base", {"Assets/HotRes/base/a.txt"}));  // no file
  catalogue->InternalAddAB(
      Record("top", {"Assets/HotRes/top/Panel.txt", "Assets/HotRes/top/other.txt"}, {"base"}));
  UseCatalogue();
  testsupport::LogCapture log;

  bool called = false;
  engine::Coroutine c =
      manager().PreLoadAsset(host, "Panel.txt", AssetKind::Text, Fn([&] { called = true; }));
  ASSERT_TRUE(StepUntil([&] { return c.isDone(); }));
  EXPECT_TRUE(log.contains("Bundle does not exist: " + LocalFile("base")));
  // The record of the bundle without a file is taken out of the catalogue, yet the bundle that
  // depends on it loads and its callback runs.
  EXPECT_FALSE(catalogue->Get("base"));
  EXPECT_TRUE(called);
  EXPECT_TRUE(manager().IsBundleLoaded("top"));
}

TEST_F(BundleManagerAsync, FailuresEndWithoutCallback) {
  testsupport::WriteFile(localFolder() / "broken", "not a bundle");
  testsupport::BundleBuilder a("a"), b("b");
  a.Add("assets/hotres/a/x.txt", "x");
  b.Add("assets/hotres/b/y.txt", "y");
  WriteLocal(a);
  WriteLocal(b);
  catalogue->InternalAddAB(Record("broken", {"Assets/HotRes/broken/z.txt"}));
  // The two records name each other, so loading x.txt goes from a to b and back to a.
  catalogue->InternalAddAB(Record("a", {"Assets/HotRes/a/x.txt"}, {"b"}));
  catalogue->InternalAddAB(Record("b", {"Assets/HotRes/b/y.txt"}, {"a"}));
  catalogue->InternalAddAB(Record("lacking", {"Assets/HotRes/lacking/w.txt"}, {"nothing"}));
  UseCatalogue();
  testsupport::LogCapture log;

  struct Case {
    const char* asset;
    const char* error;
  };
  // Each case stops at a different stage: the file, a cycle, a dependency without a record, and a
  // name no record has. A dependency missing from the catalogue ends the load, unlike the
  // catalogued one without a file in the test above.
  const Case cases[] = {
      {"z.txt", "Failed to load the bundle file asynchronously: broken"},
      {"x.txt", "Dependency cycle at bundle a"},
      {"w.txt", "Dependency bundle not exist: nothing"},
      {"unknown.txt", "No catalogued asset to load: unknown.txt"},
  };
  for (const auto& test : cases) {
    bool called = false;
    engine::Coroutine c =
        manager().PreLoadAsset(host, test.asset, AssetKind::Text, Fn([&] { called = true; }));
    ASSERT_TRUE(StepUntil([&] { return c.isDone(); })) << test.asset;
    // The callback means success only, so a caller has to watch the coroutine to learn that a load
    // ended without a result.
    EXPECT_FALSE(called) << test.asset;
    EXPECT_TRUE(log.contains(test.error)) << test.asset;
    EXPECT_FALSE(manager().TryGetAsset(test.asset)) << test.asset;
  }
  EXPECT_FALSE(catalogue->Get("broken"));
  EXPECT_FALSE(manager().IsBundleLoaded("broken"));
  EXPECT_FALSE(manager().IsBundleLoaded("a"));
  // The damaged file goes, so that it is fetched again rather than failing every start.
  EXPECT_TRUE(log.contains("Removed the damaged bundle file " + LocalFile("broken")));
  EXPECT_FALSE(std::filesystem::exists(localFolder() / "broken"));

  // A sound file that fails for another reason (the same bundle is loaded already) stays.
  testsupport::BundleBuilder c("c");
  c.Add("assets/hotres/c/v.txt", "v");
  WriteLocal(c);
  // The same bundle under a second file name: the file is sound, but it cannot be loaded while c
  // is.
  c.WriteTo(localFolder() / "c_again");
  catalogue->InternalAddAB(Record("c", {"Assets/HotRes/c/v.txt"}));
  catalogue->InternalAddAB(Record("c_again", {"Assets/HotRes/c/v.txt"}));
  // This order matters, as c has to be loaded already for c_again to fail. The record of c_again
  // then goes, though its file is kept.
  ASSERT_TRUE(manager().GetBundle("c"));
  EXPECT_FALSE(manager().GetBundle("c_again"));
  EXPECT_FALSE(catalogue->Get("c_again"));
  EXPECT_TRUE(std::filesystem::exists(localFolder() / "c_again"));
}

TEST_F(BundleManagerAsync, ALoadOverTakenByClearLeavesNothingBehind) {
  WriteLocal(top);
  catalogue->InternalAddAB(Record("top", {"Assets/HotRes/top/Panel.txt", "Assets/HotRes/top/other.txt"}));
  UseCatalogue();
  engine::Coroutine c = manager().PreLoadAsset(host, "Panel.txt", AssetKind::Text, Fn([] {}));
  // No frame is stepped between the start and Clear, so the load is still unfinished at this
  // point. Its coroutine must nevertheless come to an end.
  manager().Clear(true);
  ASSERT_TRUE(StepUntil([&] { return c.isDone(); }));
  EXPECT_FALSE(manager().IsBundleLoaded("top"));
  // A bundle left in the engine's own list, unknown to the manager, would make the next load of
  // the same bundle fail, as c_again does above.
  EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
  EXPECT_TRUE(manager().GetAsset("Panel.txt", AssetKind::Text));  // and loads afresh
}

}  // namespace
}  // namespace bundletest
