// The mainland edition's template pieces: CNInfo's show and hide lists, CNTip's tip while held,
// and the registration panel made from the bundles' "APSPanel.prefab", its views named by the
// template and its buttons reaching the panel's handlers.
#include <gtest/gtest.h>

#include "boot/bundle_template.h"
#include "network/cn_id_manager.h"
#include "network/cn_info.h"
#include "platform/core/application.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_label.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/singleton_reset.h"
#include "support/ui_templates.h"

namespace {

using engine::GameObject;

// The flag sets the targets' state outright: show targets take its value, hide targets the
// opposite. The log line is written even when both lists are empty.
TEST(CNInfoTest, ShowTargetsFollowTheFlagAndHideTargetsTheOpposite) {
  testsupport::SingletonReset fresh;
  testsupport::FrameDriver frames;
  testsupport::LogCapture log;
  GameObject* holder = GameObject::Create("Banner");
  holder->SetActive(false);  // filled in before it wakes, as a template is
  auto* info = holder->AddComponent<CNInfo>();
  GameObject* show = GameObject::Create("Show");
  GameObject* hide = GameObject::Create("Hide");
  GameObject* gone = GameObject::Create("Gone");
  // Starts opposite to what waking should give, so the check after activation proves that the
  // component changed it.
  hide->SetActive(false);
  // A null entry and a destroyed one stand among the targets; both have to be skipped without
  // stopping the rest.
  info->_showTargets = {show, nullptr, gone};
  info->_hideTargets = {hide};
  // Destroyed at once rather than at the end of a frame, so the entry is already dead when the
  // holder wakes.
  engine::Object::DestroyImmediate(gone);

  holder->SetActive(true);  // created: not the edition
  EXPECT_FALSE(show->activeSelf());
  EXPECT_TRUE(hide->activeSelf());
  EXPECT_TRUE(log.contains("CNInfo.SetCNOfficial on Banner, cnofficial=False"));

  struct Step {
    bool flag;
    bool showActive, hideActive;
  };
  // The repeated true shows that the call sets the state and does not toggle it; the false
  // afterwards turns both lists back.
  for (const Step& s : {Step{true, true, false}, Step{true, true, false}, Step{false, false, true}}) {
    info->SetCNOfficial(s.flag);
    EXPECT_EQ(show->activeSelf(), s.showActive) << s.flag;
    EXPECT_EQ(hide->activeSelf(), s.hideActive) << s.flag;
  }
  EXPECT_TRUE(log.contains("CNInfo.SetCNOfficial on Banner, cnofficial=True"));
  // Empty lists: only the line.
  auto* bare = GameObject::Create("Bare")->AddComponent<CNInfo>();
  bare->SetCNOfficial(true);
  EXPECT_TRUE(log.contains("CNInfo.SetCNOfficial on Bare, cnofficial=True"));
}

TEST(CNTipTest, TheTipShowsOnlyWhileTheIconIsHeld) {
  testsupport::SingletonReset fresh;
  testsupport::FrameDriver frames;
  GameObject* holder = GameObject::Create("Icon");
  // Keeps the component asleep until _tipText is filled in, because waking is what hides the tip.
  holder->SetActive(false);
  auto* tip = holder->AddComponent<CNTip>();
  GameObject* text = GameObject::Create("TipText");
  tip->_tipText = text;
  holder->SetActive(true);
  EXPECT_FALSE(text->activeSelf());
  // The press and release arrive by method name, so renaming a handler would break the message
  // without a compile error.
  holder->SendMessage("OnIconPress");
  EXPECT_TRUE(text->activeSelf());
  holder->SendMessage("OnIconRelease");
  EXPECT_FALSE(text->activeSelf());
  // Without a tip object nothing happens.
  auto* bare = GameObject::Create("Bare")->AddComponent<CNTip>();
  bare->OnIconPress();
  bare->OnIconRelease();
}

// Builds the panel through the bundle template instead of by hand, so the tests also cover the
// template's names, nesting and button wiring.
class RealNamePanelTemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The limit is raised so that the registration applies; with the shipped setting everyone
    // counts as adult and no panel is needed.
    CNIDCommon::MAX_CHILD_AGE = 17;
    CNIDCheckUI::SetPanelFactory([] { return InstantiateBundleTemplate("APSPanel.prefab"); });
  }
  // Takes a path of names separated by slashes and returns null when a part of it does not exist,
  // so callers can report the path.
  static GameObject* View(const char* path) {
    engine::Transform* t = CNIDCheckUI::Instance()->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  // A failed ASSERT leaves only this function, not the calling test. It also requires a void
  // return type, which is why the button is looked up here and not returned.
  static void Click(const char* path) {
    GameObject* button = View(path);
    ASSERT_NE(button, nullptr) << path;
    ASSERT_NE(button->GetComponent<engine::UIButton>(), nullptr) << path;
    button->GetComponent<engine::UIButton>()->OnClick();
  }

  // Has to be declared before ui, which is initialised with it.
  testsupport::FrameDriver frames;
  testsupport::UiTemplates ui{frames};
};

TEST_F(RealNamePanelTemplateTest, TheBundlesPanelShowsItsViewsAndItsButtonsReachTheHandlers) {
  ASSERT_TRUE(CNIDCheckUI::ShowRegister(true));
  CNIDCheckUI* panel = CNIDCheckUI::Instance();
  ASSERT_NE(panel, nullptr);
  // The views are the template's own, nested where the layout puts them.
  EXPECT_EQ(panel->_startButton, View("_startTip/_startButton"));
  EXPECT_EQ(panel->_cancleButton, View("_startTip/_cancleButton"));
  EXPECT_EQ(panel->_nameTip, View("_inputBox/_nameTip"));
  EXPECT_EQ(panel->_cnidTip, View("_inputBox/_cnidTip"));
  EXPECT_TRUE(panel->_startTip->activeSelf());
  EXPECT_FALSE(panel->_inputBox->activeSelf());
  EXPECT_TRUE(panel->_cancleButton->activeSelf());
  // The same 150 offset as with the hand-made panel, since ShowRegister(true) shows the cancel
  // button beside it.
  EXPECT_EQ(panel->_startButton->transform()->localPosition().x, 150.0f);

  Click("_startTip/_startButton");
  EXPECT_TRUE(panel->_inputBox->activeSelf());
  EXPECT_FALSE(panel->_startTip->activeSelf());
  // The input and its label both begin with the placeholder text, which counts as no entry when
  // confirmed.
  EXPECT_EQ(panel->nameInput, CNIDCheckUI::_NAME_START);
  EXPECT_EQ(View("_inputBox/_name")->GetComponent<engine::UILabel>()->text, CNIDCheckUI::_NAME_START);
  EXPECT_EQ(View("_inputBox/_cnid")->GetComponent<engine::UILabel>()->text, CNIDCheckUI::_CNID_START);
  // Confirming the untouched inputs shows both tips.
  Click("_inputBox/_confirmInput");
  EXPECT_TRUE(panel->_nameTip->activeSelf());
  EXPECT_TRUE(panel->_cnidTip->activeSelf());

  // Leads from the input page back to the start page, where the cancel button is.
  ASSERT_TRUE(CNIDCheckUI::ShowRegister(true));
  Click("_startTip/_cancleButton");
  EXPECT_FALSE(CNIDCheckUI::Shown());
  // The same panel object serves each notice, which is why the pointer taken at the start is still
  // used here.
  ASSERT_TRUE(CNIDCheckUI::ShowUnderAgePay());
  EXPECT_TRUE(panel->_underagePay->activeSelf());
  Click("_underagePay/CloseButton");
  EXPECT_FALSE(CNIDCheckUI::Shown());
  ASSERT_TRUE(CNIDCheckUI::ShowUnderAge());
  // Quitting only raises a request flag in this set-up, so the test can read it and run to its
  // end.
  Click("_underageTip/QuitButton");
  EXPECT_TRUE(engine::Application::quitRequested());
}

}  // namespace
