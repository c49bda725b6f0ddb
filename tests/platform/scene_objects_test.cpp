/*
 * Exercises the scene object model through small hierarchies built afresh in each test: lookup by
 * name and path, sibling order, reparenting, component queries, message delivery, thread refusal
 * and handles. Receiver hears messages through methods registered for it, while ScriptLike
 * registers none and answers through its ReceiveMessage override. Both append to a heard list, so
 * a test can check what arrived and in what order. Most refusals are checked twice, by the
 * returned value and by the text that a LogCapture picks up, so the capture has to exist before
 * the refused call.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/scene/mono_behaviour.h"
#include "platform/scene/type_registry.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// Covers three handler shapes: no argument, a string and an int. Each entry includes the converted
// argument, so a wrong conversion shows up in heard as well as a missed call.
class Receiver : public engine::MonoBehaviour {
 public:
  std::vector<std::string> heard;
  void Ping() { heard.push_back("Ping"); }
  void Pay(std::string payload) { heard.push_back("Pay:" + payload); }
  void Count(int n) { heard.push_back("Count:" + std::to_string(n)); }
};

// Stands for a component that decides at run time which messages it understands. Returning false
// marks the message as not handled, which lets SendMessage report a missing receiver.
class ScriptLike : public engine::MonoBehaviour {
 public:
  std::vector<std::string> heard;
  bool ReceiveMessage(const std::string& method, const engine::Value& arg) override {
    if (method != "OnClick") return false;
    heard.push_back(method + ":" + arg.ToString());
    return true;
  }
};

// The string is the name that AddComponent and GetComponent look up, and the Method entries are
// what SendMessage can reach. ScriptLike passes an empty last argument, so its override is its
// only way to hear anything.
ENGINE_REGISTER_TYPE(
    Receiver, "Tests.Receiver", engine::MonoBehaviour,
    .Method("Ping", &Receiver::Ping).Method("Pay", &Receiver::Pay).Method("Count", &Receiver::Count))
ENGINE_REGISTER_TYPE(ScriptLike, "Tests.ScriptLike", engine::MonoBehaviour, )

class SceneObjects : public ::testing::Test {
 protected:
  // gtest constructs a new fixture for each test, so every test body starts with its own driver
  // already built.
  testsupport::FrameDriver driver;

  // Passing false keeps the child's local values instead of its world placement. The new child
  // goes to the end of the parent's list, which the order test relies on.
  GameObject* Child(GameObject* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
  }
};

TEST_F(SceneObjects, FindByNameAndPathSkipsInactiveObjects) {
  GameObject* ui = GameObject::Create("UI");
  GameObject* panel = Child(ui, "Panel");
  GameObject* button = Child(panel, "Button");
  GameObject* hidden = Child(panel, "Hidden");
  hidden->SetActive(false);

  EXPECT_EQ(GameObject::Find("Button"), button);
  EXPECT_EQ(GameObject::Find("UI/Panel/Button"), button);
  // A leading slash ties the path to a root object. Without it the first segment may match at any
  // depth, which is why "Panel/Button" is found below UI but "/Panel/Button" is not.
  EXPECT_EQ(GameObject::Find("/UI/Panel"), panel);
  EXPECT_EQ(GameObject::Find("Panel/Button"), button);
  EXPECT_EQ(GameObject::Find("/Panel/Button"), nullptr);  // Panel is not a root
  EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
  EXPECT_EQ(GameObject::Find("UI/Panel/Hidden"), nullptr);
  EXPECT_EQ(GameObject::Find("Nope"), nullptr);
  // Transform::Find sees inactive children and walks relative paths.
  EXPECT_EQ(ui->transform()->Find("Panel/Hidden"), hidden->transform());
  EXPECT_EQ(panel->transform()->Find("Button"), button->transform());
  EXPECT_EQ(ui->transform()->Find("Button"), nullptr);  // not a direct child
  EXPECT_EQ(button->transform()->hierarchyPath(), "UI/Panel/Button");
}

TEST_F(SceneObjects, ChildrenKeepOrderAndSiblingIndex) {
  GameObject* root = GameObject::Create("R");
  GameObject* a = Child(root, "a");
  GameObject* b = Child(root, "b");
  GameObject* c = Child(root, "c");
  // The order a, b, c becomes c, a, b, so b moves from index 1 to index 2.
  c->transform()->SetAsFirstSibling();
  ASSERT_EQ(root->transform()->childCount(), 3);
  EXPECT_EQ(root->transform()->GetChild(0), c->transform());
  EXPECT_EQ(root->transform()->GetChild(1), a->transform());
  EXPECT_EQ(b->transform()->GetSiblingIndex(), 2);
  std::vector<std::string> walk;
  Child(a, "a1");
  // Walk visits the starting transform first, then each child's whole subtree before the next
  // sibling; a1 therefore comes between a and b.
  root->transform()->Walk([&](Transform& t) { walk.push_back(t.name()); });
  EXPECT_EQ(walk, (std::vector<std::string>{"R", "c", "a", "a1", "b"}));
  testsupport::LogCapture log;
  // Accepting this would close a loop, R under a under R, and a walk up or down the hierarchy
  // would not end. The call is refused with a log entry, and R stays a root.
  root->transform()->SetParent(a->transform());  // own descendant
  EXPECT_EQ(root->transform()->parent(), nullptr);
  EXPECT_TRUE(log.contains("own descendant"));
}

TEST_F(SceneObjects, SetParentKeepsWorldPlacementOrLocalValues) {
  GameObject* parent = GameObject::Create("P");
  parent->transform()->set_position({10, 0, 0});
  parent->transform()->set_rotation(Quaternion::Euler(0, 90, 0));
  parent->transform()->set_localScale({2, 2, 2});
  GameObject* kept = GameObject::Create("K");
  kept->transform()->set_position({10, 0, 5});
  // True keeps the world placement, so the local values are recomputed. The world offset from the
  // parent is (0,0,5); undoing the 90 degree yaw gives (-5,0,0), and dividing by the scale of 2
  // gives (-2.5,0,0).
  kept->transform()->SetParent(parent->transform(), true);
  EXPECT_EQ(kept->transform()->position(), (Vector3{10, 0, 5}));
  EXPECT_EQ(kept->transform()->lossyScale(), Vector3::one());
  // +z in the parent's frame: yaw 90 turns +z toward +x; local (0,0,2.5) scaled by 2 -> 5 world units.
  EXPECT_EQ(kept->transform()->localPosition(), (Vector3{-2.5f, 0, 0}));

  GameObject* local = GameObject::Create("L");
  local->transform()->set_localPosition({0, 0, 1});
  // False keeps the local values, so the world placement changes. Local (0,0,1) is scaled to
  // (0,0,2), turned by the yaw to (2,0,0), and added to the parent's (10,0,0), giving (12,0,0).
  local->transform()->SetParent(parent->transform(), false);
  EXPECT_EQ(local->transform()->localPosition(), (Vector3{0, 0, 1}));
  EXPECT_EQ(local->transform()->position(), (Vector3{12, 0, 0}));
  EXPECT_EQ(local->transform()->forward(), (Vector3{1, 0, 0}));
  EXPECT_EQ(parent->transform()->InverseTransformPoint(local->transform()->position()), (Vector3{0, 0, 1}));
  EXPECT_EQ(local->transform()->localToWorldMatrix().MultiplyPoint(Vector3{}), (Vector3{12, 0, 0}));
  EXPECT_EQ(Quaternion::Euler(30, 60, 10).eulerAngles(), (Vector3{30, 60, 10}));
}

TEST_F(SceneObjects, ComponentQueriesWithAndWithoutInactiveObjects) {
  GameObject* root = GameObject::Create("R");
  GameObject* off = Child(root, "off");
  GameObject* deep = Child(off, "deep");
  auto* r = deep->AddComponent<Receiver>();
  // Only the middle object is switched off. deep keeps its own active flag but is inactive through
  // its ancestor, and the default queries must skip it for that reason.
  off->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Receiver>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Receiver>(true), r);
  // The search starts at the object itself, so deep's own transform is returned rather than that
  // of an ancestor.
  EXPECT_EQ(deep->GetComponentInParent<Transform>(true), deep->transform());
  EXPECT_EQ(engine::FindObjectsOfType<Receiver>().size(), 0u);
  EXPECT_EQ(engine::FindObjectsOfType<Receiver>(true).size(), 1u);
  r->set_hideFlags(engine::HideFlags::HideInHierarchy | engine::HideFlags::DontSave);
  EXPECT_TRUE(
      engine::HasAny(engine::FindObjectsOfType<Receiver>(true)[0]->hideFlags(), engine::HideFlags::DontSave));
  EXPECT_EQ(deep->GetComponent("MonoBehaviour"), r);  // by registered name, base types match
  EXPECT_EQ(deep->GetComponent("Tests.ScriptLike"), nullptr);
  auto* added = root->AddComponent("Tests.ScriptLike");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->typeName(), "Tests.ScriptLike");
  testsupport::LogCapture log;
  EXPECT_EQ(root->AddComponent("No.Such"), nullptr);
  EXPECT_TRUE(log.contains("No.Such"));
}

TEST_F(SceneObjects, SendMessageCallsRegisteredMethodsAndFallbackReceivers) {
  GameObject* go = GameObject::Create("paymentmanager");
  auto* r = go->AddComponent<Receiver>();
  auto* s = go->AddComponent<ScriptLike>();
  EXPECT_TRUE(go->SendMessage("Ping"));
  EXPECT_TRUE(go->SendMessage("Pay", std::string("{\"ok\":1}")));
  EXPECT_TRUE(go->SendMessage("Count", 7));
  // Receiver has no OnClick, so the true result comes from ScriptLike alone. The two lists below
  // confirm that neither component heard the other's messages.
  EXPECT_TRUE(go->SendMessage("OnClick", std::string("btn")));
  EXPECT_EQ(r->heard, (std::vector<std::string>{"Ping", "Pay:{\"ok\":1}", "Count:7"}));
  EXPECT_EQ(s->heard, (std::vector<std::string>{"OnClick:btn"}));
  // Disabled components still receive messages; inactive objects do not.
  r->set_enabled(false);
  EXPECT_TRUE(go->SendMessage("Ping", {}, engine::SendMessageOptions::DontRequireReceiver));
  EXPECT_EQ(r->heard.size(), 4u);

  testsupport::LogCapture log;
  // DontRequireReceiver silences the log entry but does not change the false result. This quiet
  // send must come before the one that logs, because both share one capture.
  EXPECT_FALSE(go->SendMessage("Missing", {}, engine::SendMessageOptions::DontRequireReceiver));
  EXPECT_FALSE(log.contains("has no receiver"));
  EXPECT_FALSE(go->SendMessage("Missing"));
  EXPECT_TRUE(log.contains("SendMessage Missing has no receiver!"));
  go->SetActive(false);
  EXPECT_FALSE(go->SendMessage("Ping", {}, engine::SendMessageOptions::DontRequireReceiver));
  // Still the three first messages plus the Ping sent while disabled; the inactive object added
  // nothing.
  EXPECT_EQ(r->heard.size(), 4u);
}

TEST_F(SceneObjects, OtherThreadsCannotCreateOrDestroyObjects) {
  testsupport::LogCapture log;
  GameObject* go = GameObject::Create("Main");
  // Starts as a non-null pointer so that the null check below proves Create returned null on the
  // worker, not that the assignment was skipped.
  GameObject* made = go;
  std::thread worker([&] {
    made = GameObject::Create("FromWorker");
    engine::Object::DestroyImmediate(go);
  });
  // Joining first makes the worker's write to made visible here and ensures both refused calls
  // have logged before they are counted.
  worker.join();
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(GameObject::Find("Main"), go);
  EXPECT_EQ(log.count("main thread"), 2u);
}

TEST_F(SceneObjects, HandleOutlivesItsObjectAndIdsAreUnique) {
  engine::Ref<GameObject> ref;
  EXPECT_EQ(ref, nullptr);
  EXPECT_FALSE(ref.wasSet());
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  EXPECT_NE(a->GetInstanceID(), b->GetInstanceID());
  // An object and its own transform are separate entries in the same id space, so FindByInstanceID
  // cannot confuse them.
  EXPECT_NE(a->GetInstanceID(), a->transform()->GetInstanceID());
  ref = a;
  engine::Ref<engine::Object> asObject = ref;
  EXPECT_EQ(engine::Object::FindByInstanceID(a->GetInstanceID()), a);
  engine::Object::DestroyImmediate(a);
  // wasSet stays true after the target is gone, which tells a handle whose object was destroyed
  // from one that was never assigned. Both compare equal to nullptr.
  EXPECT_TRUE(ref.wasSet());
  EXPECT_EQ(ref, nullptr);
  EXPECT_EQ(asObject, nullptr);
}

}  // namespace
