// The overlays (arrow sizes, placement, the tip), the story, camera, building and script steps,
// and the facade as the scripts call it.
#include <gtest/gtest.h>

#include "core/my_lua_table.h"
#include "guide/guide_event_listener.h"
#include "guide/guide_fixture.h"
#include "guide/guide_item_for_lua.h"
#include "guide/guide_manager_wrapper.h"
#include "guide/guide_ui.h"
#include "guide/guide_ui_arrow.h"
#include "guide/scenario_guide_item.h"
#include "platform/lua/engine_object.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/transform.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_sprite.h"

namespace guidetest {
namespace {

using Guide::GuideManager;

// Checks what each kind of step shows and what it tells the scripts: the arrow's size, place and
// tip, the story panel, and the camera, building and Lua steps. Force in GuideSteps queues a
// forced guide under a new id and starts it, after which the tests look at the overlay the manager
// holds or the objects in the scene. ScriptedSteps adds its Lua modules before the script state
// starts, and its tests read the globals that those modules set. GuideLocalManager exists only
// after a test has loaded Steps/Guide.
std::string ClickStep(const std::string& path, const std::string& tip = "") {
  return R"({"type":0,"path":")" + path + R"(","tipStr":")" + tip + R"("})";
}

class GuideSteps : public GuideWorld {
 protected:
  void Force(const std::string& json) {
    GuideManager* m = GuideManager::Instance();
    // Each call uses up a new id, so a test can start several guides without one being refused as
    // already queued. A failed assertion here leaves Force only; the calling test goes on.
    ASSERT_TRUE(m->PrepareGuideJson(next++, json, Guide::GuideSum::Type::force));
    m->ActiveGuide();
  }
  int next = 1;
};

TEST_F(GuideSteps, ClickArrowsFrameTheirTargetsAndScaleTheEffect) {
  struct Case {
    engine::Vector3 collider;  // zero: no collider
    int spriteWidth, spriteHeight;
    float effectScale;
  } cases[] = {
      {{100, 40, 1}, 120, 60, 833.75f}, {{300, 200, 1}, 320, 220, 1292.3125f}, {{0, 0, 0}, 10, 10, 833.75f}};
  // The arrow's sprite reaches 10 beyond the collider on each side, so 100 x 40 gives 120 x 60,
  // and without a collider it is 10 x 10. The effect has the same scale of 833.75 in both of those
  // cases and is larger only for the 300 x 200 target.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.spriteWidth);
    auto* target = Button("T", {100, 50, 0}, k.collider);
    Force("[" + ClickStep("UI Root/T", "tip") + "]");
    engine::GameObject* arrow = GuideManager::Instance()->LastGuideUI();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->transform()->parent()->gameObject()->name(), "GuideBehaviour");
    auto* sprite = arrow->GetComponent<engine::UISprite>();
    EXPECT_EQ(sprite->width, k.spriteWidth);
    EXPECT_EQ(sprite->height, k.spriteHeight);
    EXPECT_FLOAT_EQ(arrow->transform()->Find("df_ui_dianji")->localScale().x, k.effectScale);
    EXPECT_FLOAT_EQ(arrow->transform()->position().x, 100);
    EXPECT_FLOAT_EQ(arrow->transform()->position().y, 50);
    auto* label = arrow->GetComponentInChildren<engine::UILabel>(true);
    EXPECT_TRUE(label->gameObject()->activeSelf());
    EXPECT_EQ(label->text, "tip");
    // The guide has to be reset before its target is destroyed; losing the target during a running
    // step makes the manager do that step again.
    GuideManager::Instance()->Reset();
    driver.Step();
    engine::Object::DestroyImmediate(target);
  }
}

TEST_F(GuideSteps, TheArrowFollowsItsTargetAndTellsTheScriptItsEffect) {
  auto* target = Button("T", {0, 0, 0});
  Force(R"([{"type":0,"path":"UI Root/T","tipStr":"","showEffect":false,"effectType":4}])");
  engine::GameObject* arrow = GuideManager::Instance()->LastGuideUI();
  ASSERT_NE(arrow, nullptr);
  auto* component = arrow->GetComponent<GuideUIArrow>();
  EXPECT_EQ(component->lua.Get("effectShown"), engine::lua::LuaValue(false));
  EXPECT_EQ(component->lua.Get("effectType"), engine::lua::LuaValue(4));
  // The argument true includes inactive objects in the search, which is needed because the empty
  // tip has switched the label off.
  EXPECT_FALSE(arrow->GetComponentInChildren<engine::UILabel>(true)->gameObject()->activeSelf());
  target->transform()->set_localPosition({-300, 120, 0});
  target->GetComponent<engine::BoxCollider>()->size = {200, 150, 1};
  // One frame is enough for the arrow to take up both the new place and the new collider size: 200
  // plus 10 on each side gives 220.
  driver.Step();
  EXPECT_FLOAT_EQ(arrow->transform()->position().x, -300);
  EXPECT_FLOAT_EQ(arrow->transform()->position().y, 120);
  EXPECT_EQ(arrow->GetComponent<engine::UISprite>()->width, 220);
}

TEST_F(GuideSteps, ADestroyedTargetTakesItsArrowAndTheStepIsRedone) {
  auto* target = Button("T", {0, 0, 0});
  Force("[" + ClickStep("UI Root/T") + "]");
  // The reference turns false once the object is destroyed, so it can be tested after the frames
  // below; a plain pointer would dangle.
  engine::Ref<engine::GameObject> arrow(GuideManager::Instance()->LastGuideUI());
  ASSERT_TRUE(arrow);
  engine::Object::DestroyImmediate(target);
  driver.Step(2);
  EXPECT_TRUE(GuideLogHas("Check target is NULL."));
  EXPECT_FALSE(arrow);
  // The new button shares nothing with the old one but its path, and that is enough, because the
  // repeated step searches by path again.
  Button("T", {0, 0, 0});
  driver.StepSeconds(0.2);
  EXPECT_NE(GuideManager::Instance()->LastGuideUI(), nullptr);
  EXPECT_TRUE(GuideManager::Instance()->InGuide());
}

// The arrow's tip against the screen's top-right corner (640, 360) in the root's space.
TEST_F(GuideSteps, TheTipStaysOnScreen) {
  struct Case {
    engine::Vector3 arrowAt;
    engine::Vector3 tipExpected;
    bool pivotTopLeft;
  } cases[] = {
      {{0, 0, 0}, {640 - 220 - 10, 60 + 62, 0}, false},  // room on the right: beside the bound
      {{600, 0, 0}, {-60 - 600, 60, 0}, false},          // the right side reaches the edge
      {{0, 320, 0}, {0, -92, 0}, true},                  // the top passes the screen's top
  };
  // The corners of the 1280 x 720 screen around a centre of (0, 0), in the order bottom left, top
  // left, top right, bottom right.
  const std::vector<engine::Vector3> corners{{-640, -360, 0}, {-640, 360, 0}, {640, 360, 0}, {640, -360, 0}};
  for (const Case& k : cases) {
    engine::GameObject* arrow = Guide::InstantiateGuideTemplate("GuideUI_Arrow.prefab");
    arrow->transform()->set_localPosition(k.arrowAt);
    auto* sprite = arrow->GetComponent<engine::UISprite>();
    // No guide or target takes part in this test, so the sprite gets by hand the size that a 100 x
    // 40 target would give it.
    sprite->width = 120;
    sprite->height = 60;
    auto* component = arrow->GetComponent<GuideUIArrow>();
    component->OnShowGuideUI(corners);
    const engine::Vector3 tip = component->TipText->localPosition();
    EXPECT_FLOAT_EQ(tip.x, k.tipExpected.x) << k.arrowAt.x;
    EXPECT_FLOAT_EQ(tip.y, k.tipExpected.y) << k.arrowAt.y;
    EXPECT_EQ(component->TipText->GetComponent<engine::UILabel>()->pivot == engine::UIWidget::Pivot::TopLeft,
              k.pivotTopLeft);
    engine::Object::DestroyImmediate(arrow);
  }
}

TEST_F(GuideSteps, AStoryWaitsForTheNextTargetLocksAndEndsOnItsPanel) {
  auto* other = Button("Other", {0, 300, 0});
  // The story is first in the list but is not a key step, so the guide waits for the click step's
  // target before it shows anything.
  Force(R"([{"type":2,"story":"Once upon a time"},)" + ClickStep("UI Root/Later") + "]");
  driver.Step(3);
  EXPECT_EQ(engine::GameObject::Find("ScenarioGuideUI(Clone)"), nullptr);  // the target is not there yet
  auto* later = Button("Later", {0, 0, 0});
  driver.StepSeconds(0.2);
  engine::GameObject* panel = engine::GameObject::Find("ScenarioGuideUI(Clone)");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetComponentInChildren<engine::UILabel>()->text, "Once upon a time");
  EXPECT_TRUE(panel->transform()->Find("effect")->gameObject()->activeSelf());
  // Every collider is locked but the panel's own, made after the lock.
  EXPECT_FALSE(other->GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_FALSE(later->GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_EQ(GuideManager::Instance()->CurrentStep(), 0);
  EXPECT_EQ(Click(panel), panel);  // the panel takes the clicks now
  // A click that lands on the panel does not advance the guide; the panel's script has to close
  // it.
  EXPECT_EQ(GuideManager::Instance()->CurrentStep(), 0);
  ASSERT_TRUE(RunLua("CurrentStoryPanel:Close()"));  // its script ends the step and removes it
  EXPECT_EQ(GuideManager::Instance()->CurrentStep(), 1);
  // Closing the panel moves the guide to the click step within the call, so Later is unlocked
  // without a frame. The panel itself goes only when the frame is stepped, hence the Step before
  // the last check.
  EXPECT_TRUE(later->GetComponent<engine::BoxCollider>()->enabled());
  driver.Step();
  EXPECT_EQ(engine::GameObject::Find("ScenarioGuideUI(Clone)"), nullptr);
}

TEST_F(GuideSteps, AStoryAsTheLastStepFinishesOnlyOnNextStep) {
  Force(R"([{"type":2,"story":""}])");
  driver.Step(2);
  engine::GameObject* panel = engine::GameObject::Find("ScenarioGuideUI(Clone)");
  ASSERT_NE(panel, nullptr);
  // An empty story hides the label, so the search has to include inactive objects to find it.
  EXPECT_FALSE(panel->GetComponentInChildren<engine::UILabel>(true)->gameObject()->activeSelf());
  EXPECT_TRUE(GuideManager::Instance()->InGuide());
  Guide::GuideManagerWrapper::Instance()->NextStep(nullptr);
  EXPECT_FALSE(GuideManager::Instance()->InGuide());
}

class ScriptedSteps : public GuideWorld {
 protected:
  void SetUp() override {
    deferStart = true;
    GuideWorld::SetUp();
    // ThreeRuns returns true from DoGuide while it wants another run, so the runs numbered 1 and 2
    // continue and run 3 ends them. Broken answers its search with a string where a boolean is
    // wanted.
    AddScripts({{"Steps/ThreeRuns", R"(
      local M = {}
      function M.IsKeyNode(self) return false end
      function M.DoGuide(self)
        Runs = (Runs or 0) + 1
        RunTimes = (RunTimes or '') .. string.format('%.1f;', engine.Time.time)
        return Runs < 3
      end
      function M.OnDestroy(self) Destroyed = (Destroyed or 0) + 1 end
      return M)"},
                {"Steps/Broken", R"(
      local M = {}
      function M.IsKeyNode(self) return true end
      function M.FindTarget(self) return 'yes' end
      return M)"},
                {"Steps/Guide", R"(
      GuideLocalManager = {
        MoveCamera = function(position) Moved = position end,
        SelectCityBuilding = function(building) Selected = building.name end,
      }
      return {})"}});
    Start();
  }
};

TEST_F(ScriptedSteps, AScriptStepRunsItsDoGuideEveryTenthOfASecondThenItsOnDestroyOnce) {
  GuideManager* m = GuideManager::Instance();
  m->RegisterLuaItem(9, "Steps/ThreeRuns");
  ASSERT_TRUE(m->ActiveGuideJSON(R"([{"type":9}])", Guide::GuideSum::Type::force));
  // A second leaves time for about ten runs at a tenth of a second each, so Runs stopping at 3
  // shows that the returned false ended them.
  driver.StepSeconds(1);
  EXPECT_EQ(Global("Runs"), engine::lua::LuaValue(3));
  EXPECT_EQ(Global("Destroyed"), engine::lua::LuaValue(1));
  EXPECT_TRUE(m->InGuide());  // the step is left only through NextStep
  auto* step = dynamic_cast<Guide::GuideItemForLua*>(m->CurrentGuideItem().get());
  ASSERT_NE(step, nullptr);
  // The step is still the current one, but its table has been let go after OnDestroy, so code that
  // reaches through table has to allow for null.
  EXPECT_EQ(step->table, nullptr);
}

TEST_F(ScriptedSteps, AScriptSearchThatAnswersNoBooleanResetsInsteadOfBlockingTheQueue) {
  auto* b = Button("B", {0, 0, 0});
  GuideManager* m = GuideManager::Instance();
  m->RegisterLuaItem(9, "Steps/Broken");
  ASSERT_TRUE(m->PrepareGuideJson(1, R"([{"type":9}])", Guide::GuideSum::Type::force));
  m->ActiveGuide();
  // The bad answer came during ActiveGuide, and the reset has already emptied both the queue and
  // the search list. Had either kept the broken guide, the next one would wait behind it.
  EXPECT_TRUE(m->prepareGuides.empty());
  EXPECT_TRUE(m->trySearchItems.empty());
  ASSERT_TRUE(m->PrepareGuideJson(2, "[" + ClickStep("UI Root/B") + "]", Guide::GuideSum::Type::force));
  m->ActiveGuide();
  EXPECT_TRUE(m->InGuide());
  EXPECT_EQ(Click(b), b);
}

TEST_F(ScriptedSteps, TheCameraStepMovesTheCameraAndIsLeftAtOnce) {
  MyLuaTable guide("Steps/Guide");
  GuideManager* m = GuideManager::Instance();
  // Type 4 has an overlay from the start but no step, so without this line the parse would skip
  // the entry and the camera would not move.
  m->RegisterItem<Guide::MoveCameraGuideItem>(4);
  auto* b = Button("B", {0, 0, 0});
  std::vector<std::pair<engine::GameObject*, int>> left;
  m->PrepareGuideJson(1, R"([{"type":4,"position":"12,34"},)" + ClickStep("UI Root/B") + "]",
                      Guide::GuideSum::Type::force);
  m->onNextStep += TorvikHot::Callback2<engine::GameObject*, std::int32_t>::FromFunction(
      [&](engine::GameObject* o, std::int32_t i) {
        left.push_back({o, i});
      });
  m->ActiveGuide();
  EXPECT_EQ(Global("Moved"), engine::lua::LuaValue("12,34"));
  // One step has been left by the time ActiveGuide returns. Its object is null because no button
  // was clicked: the camera step moves on by itself.
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].first, nullptr);
  EXPECT_EQ(left[0].second, 0);
  EXPECT_EQ(m->CurrentStep(), 1);
  // The listener on B shows that the click step is set up and waiting, not just that the step
  // number has gone up.
  EXPECT_NE(b->GetComponent<Guide::GuideEventListener>(), nullptr);
}

TEST_F(ScriptedSteps, TheBuildingStepTellsTheScriptsAndWaitsForTheBuildingsTap) {
  MyLuaTable guide("Steps/Guide");
  auto* hall = Button("Hall", {0, 0, 0});
  int finished = 0;
  GuideManager* m = GuideManager::Instance();
  m->PrepareGuideJson(1, R"([{"type":3,"path":"UI Root/Hall","tipStr":""}])", Guide::GuideSum::Type::force);
  m->OnGuideFinish += TorvikHot::Callback<>::FromFunction([&] { ++finished; });
  m->ActiveGuide();
  // The script receives the building object itself and reads the name from it.
  EXPECT_EQ(Global("Selected"), engine::lua::LuaValue("Hall"));
  Click(hall);  // a plain click is not the building's tap
  EXPECT_EQ(finished, 0);
  // The step listens for this message and ends on it, while the earlier click left the finish
  // count at 0.
  hall->SendMessage("OnBuildingItemClick");
  EXPECT_EQ(finished, 1);
}

TEST_F(ScriptedSteps, ScriptsDriveTheFacade) {
  auto* a = Button("A", {-200, 0, 0});
  auto* b = Button("B", {0, 0, 0});
  auto* c = Button("C", {200, 0, 0});
  ASSERT_TRUE(RunLua(R"(
    Left, Result = '', nil
    GuideManagerWrapper.Instance:ActiveGuide(5,
      '[{"type":0,"path":"UI Root/A","tipStr":""},{"type":0,"path":"UI Root/B","tipStr":""},' ..
      '{"type":0,"path":"UI Root/C","tipStr":""}]',
      function(i) Left = Left .. i end, function(r) Result = r end, -1)
    InGuideNow = GuideManagerWrapper.Instance:InGuide())"));
  EXPECT_EQ(Global("InGuideNow"), engine::lua::LuaValue(true));
  Click(a);
  driver.Step();
  Click(b);
  driver.Step();
  Click(c);
  // Each report adds its step index to the string, so "012" shows three reports in order, and the
  // result of 1 means the guide finished.
  EXPECT_EQ(Global("Left"), engine::lua::LuaValue("012"));
  EXPECT_EQ(Global("Result"), engine::lua::LuaValue(1));
  // A missing callback is the script's error, and nothing is attached.
  EXPECT_FALSE(RunLua(R"(GuideManagerWrapper.Instance:ActiveGuide(6, '[]', function() end, nil, -1))"));
  EXPECT_EQ(Guide::GuideManagerWrapper::Instance()->attachedCount(), 0u);
  // So is a malformed list.
  EXPECT_FALSE(RunLua(R"(GuideManagerWrapper.Instance:ActiveGuide(7, '[{"type":0}]', print, print, -1))"));
}

}  // namespace
}  // namespace guidetest
