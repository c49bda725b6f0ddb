// Single and additive scene loads from real scene bundles and built-in scenes, stepped by frames.
#include "platform/assets/bundle_asset_resolver.h"
#include "platform/scene/scene_manager.h"
#include "support/bundle_manager_fixture.h"

namespace bundletest {
namespace {

using engine::GameObject;
using engine::SceneManager;

// Each root becomes one entry, with the comma put in front only once the list holds something:
// {"a1", "a2"} gives {"objects": [{"name": "a1"},{"name": "a2"}]}. Names are not escaped, so a
// quote or backslash in one would break the JSON.
std::string SceneWith(std::initializer_list<const char*> roots) {
  std::string objects;
  for (const char* root : roots)
    objects += std::string(objects.empty() ? "" : ",") + R"({"name": ")" + root + R"("})";
  return R"({"objects": [)" + objects + "]}";
}

class SceneLoads : public BundleManagerTest {
 protected:
  SceneLoads() {
    SceneManager::SetSceneSource(engine::FindSceneText);
    SceneManager::SetAssetResolver(&engine::BundleAssetResolver::Shared());
    testsupport::BundleBuilder login("login"), globalP("global_p"), sceneA("scene_a");
    login.Add("assets/hotres/scenes/Login.unity", SceneWith({"loginRoot", "loginPanel"}));
    globalP.Add("assets/hotres/global/g.txt", "g");
    sceneA.Add("assets/hotres/scenes/A.unity", SceneWith({"a1", "a2"}));
    WriteLocal(login);
    WriteLocal(globalP);
    WriteLocal(sceneA);
    // Plain and B exist only in this built-in archive and get no catalogue record below, so
    // loading them has to work without an indexer.
    testsupport::BundleBuilder builtin("builtin");
    builtin.Add("resources/scenes/Plain.unity", SceneWith({"plainRoot"}));
    builtin.Add("resources/scenes/B.unity", SceneWith({"b1"}));
    builtin.WriteTo(dir / engine::kBuiltinArchiveName);
    // The third argument names the bundles this one depends on. Login shares global_p with
    // scene_a, and the first test checks that it stays loaded after login itself is unloaded.
    catalogue->InternalAddAB(Record("login", {"Assets/HotRes/scenes/Login.unity"}, {"global_p"}));
    catalogue->InternalAddAB(Record("global_p", {"Assets/HotRes/global/g.txt"}));
    catalogue->InternalAddAB(Record("scene_a", {"Assets/HotRes/scenes/A.unity"}, {"global_p"}));
    catalogue->InternalAddAB(Record("gone", {"Assets/HotRes/scenes/Gone.unity"}));  // no file
    UseCatalogue();
  }

  // Runs a single load to its end; the callback's answers are collected.
  std::vector<bool> LoadSingle(const std::string& name) {
    // With a list instead of a single bool, a comparison with {true} or {false} passes only if the
    // callback ran exactly once. The lambda refers to this local, so the load has to end before
    // the method returns.
    std::vector<bool> answers;
    engine::Coroutine c =
        manager().LoadScene(host, name, Fn<bool>([&answers](bool loaded) { answers.push_back(loaded); }));
    EXPECT_TRUE(StepUntil([&] { return c.isDone(); })) << name;
    return answers;
  }
  // Starts an additive switch whose codes go to `codes`, and steps until it has ended.
  void SwitchTo(const std::string& name, std::vector<int>& codes) {
    // The callback keeps its reference to `codes` after this method returns. A later switch or
    // unload reports through it too, so the caller's vector must outlive those steps.
    engine::Coroutine c =
        manager().LoadSceneAdd(host, name, Fn<int>([&codes](int code) { codes.push_back(code); }));
    // An invalid handle counts as ended, so a switch that leaves no coroutine to wait for passes
    // as well.
    EXPECT_TRUE(StepUntil([&] { return !c.valid() || c.isDone(); })) << name;
    driver.Step();  // deferred destruction of the frame
  }
  // False both for a missing object and for one that is switched off; where the difference
  // matters, the tests ask Exists too.
  static bool Active(const char* name) {
    GameObject* object = GameObject::Find(name);
    return object && object->activeSelf();
  }
  // Passing true takes in inactive objects, so false here means the object is gone and not merely
  // switched off.
  static bool Exists(const char* name) {
    for (auto* object : engine::FindObjectsOfType<GameObject>(true))
      if (object->name() == name) return true;
    return false;
  }
};

TEST_F(SceneLoads, ASceneFromItsBundleReplacesTheOpenScenesAndItsBundleIsUnloaded) {
  testsupport::LogCapture log;
  EXPECT_EQ(LoadSingle("Login"), std::vector<bool>{true});
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Login");
  EXPECT_TRUE(Active("loginRoot"));
  EXPECT_TRUE(Active("loginPanel"));
  EXPECT_TRUE(log.contains("LoadSceneInBundle called, fullSceneName = Login.unity, null == indexer ? no"));
  EXPECT_TRUE(log.contains("LoadLevelAsync load scene : Login finished"));
  EXPECT_FALSE(manager().IsBundleLoaded("login"));
  EXPECT_TRUE(manager().IsBundleLoaded("global_p"));
  EXPECT_TRUE(hostObject && GameObject::Find("Host"));  // kept across scene loads

  EXPECT_EQ(LoadSingle("Plain"), std::vector<bool>{true});  // not catalogued: by its plain name
  EXPECT_TRUE(log.contains("LoadSceneInBundle called, fullSceneName = Plain.unity, null == indexer ? yes"));
  // Active would also be false for roots that were only switched off; Exists shows that the single
  // load destroyed them.
  EXPECT_FALSE(Exists("loginRoot"));
  EXPECT_TRUE(Active("plainRoot"));
}

TEST_F(SceneLoads, AFailedSingleLoadReportsFailure) {
  testsupport::LogCapture log;
  // Nowhere is in neither the catalogue nor the built-in archive, while Gone below has a record
  // but no file. Both routes must end in a single false answer.
  EXPECT_EQ(LoadSingle("Nowhere"), std::vector<bool>{false});
  EXPECT_TRUE(log.contains("Failed to load scene: Nowhere"));
  EXPECT_EQ(LoadSingle("Gone"), std::vector<bool>{false});  // catalogued, file missing
  EXPECT_TRUE(log.contains("Bundle does not exist: " + LocalFile("gone")));
  EXPECT_TRUE(log.contains("Failed to load scene: Gone"));
  EXPECT_EQ(LoadSingle("Login"), std::vector<bool>{true});  // nothing left half done
}

TEST_F(SceneLoads, AdditiveScenesSwitchByTheirRootsAndRestoreThem) {
  ASSERT_EQ(LoadSingle("Login"), std::vector<bool>{true});
  // One list per switch shows which callback hears each code: codesA belongs to the first visit to
  // A, codesA2 to the return.
  std::vector<int> codesA, codesB, codesA2;

  SwitchTo("A", codesA);  // from a bundle: the login scene's roots go once A is in
  EXPECT_EQ(codesA, std::vector<int>{SceneMgrUtils::kSceneActive});
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "A");
  EXPECT_FALSE(Exists("loginRoot"));
  EXPECT_TRUE(GameObject::Find("Host"));
  EXPECT_FALSE(manager().IsBundleLoaded("scene_a"));
  ASSERT_TRUE(manager().FindSceneRootCache("A"));
  GameObject::Find("a2")->SetActive(false);  // the state A is left in

  SwitchTo("B", codesB);
  // A's callback from the first switch hears that A was left, while the new callback hears only
  // that B is active.
  EXPECT_EQ(codesA, (std::vector<int>{SceneMgrUtils::kSceneActive, SceneMgrUtils::kSceneLeft}));
  EXPECT_EQ(codesB, std::vector<int>{SceneMgrUtils::kSceneActive});
  EXPECT_FALSE(Active("a1"));
  EXPECT_TRUE(Active("b1"));
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "B");

  SwitchTo("A", codesA2);  // already open: nothing loads
  EXPECT_EQ(codesA2, std::vector<int>{SceneMgrUtils::kSceneActive});
  EXPECT_EQ(codesB, (std::vector<int>{SceneMgrUtils::kSceneActive, SceneMgrUtils::kSceneLeft}));
  // Still two codes, because the return to A is reported to the new callback alone.
  EXPECT_EQ(codesA.size(), 2u);
  // The return brings back the recorded states instead of switching every root on: a1 was active
  // when A was left, a2 was not. Exists rules out that a2 reads as inactive because it was
  // destroyed.
  EXPECT_TRUE(Active("a1"));
  EXPECT_TRUE(Exists("a2"));
  EXPECT_FALSE(Active("a2"));
  EXPECT_FALSE(Active("b1"));
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "A");

  auto unload = SceneManager::UnloadSceneAsync("B");
  ASSERT_TRUE(unload);
  ASSERT_TRUE(StepUntil([&] { return unload->isDone(); }));
  // The unload is started on SceneManager directly, yet B's callback still hears of it and B's
  // root cache goes, while A's stays.
  EXPECT_EQ(codesB.back(), SceneMgrUtils::kSceneUnloaded);
  EXPECT_FALSE(manager().FindSceneRootCache("B"));
  EXPECT_TRUE(manager().FindSceneRootCache("A"));
}

TEST_F(SceneLoads, AnAdditiveLoadThatFindsNoSceneReportsFailureAndKeepsTheScene) {
  ASSERT_EQ(LoadSingle("Login"), std::vector<bool>{true});
  std::vector<int> codes;
  SwitchTo("Nowhere", codes);
  EXPECT_EQ(codes, std::vector<int>{SceneMgrUtils::kSceneFailed});
  SwitchTo("Gone", codes);
  // The list is shared by both attempts, so two entries mean that each failed switch reported
  // exactly one code.
  EXPECT_EQ(codes, (std::vector<int>{SceneMgrUtils::kSceneFailed, SceneMgrUtils::kSceneFailed}));
  EXPECT_TRUE(Active("loginRoot"));
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Login");
  EXPECT_FALSE(manager().FindSceneRootCache("Nowhere"));

  std::vector<int> codesA;
  SwitchTo("A", codesA);  // a later success still takes the login scene's roots once
  EXPECT_EQ(codesA, std::vector<int>{SceneMgrUtils::kSceneActive});
  EXPECT_FALSE(Exists("loginRoot"));
}

}  // namespace
}  // namespace bundletest
