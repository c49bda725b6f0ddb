/*
 * Loads, switches and unloads scenes whose JSON text comes from a map in the fixture. The manager
 * asks the installed source for a scene by name and builds its roots, and the marker components
 * note when they wake and are destroyed. Loads called outside a frame take effect at once;
 * asynchronous loads and unloads, and loads requested from an Update, wait for a driver step.
 * Scene handles and Ref handles are kept across these changes to see what became of the old scene.
 */
#include "platform/scene/scene_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/scene/mono_behaviour.h"
#include "platform/scene/type_registry.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"

namespace {

using engine::GameObject;
using engine::LoadSceneMode;
using engine::Ref;
using engine::Scene;
using engine::SceneManager;

// One list for all markers, so the teardown of the old scene and the waking of the new one can be
// put in order.
std::vector<std::string> notices;

class Marker : public engine::MonoBehaviour {
 public:
  std::string label;

 protected:
  // For loaded objects the label is already filled from the scene text here. A marker added by
  // code wakes before the test can set its label.
  void Awake() override { notices.push_back("Awake:" + label); }
  void OnDestroy() override { notices.push_back("OnDestroy:" + label); }
};

ENGINE_REGISTER_TYPE(Marker, "Tests.Marker", engine::MonoBehaviour, .Field("label", &Marker::label))

std::string SceneText(const std::string& label, int roots) {
  // Each root is named label plus index and carries a marker with the same text: label "login"
  // with 2 roots gives login0 and login1. The comma goes before every root but the first to keep
  // the JSON valid.
  std::string objects;
  for (int i = 0; i < roots; ++i) {
    if (i) objects += ",";
    objects += R"({"name": ")" + label + std::to_string(i) +
               R"(", "components": [{"type": "Tests.Marker", "fields": {"label": ")" + label +
               std::to_string(i) + R"("}}]})";
  }
  return R"({"objects": [)" + objects + "]}";
}

class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    notices.clear();
    scenes = {{"Boot", SceneText("boot", 1)}, {"Login", SceneText("login", 2)}, {"Map", SceneText("map", 1)}};
    // The map is searched at each request, so a test can add a scene after SetUp. An unknown name
    // gives nullopt, not an empty text.
    SceneManager::SetSceneSource([this](const std::string& name) -> std::optional<std::string> {
      auto it = scenes.find(name);
      if (it == scenes.end()) return std::nullopt;
      return it->second;
    });
    // Gives "Boot" build index 0, so LoadScene(0) finds it; scenes known only by name report -1.
    SceneManager::SetBootSceneName("Boot");
  }
  testsupport::FrameDriver driver;
  std::map<std::string, std::string> scenes;
};

TEST_F(Scenes, SingleLoadReplacesEverythingButKeptObjects) {
  Scene boot = SceneManager::LoadScene(0);
  ASSERT_TRUE(boot.IsValid());
  EXPECT_EQ(boot.name(), "Boot");
  EXPECT_EQ(boot.buildIndex(), 0);
  GameObject* main = GameObject::Create("Main");
  main->AddComponent<Marker>()->label = "main";
  engine::DontDestroyOnLoad(main);
  Ref<GameObject> bootRoot(boot.GetRootGameObjects().at(0));
  std::vector<std::string> unloaded;
  SceneManager::AddSceneUnloadedHandler([&](Scene s) { unloaded.push_back(s.name()); });
  // Drops the wake notices of the boot scene and of "Main", so only the switch itself is recorded.
  notices.clear();

  Scene login = SceneManager::LoadScene("Login");
  ASSERT_TRUE(login.IsValid());
  EXPECT_EQ(bootRoot, nullptr);
  EXPECT_FALSE(boot.isLoaded());
  EXPECT_EQ(unloaded, (std::vector<std::string>{"Boot"}));
  // The old scene's objects are destroyed before the new ones wake. "main" is missing from the
  // list because it was kept.
  EXPECT_EQ(notices, (std::vector<std::string>{"OnDestroy:boot0", "Awake:login0", "Awake:login1"}));
  EXPECT_EQ(SceneManager::GetActiveScene(), login);
  EXPECT_EQ(login.buildIndex(), -1);
  ASSERT_EQ(login.rootCount(), 2);
  EXPECT_EQ(login.GetRootGameObjects()[1]->name(), "login1");
  EXPECT_EQ(GameObject::Find("Main"), main);
  EXPECT_EQ(main->scene().name(), "DontDestroyOnLoad");
  // The scene that holds the kept objects is not counted.
  EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(Scenes, AdditiveLoadKeepsTheActiveSceneAndCanBeUnloaded) {
  Scene login = SceneManager::LoadScene("Login");
  Scene map = SceneManager::LoadScene("Map", LoadSceneMode::Additive);
  ASSERT_TRUE(map.IsValid());
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  EXPECT_EQ(SceneManager::GetActiveScene(), login);
  EXPECT_EQ(SceneManager::GetSceneByName("Map"), map);
  GameObject* mapRoot = map.GetRootGameObjects().at(0);
  EXPECT_EQ(mapRoot->scene(), map);
  mapRoot->SetActive(false);
  // Roots are listed even when inactive.
  EXPECT_FALSE(map.GetRootGameObjects()[0]->activeInHierarchy());
  // Objects made now go to the active scene.
  EXPECT_EQ(GameObject::Create("New")->scene(), login);
  EXPECT_TRUE(SceneManager::SetActiveScene(map));
  EXPECT_EQ(GameObject::Create("New2")->scene(), map);

  auto op = SceneManager::UnloadSceneAsync("Map");
  ASSERT_NE(op, nullptr);
  EXPECT_FALSE(op->isDone());
  driver.Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(map.IsValid());
  // The unloaded scene was the active one, so the remaining scene takes over. "New2" was created
  // in the map scene and goes with it.
  EXPECT_EQ(SceneManager::GetActiveScene(), login);
  EXPECT_EQ(GameObject::Find("New2"), nullptr);
  EXPECT_NE(GameObject::Find("login0"), nullptr);
  testsupport::LogCapture log;
  EXPECT_EQ(SceneManager::UnloadSceneAsync(login), nullptr);  // the last open scene
  EXPECT_TRUE(log.contains("last loaded scene"));
}

class Loader : public engine::MonoBehaviour {
 public:
  std::vector<std::string> seen;
  engine::Task Run() {
    auto op = SceneManager::LoadSceneAsync("Map", LoadSceneMode::Additive);
    // Recorded before the await, to show that the request alone does not make the scene available.
    seen.push_back(SceneManager::GetSceneByName("Map").IsValid() ? "loaded early" : "requested");
    co_await op;
    seen.push_back(GameObject::Find("map0") ? "loaded" : "missing");
  }
};

TEST_F(Scenes, AsyncLoadCompletesOnALaterFrameAndCanBeAwaited) {
  SceneManager::LoadScene("Login");
  GameObject* go = GameObject::Create("Loader");
  auto* loader = go->AddComponent<Loader>();
  loader->StartCoroutine(loader->Run());
  // The coroutine runs up to its first await inside StartCoroutine, so one entry is there before
  // any frame.
  EXPECT_EQ(loader->seen, (std::vector<std::string>{"requested"}));
  EXPECT_EQ(GameObject::Find("map0"), nullptr);
  driver.Step();
  EXPECT_EQ(loader->seen, (std::vector<std::string>{"requested", "loaded"}));
  EXPECT_NE(GameObject::Find("Loader"), nullptr);  // additive: nothing else destroyed
}

class SwitchesScene : public engine::MonoBehaviour {
 public:
  int updates = 0;
  Scene requested;

 protected:
  void Update() override {
    ++updates;
    // Returns a handle at once, though the scene is not loaded yet; the test reads it from here
    // after the frame.
    requested = SceneManager::LoadScene("Map");
    notices.push_back(std::to_string(updates));  // still running: the load waits for the next frame
  }
};

TEST_F(Scenes, LoadRequestedDuringAFrameRunsAtTheNextOneAndMayDestroyItsCaller) {
  SceneManager::LoadScene("Login");
  // Held as a Ref because the single load destroys this component with the login scene.
  Ref<SwitchesScene> caller(GameObject::Create("Caller")->AddComponent<SwitchesScene>());
  driver.Step();
  ASSERT_NE(caller, nullptr);
  // Copied out now, since the caller is gone after the next step.
  Scene map = caller->requested;
  EXPECT_TRUE(map.IsValid());
  // Between request and load the handle is valid but not loaded, and the old scene is still in
  // place.
  EXPECT_FALSE(map.isLoaded());
  EXPECT_NE(GameObject::Find("login0"), nullptr);
  driver.Step();
  EXPECT_EQ(caller, nullptr);
  EXPECT_TRUE(map.isLoaded());
  EXPECT_EQ(SceneManager::GetActiveScene(), map);
  EXPECT_EQ(GameObject::Find("login0"), nullptr);
  EXPECT_NE(GameObject::Find("map0"), nullptr);
}

TEST_F(Scenes, UnknownOrBrokenScenesFailWithALog) {
  testsupport::LogCapture log;
  EXPECT_FALSE(SceneManager::LoadScene("Nowhere").IsValid());
  EXPECT_TRUE(log.contains("Scene 'Nowhere' couldn't be loaded"));
  EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
  // The source finds this scene, but "objects" is a number, so it fails at parsing and not at
  // lookup.
  scenes["Broken"] = "{\"objects\": 3}";
  GameObject* survivor = GameObject::Create("Survivor");
  EXPECT_FALSE(SceneManager::LoadScene("Broken").IsValid());
  EXPECT_EQ(GameObject::Find("Survivor"), survivor);  // a failed single load destroys nothing
  // No scene has build index 3; only the boot scene was given one.
  EXPECT_FALSE(SceneManager::LoadScene(3).IsValid());
}

}  // namespace
