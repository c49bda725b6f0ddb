/*
 * Pins down which notices a behaviour gets, in what order and in which frame. Probes append a line
 * to one shared list for each notice, and the tests act on objects, step the frame driver and
 * compare the list with the exact sequence expected. The list is cleared before each test and
 * usually again after the setup, so that only the notices of the step in question remain. Handles
 * of type Ref show when an object is really gone, since they then compare equal to null.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/scene/mono_behaviour.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"

namespace {

using engine::GameObject;
using engine::MonoBehaviour;
using engine::Object;
using engine::Ref;

// Shared by all probes, so the order between different components and objects can be compared too.
std::vector<std::string> events;

class Probe : public MonoBehaviour {
 public:
  // Each line starts with this name as it is at that moment. Awake and OnEnable run inside
  // AddComponent on an active object, so they still use "p" even if the test renames the probe
  // right after.
  std::string tagName = "p";
  // Runs after the Update line is recorded, so the line is there even if the hook throws, adds
  // components or destroys the object.
  std::function<void(Probe&)> onUpdate;

 protected:
  void Awake() override { events.push_back(tagName + ".Awake"); }
  void OnEnable() override { events.push_back(tagName + ".OnEnable"); }
  void Start() override { events.push_back(tagName + ".Start"); }
  void Update() override {
    events.push_back(tagName + ".Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { events.push_back(tagName + ".LateUpdate"); }
  void OnDisable() override { events.push_back(tagName + ".OnDisable"); }
  void OnDestroy() override { events.push_back(tagName + ".OnDestroy"); }
  void OnApplicationPause(bool paused) override {
    // The flag is appended as a digit: pausing probe "a" gives "a.Pause1", resuming gives
    // "a.Pause0".
    events.push_back(tagName + ".Pause" + (paused ? "1" : "0"));
  }
  void OnApplicationFocus(bool focused) override {
    events.push_back(tagName + ".Focus" + (focused ? "1" : "0"));
  }
  void OnApplicationQuit() override { events.push_back(tagName + ".Quit"); }
};

class SceneLifecycle : public ::testing::Test {
 protected:
  void SetUp() override { events.clear(); }
  testsupport::FrameDriver driver;
};

using Events = std::vector<std::string>;

TEST_F(SceneLifecycle, RunTimeAddWakesInsideTheCallAndStartsBeforeTheNextUpdate) {
  GameObject* go = GameObject::Create("A");
  go->AddComponent<Probe>();
  EXPECT_EQ(events, (Events{"p.Awake", "p.OnEnable"}));
  events.clear();
  driver.Step();
  EXPECT_EQ(events, (Events{"p.Start", "p.Update", "p.LateUpdate"}));
  events.clear();
  driver.Step();
  EXPECT_EQ(events, (Events{"p.Update", "p.LateUpdate"}));
}

TEST_F(SceneLifecycle, ComponentAddedDuringUpdateStartsOnTheNextFrameOnly) {
  GameObject* go = GameObject::Create("A");
  auto* first = go->AddComponent<Probe>();
  driver.Step();
  events.clear();
  first->onUpdate = [](Probe& self) {
    auto* added = self.gameObject()->AddComponent<Probe>();
    added->tagName = "q";
    self.onUpdate = nullptr;
  };
  driver.Step();
  // "q" was renamed after its Awake ran, so its wake notices carry the default name.
  EXPECT_EQ(events, (Events{"p.Update", "p.Awake", "p.OnEnable", "p.LateUpdate"}));
  events.clear();
  driver.Step();
  // All pending starts run before the first update of the frame, so q.Start comes ahead of
  // p.Update even though p was added first.
  EXPECT_EQ(events, (Events{"q.Start", "p.Update", "q.Update", "p.LateUpdate", "q.LateUpdate"}));
}

TEST_F(SceneLifecycle, InactiveObjectWakesOnFirstActivation) {
  GameObject* go = GameObject::Create("A");
  // Must come before AddComponent: on an active object the probe would wake inside that call.
  go->SetActive(false);
  auto* p = go->AddComponent<Probe>();
  driver.Step();
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(p->awakened());
  go->SetActive(true);
  EXPECT_EQ(events, (Events{"p.Awake", "p.OnEnable"}));
  events.clear();
  go->SetActive(false);
  go->SetActive(true);
  // Awake ran once, at the first activation; later ones only disable and enable.
  EXPECT_EQ(events, (Events{"p.OnDisable", "p.OnEnable"}));
}

TEST_F(SceneLifecycle, DisabledBehaviourWakesButNeitherEnablesNorStartsNorUpdates) {
  GameObject* go = GameObject::Create("A");
  go->SetActive(false);
  auto* p = go->AddComponent<Probe>();
  // Disabled while the object is still inactive, so the activation below wakes a behaviour that is
  // already disabled.
  p->set_enabled(false);
  go->SetActive(true);
  driver.Step(2);
  EXPECT_EQ(events, (Events{"p.Awake"}));
  events.clear();
  p->set_enabled(true);
  driver.Step();
  EXPECT_EQ(events, (Events{"p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));
  events.clear();
  p->set_enabled(false);
  driver.Step();
  // The disable notice comes from the call itself, and the frame after it adds no update.
  EXPECT_EQ(events, (Events{"p.OnDisable"}));
}

TEST_F(SceneLifecycle, DeactivatingAParentDisablesTheSubtree) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C");
  child->transform()->SetParent(parent->transform());
  child->AddComponent<Probe>()->tagName = "c";
  driver.Step();
  events.clear();
  parent->SetActive(false);
  // The child's own flag is untouched; only its state in the hierarchy follows the parent.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  driver.Step();
  EXPECT_EQ(events, (Events{"c.OnDisable"}));
  events.clear();
  // Reparenting to an active root re-enables it.
  child->transform()->SetParent(nullptr);
  EXPECT_TRUE(child->activeInHierarchy());
  EXPECT_EQ(events, (Events{"c.OnEnable"}));
}

TEST_F(SceneLifecycle, DestroyIsDeferredToTheEndOfTheFrameAndHandlesGoMissing) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C");
  child->transform()->SetParent(parent->transform());
  auto* p = parent->AddComponent<Probe>();
  child->AddComponent<Probe>()->tagName = "c";
  // Raw pointers would dangle after the frame that destroys these objects; the handles can still
  // be compared.
  Ref<GameObject> parentRef(parent), childRef(child);
  Ref<Probe> probeRef(p);
  int parentId = parent->GetInstanceID();
  driver.Step();
  events.clear();
  p->onUpdate = [](Probe& self) {
    Object::Destroy(self.gameObject());
    EXPECT_NE(Ref<GameObject>(self.gameObject()), nullptr);  // still there inside the frame
    self.onUpdate = nullptr;
  };
  driver.Step();
  EXPECT_EQ(parentRef, nullptr);
  EXPECT_EQ(childRef, nullptr);
  EXPECT_EQ(probeRef, nullptr);
  EXPECT_TRUE(engine::IsNull(probeRef));
  EXPECT_EQ(Object::FindByInstanceID(parentId), nullptr);
  // The whole frame ran (both updated and late-updated), then disable and destroy.
  EXPECT_EQ(events, (Events{"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate", "p.OnDisable",
                            "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
}

TEST_F(SceneLifecycle, DestroyImmediateAndComponentDestroy) {
  GameObject* go = GameObject::Create("A");
  auto* p = go->AddComponent<Probe>();
  auto* q = go->AddComponent<Probe>();
  q->tagName = "q";
  events.clear();
  Object::Destroy(p);
  // Destroy only marks the component, so both are still found until the frame ends.
  EXPECT_EQ(go->GetComponents<Probe>().size(), 2u);
  driver.Step();
  EXPECT_EQ(go->GetComponents<Probe>().size(), 1u);
  EXPECT_EQ(go->GetComponent<Probe>(), q);
  Ref<GameObject> ref(go);
  events.clear();
  Object::DestroyImmediate(go);
  EXPECT_EQ(ref, nullptr);
  // Only q is reported: p was destroyed in the step before, and its notices were cleared.
  EXPECT_EQ(events, (Events{"q.OnDisable", "q.OnDestroy"}));
  testsupport::LogCapture log;
  GameObject* other = GameObject::Create("B");
  Object::Destroy(other->transform());
  EXPECT_TRUE(log.contains("Destroying the transform component is not permitted"));
}

// Tries to change the hierarchy while its own object is being destroyed, once by moving a child
// out and once by attaching a new object. Both handles are unset by default, and then it does
// nothing.
class Rescuer : public MonoBehaviour {
 public:
  Ref<engine::Transform> child, safeHome;

 protected:
  void OnDestroy() override {
    if (child && safeHome) child->SetParent(safeHome.get());  // refused: the child is going too
    if (safeHome) GameObject::Create("Late")->transform()->SetParent(transform());  // refused too
  }
};

TEST_F(SceneLifecycle, HierarchyOfADyingObjectCannotBeChangedFromItsNotices) {
  testsupport::LogCapture log;
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C");
  GameObject* home = GameObject::Create("Home");
  child->transform()->SetParent(parent->transform());
  auto* r = parent->AddComponent<Rescuer>();
  r->child = child->transform();
  r->safeHome = home->transform();
  Ref<GameObject> childRef(child);
  Object::DestroyImmediate(parent);
  EXPECT_EQ(childRef, nullptr);
  EXPECT_EQ(home->transform()->childCount(), 0);
  // Creating the object succeeds and only the attachment is refused, so it survives as a root
  // instead of going down with the dying parent.
  GameObject* late = GameObject::Find("Late");
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->transform()->parent(), nullptr);
  EXPECT_TRUE(log.contains("being destroyed"));
}

TEST_F(SceneLifecycle, ObjectNeverAwakenedGetsNoDestroyNotice) {
  GameObject* go = GameObject::Create("A");
  go->SetActive(false);
  go->AddComponent<Probe>();
  // The object was inactive when the probe was added and stays so; a behaviour without Awake gets
  // no OnDestroy either.
  Object::Destroy(go);
  driver.Step();
  EXPECT_TRUE(events.empty());
}

TEST_F(SceneLifecycle, ApplicationNoticesReachEnabledActiveBehaviours) {
  GameObject* a = GameObject::Create("A");
  a->AddComponent<Probe>()->tagName = "a";
  GameObject* b = GameObject::Create("B");
  b->AddComponent<Probe>()->tagName = "b";
  GameObject* c = GameObject::Create("C");
  c->AddComponent<Probe>()->tagName = "c";
  // Two different reasons to be left out: b has an inactive object, c a disabled component on an
  // active one. Only a should hear the notices.
  b->SetActive(false);
  c->GetComponent<Probe>()->set_enabled(false);
  // Drops the wake and disable notices of the setup, leaving just the application ones.
  events.clear();
  engine::FrameLoop::SetPaused(true);
  engine::FrameLoop::SetPaused(false);
  engine::FrameLoop::SetFocused(false);
  engine::FrameLoop::BroadcastQuit();
  EXPECT_EQ(events, (Events{"a.Pause1", "a.Pause0", "a.Focus0", "a.Quit"}));
}

TEST_F(SceneLifecycle, AnExceptionInOneUpdateIsLoggedAndTheFrameGoesOn) {
  testsupport::LogCapture log;
  GameObject* go = GameObject::Create("A");
  go->AddComponent<Probe>()->onUpdate = [](Probe&) { throw std::runtime_error("boom"); };
  // Added after the probe that throws, so its update comes later in the same frame and shows that
  // the loop went on.
  go->AddComponent<Probe>()->tagName = "q";
  driver.Step();
  EXPECT_TRUE(log.contains("boom"));
  EXPECT_NE(std::find(events.begin(), events.end(), "q.Update"), events.end());
}

}  // namespace
