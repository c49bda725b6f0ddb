// The scene-object and rectangle extensions as scripts call them: methods of the engine's object
// and rectangle types, on a real script state.
#include <gtest/gtest.h>

#include "lua_behaviour_fixture.h"
#include "platform/lua/engine_object.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/transform.h"

namespace {

using engine::GameObject;

// Runs script text in the main state of the script manager. Tests hand objects over as globals,
// and scripts leave their results in globals, because variables declared local are gone once the
// text has run.
class SceneExtensionsLuaTest : public testsupport::LuaBehaviourFixture {
 protected:
  void SetUp() override {
    LuaBehaviourFixture::SetUp();
    // The list is set after the base set-up and before Scripts, and TearDown undoes it before the
    // base tears down.
    LuaManager::SetExportList([] { return std::vector<engine::lua::RegisterFunction>{}; });
    Scripts({});
  }
  void TearDown() override {
    LuaManager::SetExportList(nullptr);
    LuaBehaviourFixture::TearDown();
  }
  static void SetGlobal(const std::string& name, engine::Object* object) {
    LuaManager::Instance().GetMainState()->SetGlobal(name, engine::lua::ObjectValue(object));
  }
  // Gives false when the text does not compile as well as when it raises an error, so a test
  // expecting false needs text that is valid apart from the call it checks.
  static bool Run(const std::string& text) {
    return LuaManager::Instance().GetMainState()->DoString(text, "test").has_value();
  }
  static GameObject* Child(GameObject* parent, const char* name, int layer) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform());
    go->set_layer(layer);
    return go;
  }
};

TEST_F(SceneExtensionsLuaTest, ObjectsListChildrenSetLayersAndGiveTheirFirstComponent) {
  GameObject* root = GameObject::Create("root");
  GameObject* a = Child(root, "a", 5);
  GameObject* b = Child(root, "b", 0);
  GameObject* grandchild = Child(a, "c", 5);
  // The tree is root (layer 0) with children a (5) and b (0), and c (5) below a. The second
  // argument of SetLayerRecursively is a filter: objects on layer 5 move to 9, while root and b
  // keep 0.
  SetGlobal("root", root);
  ASSERT_TRUE(Run(R"(
    local kids = root:GetAllChildren()
    names = #kids .. ":" .. kids[1].name .. "," .. kids[2].name
    root:SetLayerRecursively(9, 5)
    first = root:EnsureComponent() == root.transform
  )"));
  EXPECT_EQ(Text(Global("names")), "2:a,b");  // grandchildren are not listed
  EXPECT_EQ(root->layer(), 0);
  EXPECT_EQ(a->layer(), 9);
  EXPECT_EQ(b->layer(), 0);
  EXPECT_EQ(grandchild->layer(), 9);  // the walk goes on below every object
  EXPECT_EQ(Global("first"), engine::lua::LuaValue(true));

  // Without the filter argument the call changes objects whatever their layer, so c goes from 9 to
  // 4.
  ASSERT_TRUE(Run("root:SetLayer('UI'); root:SetLayerRecursively(4)"));
  EXPECT_EQ(grandchild->layer(), 4);
  // An unknown layer name raises a script error.
  EXPECT_FALSE(Run("root:SetLayer('No Such Layer')"));
}

TEST_F(SceneExtensionsLuaTest, RemovingWithTheBaseComponentTakesTheWholeSubtreeAtTheFrameEnd) {
  GameObject* root = GameObject::Create("root");
  GameObject* a = Child(root, "a", 0);
  GameObject* hidden = Child(a, "hidden", 0);
  // An inactive object is included to show that removal does not skip it.
  hidden->SetActive(false);
  GameObject* other = GameObject::Create("other");
  Child(other, "x", 0);
  // The raw pointers must not be used once their objects are destroyed; these references can still
  // be tested and turn false.
  engine::Ref<GameObject> rootRef(root), hiddenRef(hidden), otherRef(other);
  SetGlobal("root", root);
  SetGlobal("other", other);
  // The two calls differ in what they spare: the first also takes root itself, since root has the
  // base component too, while the second empties other but keeps it.
  ASSERT_TRUE(Run("root:RemoveChildrenWithComponent(true); other:RemoveAllChildren()"));
  EXPECT_TRUE(rootRef);  // destruction completes at the end of the frame
  driver.Step();
  EXPECT_FALSE(rootRef);
  EXPECT_FALSE(hiddenRef);
  EXPECT_TRUE(otherRef);
  EXPECT_TRUE(other->transform()->childCount() == 0);
}

TEST_F(SceneExtensionsLuaTest, CoroutinesRunOnTheObjectThroughATaskOrADelegate) {
  GameObject* go = GameObject::Create("runner");
  SetGlobal("go", go);
  ASSERT_TRUE(Run(R"(
    steps = ""
    go:StartCoroutineExt(coroutine.create(function() steps = steps .. "a"; coroutine.yield(); steps = steps .. "b" end))
    go:StartCoroutineExt(function()
      steps = steps .. "d"  -- the delegate runs at once and gives the task
      return function() coroutine.yield(); steps = steps .. "e" end
    end)
  )"));
  // The first coroutine has added a and the second d; b and e come after a yield and need later
  // frames.
  EXPECT_EQ(Text(Global("steps")), "ad");  // each runs at once up to its first wait
  for (int i = 0; i < 5; ++i) driver.Step();
  std::string steps = Text(Global("steps"));
  // Looks for the letters without fixing their order, so the test does not depend on which
  // coroutine resumes first.
  for (char c : std::string("abde")) EXPECT_NE(steps.find(c), std::string::npos) << steps;
  EXPECT_EQ(go->GetComponents<engine::Component>().size(), 1u);  // both runners gone, the transform left
  // A number is neither a coroutine nor a function, so the call fails.
  EXPECT_FALSE(Run("go:StartCoroutineExt(42)"));
}

TEST_F(SceneExtensionsLuaTest, RectanglesReadTheirEdgesAndTestPoints) {
  // The rectangle spans x from 1 to 11 and y from 2 to 7, so its centre is (6, 4.5). The point
  // (11, 3) lies exactly on the right edge, which plain Contains leaves out. The three-component
  // point is judged by x and y, and its z of 9 is ignored. Setting xMin to 3 keeps xMax at 11, so
  // the width shrinks to 8.
  ASSERT_TRUE(Run(R"(
    local r = engine.Rect(1, 2, 10, 5)
    edges = string.format("%g %g %g %g %g %g", r.xMin, r.xMax, r.yMin, r.yMax, r.center.x, r.center.y)
    local right = engine.Vector2(11, 3)
    tests = tostring(r:Contains(right)) .. tostring(r:ContainsIncludeEdge(right)) ..
            tostring(r:ContainsExcludeEdge(right)) .. tostring(r:ContainsExcludeEdge(engine.Vector3(5, 3, 9)))
    r.xMin = 3
    moved = string.format("%g %g %g", r.x, r.width, r.xMax)
    same = engine.Rect(3, 2, 8, 5) == r
    text = tostring(r)
  )"));
  EXPECT_EQ(Text(Global("edges")), "1 11 2 7 6 4.5");
  EXPECT_EQ(Text(Global("tests")), "falsetruefalsetrue");  // the right edge: only when included
  EXPECT_EQ(Text(Global("moved")), "3 8 11");              // the minimum edge moves alone
  EXPECT_EQ(Global("same"), engine::lua::LuaValue(true));
  EXPECT_EQ(Text(Global("text")), "(x:3.00, y:2.00, width:8.00, height:5.00)");
  // A plain table with the same field names is refused: the method needs a real rectangle as its
  // first argument.
  EXPECT_FALSE(
      Run("engine.Rect.ContainsIncludeEdge({x = 0, y = 0, width = 1, height = 1}, engine.Vector2(0, 0))"));
  EXPECT_FALSE(Run("engine.Rect(0, 0, 1, 1):Contains(5)"));
}

TEST_F(SceneExtensionsLuaTest, BoxCollidersSayWhetherTheyAreTriggers) {
  auto* box = GameObject::Create("box")->AddComponent<engine::BoxCollider>();
  SetGlobal("box", box);
  // Reads the flag before writing it, so one run covers both directions: the script sees the
  // initial false, and its write reaches the C++ field.
  ASSERT_TRUE(Run("was = box.isTrigger; box.isTrigger = true"));
  EXPECT_EQ(Global("was"), engine::lua::LuaValue(false));
  EXPECT_TRUE(box->isTrigger);
}

}  // namespace
