/*
 * Drives message boxes from creation to click: UICommon builds a dialog from a template, gives it
 * the next z and camera depth, and puts it on a shared stack, while clicks enter through the UI
 * camera at screen points. The stack and the next free slot are static, so the tests read them to
 * see what closing a dialog gave back. References to closed dialogs are checked after a frame
 * step, when the destruction has gone through. The last two tests cover the grid and placement
 * helpers.
 */
#include <gtest/gtest.h>

#include "assets/bundle_manager.h"
#include "core/base_define.h"
#include "platform/core/application.h"
#include "platform/core/time.h"
#include "platform/scene/transform.h"
#include "platform/services/services.h"
#include "platform/ui/ui_camera.h"
#include "platform/ui/ui_grid.h"
#include "presentation/ui_common.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/ui_templates.h"

namespace {

using engine::Ref;
using engine::Vector2;
using engine::Vector3;
using engine::services::Services;

struct MessageBoxTest : ::testing::Test {
  testsupport::FrameDriver driver;
  // Built from the driver, so it must stay declared after it: members are constructed in the order
  // of declaration.
  testsupport::UiTemplates ui{driver};

  // By default this gives one button, no countdown, no callback and no contact button, so a test
  // names only what it is about.
  MessageBox* Show(const std::string& title, std::optional<std::string> button2 = std::nullopt,
                   int seconds = 0, std::function<void(MessageBox*)> cb1 = nullptr, bool contact = false) {
    return UICommon::ShowMessageBox(title, "OK", MessageBoxCallback::FromFunction(std::move(cb1)),
                                    std::move(button2), nullptr, seconds, contact);
  }
  static float Z(MessageBox* b) { return b->transform()->position().z; }
  static float CameraDepth(MessageBox* b) { return b->GetComponentInChildren<engine::UICamera>()->depth; }
  // The screen point over a local position of a dialog (its camera sits at the dialog's origin).
  static Vector2 Screen(Vector3 local) {
    return {engine::Screen::width() / 2.0f + local.x, engine::Screen::height() / 2.0f + local.y};
  }
};

// The first dialog gets z 0 and camera depth 100, and each further one adds 200 and 1. After
// three, the next free slot is therefore z 600 and depth 103.
TEST_F(MessageBoxTest, EachDialogTakesTheNextZAndCameraDepthSlot) {
  Ref<MessageBox> a = Show("a"), b = Show("b"), c = Show("c");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(Z(a.get()), 0);
  EXPECT_EQ(Z(b.get()), 200);
  EXPECT_EQ(Z(c.get()), 400);
  EXPECT_EQ(CameraDepth(a.get()), 100);
  EXPECT_EQ(CameraDepth(b.get()), 101);
  EXPECT_EQ(CameraDepth(c.get()), 102);
  EXPECT_EQ(UICommon::currentMessageBoxZ(), 600);
  EXPECT_EQ(UICommon::currentMessageBoxCameraDepth(), 103);
  EXPECT_EQ(ui.printed, (std::vector<std::string>{"[box] a | OK", "[box] b | OK", "[box] c | OK"}));
}

TEST_F(MessageBoxTest, CloseTakesTheDialogsAboveItAndFreesTheirSlots) {
  Ref<MessageBox> a = Show("a"), b = Show("b"), c = Show("c");
  // Closing b at z 200 also takes c, which lies above it at 400. The next dialog then gets b's old
  // slot, z 200 and depth 101, instead of continuing at 600.
  b->Close();
  driver.Step();
  EXPECT_TRUE(a);
  EXPECT_FALSE(b);
  EXPECT_FALSE(c);
  ASSERT_EQ(UICommon::messageBoxStack().size(), 1u);
  Ref<MessageBox> d = Show("d");
  EXPECT_EQ(Z(d.get()), 200);
  EXPECT_EQ(CameraDepth(d.get()), 101);

  d->Close();  // the top one of two
  driver.Step();
  EXPECT_TRUE(a);
  EXPECT_EQ(UICommon::currentMessageBoxZ(), 200);
  EXPECT_EQ(UICommon::currentMessageBoxCameraDepth(), 101);

  Ref<MessageBox> e = Show("e");
  a->Close();  // the bottom one closes everything
  driver.Step();
  EXPECT_FALSE(a);
  EXPECT_FALSE(e);
  EXPECT_TRUE(UICommon::messageBoxStack().empty());
  Ref<MessageBox> f = Show("f");
  EXPECT_EQ(Z(f.get()), 0);
  EXPECT_EQ(CameraDepth(f.get()), 100);
}

TEST_F(MessageBoxTest, ClosingADialogOutsideTheStackLeavesTheStack) {
  Ref<MessageBox> a = Show("a");
  // This frees a's slot without destroying a, so c starts again at z 0. When a closes later it is
  // no longer on the stack, and it must not take c down with it.
  UICommon::RemoveMessageBox(a.get());  // a is off the stack but alive
  Ref<MessageBox> c = Show("c");
  EXPECT_EQ(Z(c.get()), 0);
  a->Close();
  driver.Step();
  EXPECT_FALSE(a);
  EXPECT_TRUE(c);
  EXPECT_EQ(UICommon::messageBoxStack().size(), 1u);
  EXPECT_EQ(UICommon::currentMessageBoxZ(), 200);
}

TEST_F(MessageBoxTest, ClosingTwiceInOneFrameIsHarmless) {
  Ref<MessageBox> a = Show("a"), b = Show("b");
  b->Close();
  // After the first call b is already off the stack, so the second must not free another slot: the
  // next z stays at 200 and a remains. The click then shows that b no longer covers a's button.
  b->Close();
  driver.Step();
  EXPECT_FALSE(b);
  EXPECT_TRUE(a);
  EXPECT_EQ(UICommon::currentMessageBoxZ(), 200);
  EXPECT_EQ(engine::UICamera::Click(Screen(UICommon::CenterButtonPosition)), a->button1->gameObject());
}

TEST_F(MessageBoxTest, DialogDestroyedWithItsSceneIsSkippedWhenABoxBelowCloses) {
  Ref<MessageBox> a = Show("a"), b = Show("b");
  // Destroying the object directly goes round Close, so the stack keeps an entry for a dialog that
  // is gone. Closing a must skip that entry instead of using it, and still empty the stack.
  engine::Object::DestroyImmediate(b->gameObject());
  EXPECT_EQ(UICommon::currentMessageBoxZ(), 400);  // still counted
  a->Close();
  driver.Step();
  EXPECT_TRUE(UICommon::messageBoxStack().empty());
}

TEST_F(MessageBoxTest, OneOrTwoButtons) {
  MessageBox* one = Show("one");
  EXPECT_EQ(one->button1->transform()->localPosition(), UICommon::CenterButtonPosition);
  EXPECT_FALSE(one->button2->gameObject()->activeSelf());
  EXPECT_EQ(one->button1->label->text, "OK");

  // A second label that is present but empty still counts as a button, so the layout moves to left
  // and right. Only an absent label hides the second button and centres the first.
  MessageBox* two = Show("two", std::string());
  EXPECT_EQ(two->button1->transform()->localPosition(), UICommon::LeftButtonPosition);
  EXPECT_EQ(two->button2->transform()->localPosition(), UICommon::RightButtonPosition);
  EXPECT_TRUE(two->button2->gameObject()->activeSelf());
  EXPECT_EQ(two->button2->label->text, "");
  EXPECT_EQ(two->titleLabel->text, "two");
  EXPECT_EQ(ui.printed.back(), "[box] two | OK | ");
}

// The day count appears with a dot once there is a full day: 90061 is 86400 + 3600 + 60 + 1, which
// reads 1.01:01:01.
TEST_F(MessageBoxTest, DurationFormat) {
  const std::pair<int, const char*> cases[] = {
      {300, "00:05:00"}, {3661, "01:01:01"}, {59, "00:00:59"}, {86400, "1.00:00:00"}, {90061, "1.01:01:01"}};
  for (auto [seconds, text] : cases) EXPECT_EQ(MessageBox::FormatDuration(seconds), text) << seconds;
}

TEST_F(MessageBoxTest, CountdownTicksOncePerSecondThenHides) {
  Ref<MessageBox> box = Show("wait", std::nullopt, 3);
  EXPECT_EQ(ui.printed.back(), "[box] wait | OK | 00:00:03");
  std::vector<std::pair<double, std::string>> shown;
  std::string last;
  double hiddenAt = -1;
  // 24 steps of a quarter second cover 6 seconds, enough to see the 3 second countdown run out. A
  // text is noted only when it changes, so three entries mean three ticks.
  for (int i = 0; i < 24; ++i) {
    driver.Step(1, 0.25);
    auto* label = box->timerLabel.get();
    if (label->gameObject()->activeSelf() && label->text != last)
      shown.emplace_back(engine::Time::time(), last = label->text);
    // Keeps the first moment the label is found hidden after it has been shown; a label still
    // hidden before the countdown starts does not count.
    if (!shown.empty() && !label->gameObject()->activeSelf() && hiddenAt < 0) hiddenAt = engine::Time::time();
  }
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].second, "00:00:03");
  EXPECT_EQ(shown[1].second, "00:00:02");
  EXPECT_EQ(shown[2].second, "00:00:01");
  EXPECT_DOUBLE_EQ(shown[1].first - shown[0].first, 1.0);
  EXPECT_DOUBLE_EQ(shown[2].first - shown[1].first, 1.0);
  EXPECT_DOUBLE_EQ(hiddenAt - shown[2].first, 1.0);
  // Running out hides the timer label only: the dialog stays open and keeps its place on the
  // stack.
  EXPECT_TRUE(box);
  EXPECT_EQ(UICommon::messageBoxStack().size(), 1u);
}

TEST_F(MessageBoxTest, NoCountdownLeavesTheTimerAsTheTemplateHasIt) {
  // A negative duration is treated like none: timeLeft stays 0 and the label is neither shown nor
  // written, even after 2.5 seconds.
  Ref<MessageBox> box = Show("plain", std::nullopt, -5);
  driver.Step(10, 0.25);
  EXPECT_EQ(box->timeLeft, 0);
  EXPECT_FALSE(box->timerLabel->gameObject()->activeSelf());
  EXPECT_EQ(box->timerLabel->text, "");
}

TEST_F(MessageBoxTest, ClickThroughTheCameraReachesTheTopDialogsButton) {
  std::vector<std::string> calls;
  Ref<MessageBox> below =
      Show("below", std::nullopt, 0, [&](MessageBox* b) { calls.push_back("below:" + b->titleLabel->text); });
  Ref<MessageBox> top =
      Show("top", std::nullopt, 0, [&](MessageBox* b) { calls.push_back("top:" + b->titleLabel->text); });
  driver.Step();
  // Both dialogs have their button at this same screen point, and the one with the higher camera
  // depth gets the click.
  EXPECT_EQ(engine::UICamera::Click(Screen(UICommon::CenterButtonPosition)), top->button1->gameObject());
  EXPECT_EQ(calls, std::vector<std::string>{"top:top"});
  EXPECT_TRUE(top);  // a button never closes its dialog

  // The mask covers the dialog below; it closes the top one only when the template allows it.
  EXPECT_NE(engine::UICamera::Click({5, 5}), nullptr);
  driver.Step();
  EXPECT_TRUE(top);
  top->outSideClosed = true;
  engine::UICamera::Click({5, 5});
  driver.Step();
  EXPECT_FALSE(top);
  // With the top dialog gone, the same point now reaches the button of the one below.
  engine::UICamera::Click(Screen(UICommon::CenterButtonPosition));
  EXPECT_EQ(calls.back(), "below:below");
}

TEST_F(MessageBoxTest, CallbackThatClosesAndOpensReusesTheSlot) {
  Ref<MessageBox> next;
  Show("base");
  // The callback closes its own dialog and opens another within the same click. Close must
  // therefore free the slot at once and not wait for the destruction; otherwise the new dialog
  // would land at z 400 instead of 200.
  Show("first", std::nullopt, 0, [&](MessageBox* b) {
    b->Close();
    next = Show("second");
  });
  driver.Step();
  engine::UICamera::Click(Screen(UICommon::CenterButtonPosition));
  driver.Step();
  ASSERT_TRUE(next);
  EXPECT_EQ(Z(next.get()), 200);
  EXPECT_EQ(CameraDepth(next.get()), 101);
  EXPECT_EQ(UICommon::messageBoxStack().size(), 2u);
}

TEST_F(MessageBoxTest, ContactButtonWaitsEightSecondsOfRealTime) {
  BaseDefine::UserId = 4321;
  Ref<MessageBox> box = Show("help", std::nullopt, 0, nullptr, true);
  const Vector2 contact = Screen(box->officalButton->transform()->localPosition());
  ASSERT_TRUE(box->officalButton->gameObject()->activeSelf());
  EXPECT_EQ(box->officalButton->label->text, "Contact us");
  // The help service is started by showing a dialog with the contact button, before anything is
  // clicked.
  EXPECT_EQ(Services::Calls("AIHelp", "Init").size(), 1u);

  engine::Time::setTimeScale(0);  // game time stands still; the wait counts real time
  driver.StepSeconds(8.0, 0.25);
  // Pins the clock to the exact limit. The wait must be longer than 8 seconds, so a click at 8.0
  // still gets the toast, and one a quarter second later opens the help.
  ASSERT_DOUBLE_EQ(engine::Time::realtimeSinceStartup() - box->aiHelpInitTime, 8.0);
  EXPECT_EQ(engine::UICamera::Click(contact), box->officalButton->gameObject());
  EXPECT_EQ(ui.printed.back(), "[toast] Please wait");
  EXPECT_TRUE(Services::Calls("AIHelp", "ShowAllFAQSections").empty());

  driver.Step(1, 0.25);
  engine::UICamera::Click(contact);
  ASSERT_EQ(Services::Calls("AIHelp", "ShowAllFAQSections").size(), 1u);
  auto info = Services::Calls("AIHelp", "UpdateUserInfo");
  ASSERT_EQ(info.size(), 1u);
  EXPECT_EQ(info[0].args[0]["userId"], "4321");
  EXPECT_EQ(info[0].args[0]["userName"], "");
  EXPECT_EQ(info[0].args[0]["serverId"], "");

  Show("again", std::nullopt, 0, nullptr, true);  // the service starts once per run
  EXPECT_EQ(Services::Calls("AIHelp", "Init").size(), 1u);
  // The time scale and the user id are global, so both are put back for the tests that follow.
  engine::Time::setTimeScale(1);
  BaseDefine::UserId = 0;
}

TEST_F(MessageBoxTest, MissingTemplateMakesNoDialog) {
  BundleManager::Instance().ResetForTests();  // no catalogue: the template is nowhere
  testsupport::LogCapture log;
  EXPECT_EQ(Show("x"), nullptr);
  EXPECT_TRUE(UICommon::messageBoxStack().empty());
  // A failed creation must use up no slot, so the next z is still 0.
  EXPECT_EQ(UICommon::currentMessageBoxZ(), 0);
  EXPECT_TRUE(log.contains("MessageBox.prefab"));
  EXPECT_TRUE(ui.printed.empty());
}

}  // namespace

namespace {

TEST(UICommonHelpers, RemoveGridChildrenDestroysTheListedChildrenAndDetachesAll) {
  testsupport::FrameDriver driver;
  auto* grid = engine::GameObject::Create("Grid")->AddComponent<engine::UIGrid>();
  // With this set, the grid's list leaves out inactive children, which is why the hidden one is
  // detached but not destroyed.
  grid->hideInactive = true;
  Ref<engine::GameObject> a = engine::GameObject::Create("a"), b = engine::GameObject::Create("b"),
                          hidden = engine::GameObject::Create("hidden");
  for (auto* go : {a.get(), b.get(), hidden.get()}) go->transform()->SetParent(grid->transform());
  hidden->SetActive(false);
  UICommon::RemoveGridChildren(grid);
  // Detaching takes effect at once, while the listed children are checked for destruction only
  // after the frame step.
  EXPECT_EQ(grid->transform()->childCount(), 0);
  driver.Step();
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  ASSERT_TRUE(hidden);  // not in the grid's list: only detached
  EXPECT_EQ(hidden->transform()->parent(), nullptr);
}

TEST(UICommonHelpers, AddToParentResetsPlacement) {
  testsupport::FrameDriver driver;
  auto* parent = engine::GameObject::Create("p");
  parent->transform()->set_position({5, 5, 5});
  auto* child = engine::GameObject::Create("c");
  child->transform()->set_localPosition({1, 2, 3});
  child->transform()->set_localScale({3, 3, 3});
  UICommon::AddToParent(child->transform(), parent->transform());
  EXPECT_EQ(child->transform()->parent(), parent->transform());
  // The local placement is reset, not the world one. Keeping the child where it was in the world
  // would have given (-4, -3, -2) under a parent at (5, 5, 5).
  EXPECT_EQ(child->transform()->localPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(child->transform()->localScale(), Vector3(1, 1, 1));
}

}  // namespace
