/*
 * Follows toasts through appearance, hold, shrinking and destruction on hand-stepped frames. The
 * tests call ShowToast and keep its Ref, which turns false once the toast object is gone, so the
 * end of a toast can be checked without touching a dead pointer. The waiting times are built from
 * a 0.2 s appearance, a 1.5 s hold and a 0.2 s shrink.
 */
#include <gtest/gtest.h>

#include "assets/bundle_manager.h"
#include "platform/core/time.h"
#include "platform/scene/transform.h"
#include "presentation/ui_common.h"
#include "support/frame_driver.h"
#include "support/ui_templates.h"

namespace {

using engine::Ref;

struct ToastTest : ::testing::Test {
  testsupport::FrameDriver driver;
  testsupport::UiTemplates ui{driver};
};

TEST_F(ToastTest, AppearsHoldsShrinksAndIsDestroyed) {
  Ref<ToastUI> toast = UICommon::ShowToast("Saved");
  ASSERT_TRUE(toast);
  EXPECT_EQ(toast->label->text, "Saved");
  EXPECT_EQ(ui.printed, std::vector<std::string>{"[toast] Saved"});
  EXPECT_TRUE(UICommon::messageBoxStack().empty());  // toasts are not stacked

  driver.StepSeconds(0.3, 0.05);  // the template's 0.2 s appearance, then TweenReverse
  ASSERT_TRUE(toast);
  EXPECT_FLOAT_EQ(toast->transform()->localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(toast->tweenScale->delay, ToastUI::kHoldSeconds);
  // The tween already points backwards here, while its delay still keeps the scale at 1.
  EXPECT_EQ(toast->tweenScale->direction(), -1);

  driver.StepSeconds(1.3, 0.05);  // still holding
  ASSERT_TRUE(toast);
  EXPECT_FLOAT_EQ(toast->transform()->localScale().x, 1.0f);

  // 1.85 s have now passed and the shrink runs from about 1.7 to 1.9 s, so the scale is caught
  // between its two ends.
  driver.StepSeconds(0.25, 0.05);  // the hold is over: shrinking
  ASSERT_TRUE(toast);
  const float shrinking = toast->transform()->localScale().x;
  EXPECT_LT(shrinking, 1.0f);
  EXPECT_GT(shrinking, 0.01f);

  driver.StepSeconds(0.3, 0.05);
  EXPECT_FALSE(toast);
}

TEST_F(ToastTest, SeveralToastsLiveSideBySide) {
  Ref<ToastUI> a = UICommon::ShowToast("one");
  driver.StepSeconds(0.5, 0.05);
  Ref<ToastUI> b = UICommon::ShowToast("two");
  ASSERT_TRUE(a && b);
  driver.StepSeconds(1.6, 0.05);  // a is gone (0.2 + 1.5 + 0.2 s), b still holds
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
  // b is now 2.1 s old, past its 1.9 s life.
  driver.StepSeconds(0.5, 0.05);
  EXPECT_FALSE(b);
}

TEST_F(ToastTest, MissingTemplateMakesNoToast) {
  BundleManager::Instance().ResetForTests();  // no catalogue: the template is nowhere
  EXPECT_EQ(UICommon::ShowToast("x"), nullptr);
  EXPECT_TRUE(ui.printed.empty());
}

}  // namespace
