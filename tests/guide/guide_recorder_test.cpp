// The authoring recorder: clicks and drops through the UI camera become step JSON that the guide
// reads back.
#include "guide/guide_recorder.h"

#include <gtest/gtest.h>

#include "guide/click_guide_item.h"
#include "guide/drag_guide_item.h"
#include "guide/guide_extension.h"
#include "guide/guide_fixture.h"
#include "platform/scene/transform.h"
#include "platform/ui/ui_camera.h"
#include "platform/ui/ui_sprite.h"
#include "platform/ui/ui_tweener.h"

namespace guidetest {
namespace {

using Guide::GuideRecorder;

// Turns clicks and drops into recorded steps and hands the resulting JSON back to the parser,
// which shows that both sides agree on the format. Events reach the recorder through UICamera's
// static hooks or by a direct call of UIOnClick, and the static ToolbarInt picks the tool that
// handles them. SetUp builds a panel outside the UI root, then the guide manager, then the
// recorder with a single click tool. That order matters, because the recorder has to take over a
// click hook that the manager has already filled.
class Recorder : public GuideWorld {
 protected:
  void SetUp() override {
    GuideWorld::SetUp();
    panel = Button("P", {0, 0, 0}, {0, 0, 0}, nullptr);
    // Once detached, the panel is the first part of its children's paths, which is why the
    // recorded paths read "P/B" and not "UI Root/P/B".
    panel->transform()->SetParent(nullptr, true);  // a top object
    Guide::GuideManager::Instance();               // its click check is on the hook before the recorder comes
    recorderObject = engine::GameObject::Create("Recorder");
    recorder = recorderObject->AddComponent<GuideRecorder>();
    recorder->SetTools({std::make_shared<Guide::ClickRecordTool>()});
  }
  engine::GameObject* panel = nullptr;
  engine::GameObject* recorderObject = nullptr;
  GuideRecorder* recorder = nullptr;
};

TEST_F(Recorder, ClicksAndDropsBecomeStepsThatParseBack) {
  // The boxes are 100, 50 and 60 wide around x = -200, 0 and 200, so they do not overlap and a tap
  // at one centre cannot hit another button.
  auto* b = Button("B", {-200, 0, 0}, {100, 40, 1}, panel);
  auto* item = Button("I", {0, 0, 0}, {50, 50, 1}, panel);
  auto* slot = Button("S", {200, 0, 0}, {60, 60, 1}, panel);
  EXPECT_EQ(Click(b), b);
  Drop(item, slot);
  EXPECT_EQ(recorder->Operations, (std::vector<std::string>{"B", "I -> S"}));
  EXPECT_TRUE(GuideLogHas("AddGuideData B"));
  const std::string text = engine::json::Compact(recorder->GuideJson());
  // The text is compared whole, so the order of the keys counts too. A click step writes its
  // effect settings; a drag step writes just its two paths and the tip.
  EXPECT_EQ(text, R"([{"type":0,"path":"P/B","showEffect":true,"effectType":0,"tipStr":""},)"
                  R"({"type":1,"from":"P/I","to":"P/S","tipStr":""}])");
  auto steps = Guide::GuideManager::Instance()->ParseGuideList(text);
  ASSERT_TRUE(steps && steps->size() == 2);
  auto* click = dynamic_cast<Guide::ClickGuideItem*>((*steps)[0].get());
  auto* drag = dynamic_cast<Guide::DragGuideItem*>((*steps)[1].get());
  ASSERT_TRUE(click && drag);
  EXPECT_EQ(click->TargetPath, "P/B");
  EXPECT_EQ(engine::GameObject::Find(*click->TargetPath), b);  // the path resolves to what was clicked
  EXPECT_EQ(drag->From, "P/I");
  EXPECT_EQ(drag->To, "P/S");

  // Operations and the step JSON go by the same index, so a removal has to take the entry out of
  // both.
  recorder->RemoveGuideData(0);
  EXPECT_EQ(recorder->Operations, (std::vector<std::string>{"I -> S"}));
  EXPECT_EQ(recorder->GuideJson().size(), 1u);
}

TEST_F(Recorder, TheFlashFadesOutAndGoes) {
  auto* b = Button("B", {40, 30, 0}, {100, 40, 1}, panel);
  auto* bare = Button("Bare", {0, 200, 0}, {0, 0, 0}, panel);
  // The hook method is called directly because an object without a collider cannot be hit through
  // the camera.
  recorder->UIOnClick(bare);  // recorded, but nothing to flash
  EXPECT_EQ(recorderObject->transform()->childCount(), 0);
  Click(b);
  ASSERT_EQ(recorderObject->transform()->childCount(), 1);
  engine::GameObject* flash = recorderObject->transform()->GetChild(0)->gameObject();
  auto* sprite = flash->GetComponent<engine::UISprite>();
  EXPECT_EQ(sprite->spriteName, "panel_battle_2");
  // The flash reaches 10 beyond the collider on each side: 100 x 40 becomes 120 x 60. Its depth is
  // the largest 32-bit integer, so no other widget can have a greater one.
  EXPECT_EQ(sprite->width, 120);
  EXPECT_EQ(sprite->height, 60);
  EXPECT_EQ(sprite->depth, 2147483647);
  EXPECT_FLOAT_EQ(flash->transform()->position().x, 40);
  // After 0.3 s the flash is partly faded; after 0.6 s its object is gone as well.
  driver.Step(3, 0.1);
  EXPECT_LT(sprite->alpha(), 1);
  EXPECT_GT(sprite->alpha(), 0);
  driver.Step(3, 0.1);
  EXPECT_EQ(recorderObject->transform()->childCount(), 0);
  // The two entries are the bare object and B, so the lack of a flash did not stop the first from
  // being recorded.
  EXPECT_EQ(recorder->Operations.size(), 2u);
  recorder->UIOnClick(nullptr);  // empty space records nothing
  EXPECT_EQ(recorder->Operations.size(), 2u);
}

TEST_F(Recorder, ItTakesOverTheHooksAndLeavesNoneBehind) {
  // A free guide is no longer cancelled by a click beside its target while the recorder exists.
  auto* target = Button("T", {0, 0, 0}, {100, 40, 1}, panel);
  auto* beside = Button("Beside", {0, 200, 0}, {100, 40, 1}, panel);
  Guide::GuideManager::Instance()->ActiveGuideJSON(R"([{"type":0,"path":"P/T","tipStr":""}])",
                                                   Guide::GuideSum::Type::no_force);
  (void)target;
  Click(beside);
  EXPECT_TRUE(Guide::GuideManager::Instance()->InGuide());
  // Immediate destruction runs the recorder's clean-up at once, so the hooks can be checked
  // without a frame. onClick ends up empty too: the manager's own click check is not put back.
  engine::Object::DestroyImmediate(recorderObject);
  EXPECT_TRUE(engine::UICamera::onClick.empty());
  EXPECT_TRUE(engine::UICamera::onDragStart.empty());
  EXPECT_TRUE(engine::UICamera::onDrag.empty());
  EXPECT_TRUE(engine::UICamera::onDragOver.empty());
  EXPECT_TRUE(engine::UICamera::onDragOut.empty());
  EXPECT_TRUE(engine::UICamera::onDragEnd.empty());
  EXPECT_TRUE(engine::UICamera::onDrop.empty());
}

TEST_F(Recorder, AToolIndexOutsideTheToolsIgnoresTheEvent) {
  auto* b = Button("B", {0, 0, 0}, {100, 40, 1}, panel);
  // SetUp gave the recorder one tool, so only index 0 is valid. An index past the end is logged
  // and the click is dropped.
  GuideRecorder::ToolbarInt = 3;
  Click(b);
  EXPECT_TRUE(recorder->Operations.empty());
  EXPECT_TRUE(capture.contains("GuideRecorder: no tool 3"));
}

TEST_F(Recorder, TheExtensionsToolsAndBuildingSteps) {
  Guide::GuideManager::Instance();
  EXPECT_EQ(Guide::GuideExtension::GetToolBarStrings(),
            (std::vector<std::string>{"Building click", "Move Camera", "Waiting...", "Find Res Node",
                                      "Switch Scene", "WaitingNext"}));
  // The same kind of click now becomes a type 3 step, because index 0 of this list is the building
  // tool and not the plain click tool.
  recorder->SetTools(Guide::GuideExtension::Tools());
  auto* b = Button("B", {0, 0, 0}, {100, 40, 1}, panel);
  Click(b);
  EXPECT_EQ(engine::json::Compact(recorder->GuideJson()), R"([{"type":3,"path":"P/B","tipStr":""}])");
  GuideRecorder::ToolbarInt = 4;  // "Switch Scene" records nothing
  Click(b);
  EXPECT_EQ(recorder->Operations.size(), 1u);
}

}  // namespace
}  // namespace guidetest
