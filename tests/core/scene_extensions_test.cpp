// Operations on scene objects that scripts call as methods, the frame-task runner, the rectangle
// tests and the screen-shaped turn.
#include <gtest/gtest.h>

#include <cmath>

#include "core/angle_auto_fit.h"
#include "core/game_object_extension.h"
#include "core/rect_extension.h"
#include "platform/core/application.h"
#include "platform/core/main_thread.h"
#include "support/frame_driver.h"

namespace {

using engine::GameObject;
using engine::Ref;
using TorvikHot::CoroutineBehaviour;
using TorvikHot::GameObjectExtension;

class SceneExtensionsTest : public ::testing::Test {
 protected:
  // Runs before each test, so object creation and frame steps happen on a thread already bound as
  // the main thread.
  void SetUp() override { engine::MainThread::BindToCurrentThread(); }
  // Parents the new object at once, so the order of the calls becomes the sibling order that the
  // listing test compares. The raw pointer says nothing about destruction; tests that destroy
  // objects watch them through Ref.
  static GameObject* Child(GameObject* parent, const char* name) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform());
    return go;
  }
  testsupport::FrameDriver frames;
};

// The task writes through ended only after its last wait, so the counter must outlive the frames
// the task runs for. With count 3 the increment comes in the third step.
engine::Task WaitFrames(int count, int* ended) {
  for (int i = 0; i < count; ++i) co_await engine::NextFrame{};
  ++*ended;
}

TEST_F(SceneExtensionsTest, ChildrenAreListedAndRemovedOneLevelDeep) {
  GameObject* root = GameObject::Create("root");
  EXPECT_TRUE(GameObjectExtension::GetAllChildren(root).empty());
  GameObject* a = Child(root, "a");
  GameObject* b = Child(root, "b");
  Child(a, "grandchild");
  // The comparison covers order as well as content, and the missing grandchild shows that the
  // listing stops at direct children.
  EXPECT_EQ(GameObjectExtension::GetAllChildren(root), (std::vector<GameObject*>{a, b}));
  // The Refs are taken before the removal because they compare equal to null once their object is
  // destroyed, which a raw pointer can't show.
  Ref<GameObject> kept(root), gone(a);
  GameObjectExtension::RemoveAllChildren(root);
  frames.Step();
  EXPECT_NE(kept, nullptr);
  EXPECT_EQ(gone, nullptr);
  EXPECT_EQ(root->transform()->childCount(), 0);
}

TEST_F(SceneExtensionsTest, LayersChangeOverTheSubtreeOrOnlyFromTheOldLayer) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = Child(parent, "child");
  GameObject* grandchild = Child(child, "grandchild");
  child->set_layer(5);
  grandchild->set_layer(5);
  // The last argument is the layer to replace: the parent on 0 is left alone, while both objects
  // on 5 move to 9.
  GameObjectExtension::SetLayerRecursively(parent, 9, 5);
  EXPECT_EQ(parent->layer(), 0);
  EXPECT_EQ(child->layer(), 9);
  EXPECT_EQ(grandchild->layer(), 9);
  child->set_layer(3);
  grandchild->set_layer(5);
  GameObjectExtension::SetLayerRecursively(parent, 9, 5);  // the walk goes on below a miss
  EXPECT_EQ(child->layer(), 3);
  EXPECT_EQ(grandchild->layer(), 9);
  // Without an old layer every object is changed, so the child on 3 becomes 2 along with the rest.
  GameObjectExtension::SetLayerRecursively(parent, 2);
  EXPECT_EQ(grandchild->layer(), 2);
  // The form taking a name sets this object alone: the parent gets 5 and the child keeps the 2
  // from the call before.
  GameObjectExtension::SetLayer(parent, "UI");
  EXPECT_EQ(parent->layer(), 5);
  EXPECT_EQ(child->layer(), 2);
  EXPECT_THROW(GameObjectExtension::SetLayer(parent, "no such layer"), std::invalid_argument);
  EXPECT_EQ(parent->layer(), 5);
}

TEST_F(SceneExtensionsTest, ComponentsAreEnsuredAndTheirCarriersRemoved) {
  GameObject* root = GameObject::Create("root");
  GameObject* fit = Child(root, "fit");
  GameObject* hidden = Child(root, "hidden");
  GameObject* plain = Child(root, "plain");
  auto* first = GameObjectExtension::EnsureComponent<AngleAutoFit>(fit);
  // Getting the same pointer back shows that an existing component is reused and no second one
  // added.
  EXPECT_EQ(GameObjectExtension::EnsureComponent<AngleAutoFit>(fit), first);
  hidden->AddComponent<AngleAutoFit>();
  hidden->SetActive(false);
  Ref<GameObject> fitRef(fit), hiddenRef(hidden), plainRef(plain), rootRef(root);
  // A null root is accepted and does nothing.
  GameObjectExtension::RemoveChildrenWithComponent<AngleAutoFit>(nullptr, true);
  GameObjectExtension::RemoveChildrenWithComponent<AngleAutoFit>(root, false);
  frames.Step();
  EXPECT_EQ(fitRef, nullptr);
  EXPECT_NE(hiddenRef, nullptr);  // inactive: only when asked
  EXPECT_NE(plainRef, nullptr);
  // With the common base of all components every object of the subtree carries one.
  GameObjectExtension::RemoveChildrenWithComponent<engine::Component>(root, true);
  frames.Step();
  EXPECT_EQ(hiddenRef, nullptr);
  // The search starts at the root itself, so the root is destroyed too and not just its children.
  EXPECT_EQ(rootRef, nullptr);
}

TEST_F(SceneExtensionsTest, TwoRunnersOnOneObjectEachLeaveWhenTheirTaskEnds) {
  GameObject* go = GameObject::Create("host");
  int ended = 0;
  Ref<CoroutineBehaviour> shortRun(GameObjectExtension::StartCoroutineExt(go, WaitFrames(1, &ended)));
  // The delegate builds its task when called, unlike the ready-made task above. It captures ended
  // by reference, so both runners count into the same variable.
  auto routine = TorvikHot::EnumeratorDelegate::FromFunction([&] { return WaitFrames(3, &ended); });
  Ref<CoroutineBehaviour> longRun(GameObjectExtension::StartCoroutineExt(go, routine));
  EXPECT_EQ(go->GetComponents<CoroutineBehaviour>().size(), 2u);
  frames.Step();  // the short task ends; its runner goes at the end of the frame
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(shortRun, nullptr);
  EXPECT_NE(longRun, nullptr);
  // Together with the first step this makes three frames, which is what the longer task waits for.
  frames.Step(2);
  EXPECT_EQ(ended, 2);
  EXPECT_EQ(longRun, nullptr);
  EXPECT_NE(Ref<GameObject>(go), nullptr);  // the object stays
  EXPECT_THROW(GameObjectExtension::StartCoroutineExt(go, TorvikHot::EnumeratorDelegate{}),
               std::invalid_argument);
  // The refused start must not leave a runner behind on the object.
  EXPECT_TRUE(go->GetComponents<CoroutineBehaviour>().empty());

  // A deactivated object keeps its runner, without the task.
  Ref<CoroutineBehaviour> stopped(GameObjectExtension::StartCoroutineExt(go, WaitFrames(1, &ended)));
  go->SetActive(false);
  // Three steps would be ample for a one-frame wait, yet the counter stays at 2. As the task never
  // reaches its end, nothing takes the runner away.
  frames.Step(3);
  EXPECT_EQ(ended, 2);
  EXPECT_NE(stopped, nullptr);
}

struct RectCase {
  engine::Vector2 point;
  bool withEdges, withoutEdges;
};

// The rectangle starts at the origin and is 10 wide and 5 high, so (10, 2) lies on a side and (10,
// 5) on a corner. Both count only with edges, while (5, -0.1) is outside either way.
TEST(RectExtension, EdgesCountOnlyWhenIncluded) {
  const engine::Rect rect(0, 0, 10, 5);
  const RectCase cases[] = {
      {{5, 2}, true, true},   {{10, 2}, true, false},  {{0, 0}, true, false},
      {{10, 5}, true, false}, {{11, 2}, false, false}, {{5, -0.1f}, false, false},
  };
  for (const RectCase& c : cases) {
    EXPECT_EQ(TorvikHot::RectExtension::ContainsIncludeEdge(rect, c.point), c.withEdges)
        << c.point.x << "," << c.point.y;
    EXPECT_EQ(TorvikHot::RectExtension::ContainsExcludeEdge(rect, c.point), c.withoutEdges)
        << c.point.x << "," << c.point.y;
  }
}

TEST_F(SceneExtensionsTest, AngleAutoFitTurnsByTheScreenShapeWhenMade) {
  // The screen size is shared by the whole process, so it is saved here and put back on the last
  // line for later tests.
  const int width = engine::Screen::width(), height = engine::Screen::height();
  // The size has to be set before the component is added, since the angle is worked out at that
  // moment.
  engine::Screen::setResolution(1080, 1920);
  GameObject* portrait = GameObject::Create("portrait");
  portrait->AddComponent<AngleAutoFit>();
  engine::Screen::setResolution(1920, 1080);
  // The turn is the angle whose tangent is width / height: 1080 / 1920 = 0.5625 gives 29.36
  // degrees. The landscape case below uses 1920 / 1080 and gives the complement, 60.64.
  EXPECT_NEAR(portrait->transform()->eulerAngles().y, 29.36f, 0.01f);  // not followed later
  GameObject* landscape = GameObject::Create("landscape");
  landscape->AddComponent<AngleAutoFit>();
  EXPECT_NEAR(landscape->transform()->eulerAngles().y, 60.64f, 0.01f);
  EXPECT_NEAR(landscape->transform()->eulerAngles().x, 0, 0.01f);
  engine::Screen::setResolution(width, height);
}

}  // namespace
