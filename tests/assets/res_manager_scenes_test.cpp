// The front door's scene loads (one at a time, with the clean-up around each), the persistent
// root and the full reset of a restart, on real scene bundles stepped by frames.
#include "assets/res_manager.h"
#include "core/lua_manager.h"
#include "platform/assets/asset_memory.h"
#include "platform/assets/bundle_asset_resolver.h"
#include "platform/lua/lua_state.h"
#include "platform/scene/scene_manager.h"
#include "support/bundle_manager_fixture.h"

namespace bundletest {
namespace {

using engine::GameObject;
using engine::SceneManager;

// Drives the front door's scene loads, persistent root and full reset with real scene bundles,
// stepping frames until the loading guard is down. Two scenes and a data table are written to
// disk, while a third scene has a record but no file, which gives the failure case. Scene bundles
// are found through the test catalogue handed to BundleManager, not through the front door's own
// registry. A script state runs alongside, so that a collected object shows when the clean-up
// around a load has happened.
std::string SceneWith(const char* root) { return std::string(R"({"objects": [{"name": ")") + root + "\"}]}"; }

class FrontDoorScenes : public BundleManagerTest {
 protected:
  // The scene manager's text source and asset resolver are pointed at the bundles here, before a
  // test loads a scene. Records go into the catalogue before UseCatalogue hands it over.
  FrontDoorScenes() {
    SceneManager::SetSceneSource(engine::FindSceneText);
    SceneManager::SetAssetResolver(&engine::BundleAssetResolver::Shared());
    testsupport::BundleBuilder scenes("scenes"), data("data");
    scenes.Add("assets/hotres/scenes/A.unity", SceneWith("a"));
    scenes.Add("assets/hotres/scenes/B.unity", SceneWith("b"));
    data.Add("assets/hotres/data/table.txt", "rows");
    WriteLocal(scenes);
    WriteLocal(data);
    catalogue->InternalAddAB(
        Record("scenes", {"Assets/HotRes/scenes/A.unity", "Assets/HotRes/scenes/B.unity"}));
    catalogue->InternalAddAB(Record("data", {"Assets/HotRes/data/table.txt"}));
    catalogue->InternalAddAB(Record("gone", {"Assets/HotRes/scenes/Gone.unity"}));  // no file
    UseCatalogue();
    front = hostObject->AddComponent<ResManager>();
    LuaManager::ClearInstance();
    LuaManager::Instance().StartInit();
  }
  // A script object whose finaliser marks the global "collected": it goes at the next full collection.
  static void MakeGarbage() {
    // newproxy(true) makes a userdata with its own metatable, which can carry __gc. The local p is
    // out of reach once the chunk ends, so the next full collection runs the finaliser.
    LuaManager::Instance().GetMainState()->DoString(
        "collected = false; local p = newproxy(true); getmetatable(p).__gc = function() collected = true end",
        "garbage");
  }
  // An absent or non-boolean global counts as not collected, so this can be asked before
  // MakeGarbage has run.
  static bool Collected() {
    auto value = LuaManager::Instance().GetMainState()->GetGlobal("collected");
    return value.Is<bool>() && *value.As<bool>();
  }
  // The guard is lowered after the caller's callback and the clean-up, so waiting for it covers
  // the entire load.
  bool Idle() const { return !front->loadingScene(); }

  ResManager* front = nullptr;
  testsupport::LogCapture log;
};

TEST_F(FrontDoorScenes, OneLoadAtATimeAndTheCallerHearsTheEndBeforeTheScriptCollection) {
  MakeGarbage();
  std::vector<std::string> heard;
  // Starts as true, so a callback that never ran would fail the check below.
  bool collectedWhenCalled = true;
  front->LoadScene("A", TorvikHot::Callback<>::FromFunction([&] {
                     heard.push_back("A");
                     collectedWhenCalled = Collected();
                   }));
  // The second request is refused, not queued: B's callback is dropped, and "heard" holds A alone
  // even after the load has ended.
  front->LoadScene("B", TorvikHot::Callback<>::FromFunction([&] { heard.push_back("B"); }));
  EXPECT_TRUE(log.contains("Cannot load a scene while another scene is loading: B"));
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  EXPECT_EQ(heard, std::vector<std::string>{"A"});
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "A");
  EXPECT_FALSE(collectedWhenCalled);
  // False inside the callback and true now: the script collection came between the callback and
  // the end of the load.
  EXPECT_TRUE(Collected());

  front->LoadScene("B", TorvikHot::Callback<>::FromFunction([&] { heard.push_back("B"); }));
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  EXPECT_EQ(heard, (std::vector<std::string>{"A", "B"}));
}

TEST_F(FrontDoorScenes, CachedAssetsGoBeforeTheLoadAndUnusedOnesAreFreedAfterIt) {
  // The Ref watches the asset without keeping it alive; it turns false once the asset is freed,
  // which the last check relies on.
  engine::Ref<engine::Asset> table(manager().GetAsset("table.txt", engine::AssetKind::Text).get());
  ASSERT_TRUE(table);
  front->LoadScene("A", {});
  EXPECT_FALSE(manager().TryGetAsset("table.txt"));  // the asset cache was emptied at once
  EXPECT_TRUE(table);                                // still resident until the load has ended
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  // Freeing may take a few frames beyond the end of the load, so up to 5 more are allowed.
  ASSERT_TRUE(StepUntil([&] { return !table; }, 5));  // nothing references it any more: freed
}

TEST_F(FrontDoorScenes, AFailedLoadClearsTheGuardWithoutCallingBack) {
  int calls = 0;
  // "Gone" is in the catalogue but has no bundle file, so the load starts and then fails.
  front->LoadScene("Gone", TorvikHot::Callback<>::FromFunction([&] { ++calls; }));
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  // Failure is told by the log and not by the callback, so a caller that waits for its callback
  // alone would not learn of it.
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(log.contains("Failed to load scene: Gone"));

  std::vector<int> codes;
  front->LoadSceneAdd("Gone", TorvikHot::Callback<int>::FromFunction([&](int c) { codes.push_back(c); }));
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  // The additive form passes no error code either; the list stays empty.
  EXPECT_TRUE(codes.empty());

  front->LoadScene("A", TorvikHot::Callback<>::FromFunction([&] { ++calls; }));  // accepted again
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  EXPECT_EQ(calls, 1);
}

TEST_F(FrontDoorScenes, AdditiveSwitchesReportEachStateAndAnOpenSceneCompletesWithinTheCall) {
  std::vector<int> a, b;
  // The callback keeps a reference to the vector and is called again by later switches, so the
  // vector must outlive them.
  auto into = [](std::vector<int>& codes) {
    return TorvikHot::Callback<int>::FromFunction([&codes](int c) { codes.push_back(c); });
  };
  front->LoadSceneAdd("A", into(a));
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  EXPECT_EQ(a, std::vector<int>{0});

  front->LoadSceneAdd("B", into(b));
  // Also waits for B's code, as the lowered guard alone does not say that the callback has run.
  ASSERT_TRUE(StepUntil([&] { return Idle() && !b.empty(); }));
  // Code 0 reports a scene that became the open one, 1 a scene that was left. A's first callback
  // is still held and receives the 1 when B takes over.
  EXPECT_EQ(a, (std::vector<int>{0, 1}));  // A was left
  EXPECT_EQ(b, std::vector<int>{0});

  MakeGarbage();
  front->LoadSceneAdd("A", into(a));  // already open: switched back at once
  // No frame has been stepped since the call, so the whole switch took place inside it.
  EXPECT_TRUE(Idle());
  EXPECT_EQ(a, (std::vector<int>{0, 1, 0}));
  EXPECT_TRUE(Collected());  // the clean-up ran before the call returned
}

TEST_F(FrontDoorScenes, ThePersistentRootIsMadeOnceAndDestroyedWithEverythingUnderIt) {
  auto* network = GameObject::Create("Network");
  auto* other = GameObject::Create("Other");
  front->AddDontDestroyGo(network);
  front->AddDontDestroyGo(other);
  GameObject* root = front->dontDestroyGo();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "DontDestroyGo");
  EXPECT_EQ(network->transform()->parent(), root->transform());
  EXPECT_EQ(other->transform()->parent(), root->transform());

  // Tracks the child, to show that destroying the root takes along what hangs below it.
  engine::Ref<GameObject> watched(network);
  front->DestroyDontDestroyGo();
  front->DestroyDontDestroyGo();  // without a root: nothing
  // Destruction is carried out by the frame step, so the results are checked after it.
  driver.Step();
  EXPECT_FALSE(watched);
  EXPECT_EQ(GameObject::Find("DontDestroyGo"), nullptr);

  front->AddDontDestroyGo(GameObject::Create("Network"));
  ASSERT_NE(front->dontDestroyGo(), nullptr);
  EXPECT_NE(front->dontDestroyGo(), root);
}

TEST_F(FrontDoorScenes, TheFullResetForgetsEverythingAndTheNextPathCallSetsItUpAgain) {
  ResManager::GetManifest();  // paths set up
  ASSERT_TRUE(ResManager::LocalResPath());
  // Fills the front door's own registry, which Clear has to empty; the record in the test
  // catalogue is a separate one.
  front->AddAB(Record("data", {"Assets/HotRes/data/table.txt"}));
  front->AddDontDestroyGo(GameObject::Create("Network"));
  ASSERT_TRUE(manager().GetBundle("data"));
  ASSERT_EQ(ResManager::Instance(), front);

  // One call must unload the bundles, forget the static paths, empty both registries, let go of
  // the root and give up the instance.
  front->Clear();
  EXPECT_FALSE(manager().IsBundleLoaded("data"));
  EXPECT_FALSE(ResManager::LocalResPath());
  EXPECT_FALSE(ResManager::InpackBundlePath());
  EXPECT_EQ(front->BundleCount(), 0u);
  EXPECT_EQ(front->AssetCount(), 0u);
  EXPECT_EQ(front->dontDestroyGo(), nullptr);
  // The static instance is gone while the component still exists; the test goes on through its own
  // pointer.
  EXPECT_EQ(ResManager::Instance(), nullptr);

  // Asking for a path is enough to set the paths up again, with no separate start call.
  ResManager::ManifestPath();
  EXPECT_TRUE(ResManager::LocalResPath());
}

}  // namespace
}  // namespace bundletest
