/*
 * Raises the quit question on the message box stack and answers it both ways. The second button
 * closes the box without quitting, and the first requests the quit. That request is static state
 * of Application, so the fixture resets it after each test.
 */
#include <gtest/gtest.h>

#include "core/utils.h"
#include "platform/core/application.h"
#include "presentation/message_box.h"
#include "presentation/ui_common.h"
#include "support/frame_driver.h"
#include "support/ui_templates.h"

namespace {

struct QuitQuestionTest : ::testing::Test {
  testsupport::FrameDriver driver;
  testsupport::UiTemplates ui{driver};
  void TearDown() override { engine::Application::Reset(); }
  MessageBox* Ask() {
    TorvikHot::Utils::AskQuitGame();
    return UICommon::messageBoxStack().empty() ? nullptr : UICommon::messageBoxStack().back().get();
  }
};

TEST_F(QuitQuestionTest, NoClosesTheQuestionAndYesQuits) {
  engine::Ref<MessageBox> first = Ask();
  ASSERT_TRUE(first);
  ASSERT_TRUE(first->button2->gameObject()->activeSelf());
  first->button2->OnClick();
  driver.Step();
  // The step lets the close finish, after which the Ref reads false.
  EXPECT_FALSE(first);
  EXPECT_FALSE(engine::Application::quitRequested());

  MessageBox* second = Ask();
  ASSERT_NE(second, nullptr);
  second->button1->OnClick();
  EXPECT_TRUE(engine::Application::quitRequested());
  EXPECT_EQ(ui.printed.size(), 2u);
}

}  // namespace
