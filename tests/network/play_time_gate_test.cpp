// The play-time gate and the registration panel, with the shipped setting (everyone adult) and
// with a threshold that restricts minors; the panel is a plain object with its named views.
#include <gtest/gtest.h>

#include "network/cn_id_manager.h"
#include "platform/core/application.h"
#include "platform/core/time.h"
#include "platform/prefs/player_prefs.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/singleton_reset.h"
#include "support/temp_dir.h"

namespace {

using engine::GameObject;
using engine::PlayerPrefs;

// Gives each test an empty data folder and a bare panel whose views are found by name. Tests set
// the age limit, the day and the stored values, then let time pass or call the gate and look at
// which views are active.
class PlayTimeGateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::setPersistentDataPath(dir.str());
    CNIDCheckUI::SetPanelFactory([this] {
      GameObject* panel = GameObject::Create("APSPanel");
      // The panel's code looks its views up by these exact names, spelling included.
      for (const char* name : {"_startTip", "_inputBox", "_underageTip", "_underagePay", "_nameTip",
                               "_cnidTip", "_cancleButton", "_startButton"})
        GameObject::Create(name)->transform()->SetParent(panel->transform());
      ++panelsMade;
      return panel;
    });
  }
  // Goes through the panel's instance, so it may be used only after the gate has made the panel.
  static GameObject* View(const char* name) {
    return CNIDCheckUI::Instance()->gameObject()->transform()->Find(name)->gameObject();
  }
  static bool On(const char* name) { return View(name)->activeSelf(); }

  // Members are destroyed in reverse order, so the folder outlives everything declared below it.
  testsupport::TempDir dir;
  testsupport::SingletonReset fresh;
  testsupport::FrameDriver frames;
  testsupport::LogCapture log;
  int panelsMade = 0;
};

// MAX_CHILD_AGE is left alone here, and even a stored age of -100 passes: no counter object, no
// panel.
TEST_F(PlayTimeGateTest, WithTheShippedSettingEveryoneIsAdultAndNothingIsMade) {
  PlayerPrefs::SetInt("CNOFFICIAL_CNIDAGE", -100);
  CNIDManager::Init();
  EXPECT_TRUE(CNIDManager::CanPurchase());
  EXPECT_FALSE(CNIDManager::CounterNotDestroyed());
  EXPECT_EQ(GameObject::Find("CNIDManager"), nullptr);
  EXPECT_EQ(panelsMade, 0);
}

TEST_F(PlayTimeGateTest, AChildPastTodaysTimeSeesTheNoticeAndCannotPay) {
  // 12 is within the limit of 17, so the player counts as a child. The stored start day equals
  // today, which keeps the 3600 of play time from being reset.
  CNIDCommon::MAX_CHILD_AGE = 17;
  CNIDCommon::today = [] { return 5; };
  PlayerPrefs::SetInt("CNOFFICIAL_CNIDAGE", 12);
  PlayerPrefs::SetInt("CNOFFICIAL_STARTDAY", 5);
  PlayerPrefs::SetFloat("CNOFFICIAL_PLAYTIME", 3600);
  CNIDManager::Init();
  ASSERT_TRUE(CNIDManager::CounterNotDestroyed());
  EXPECT_FALSE(CNIDCheckUI::Shown());  // made hidden
  // The notice comes from the running counter as time passes, not from Init.
  frames.StepSeconds(1.2);
  ASSERT_TRUE(CNIDCheckUI::Shown());
  EXPECT_TRUE(On("_underageTip"));
  EXPECT_FALSE(On("_startTip"));
  EXPECT_FALSE(CNIDManager::CanPurchase());
  EXPECT_TRUE(On("_underageTip"));  // the notice stays
  frames.StepSeconds(2);
  // Further checks reuse the one panel instead of making another.
  EXPECT_EQ(panelsMade, 1);
}

TEST_F(PlayTimeGateTest, AnUnverifiedPlayerIsAskedToRegisterWithCancelOnlyWhenPaying) {
  CNIDCommon::MAX_CHILD_AGE = 17;
  CNIDManager::Init();
  // The refused purchase itself opens the registration, here with a way to cancel.
  EXPECT_FALSE(CNIDManager::CanPurchase());
  ASSERT_TRUE(CNIDCheckUI::Shown());
  EXPECT_TRUE(On("_startTip"));
  EXPECT_TRUE(On("_cancleButton"));
  // The start button moves to 150 to make room for the cancel button and sits at 0 when it is
  // alone.
  EXPECT_EQ(View("_startButton")->transform()->localPosition().x, 150.0f);
  CNIDCheckUI::Instance()->OnCancleButtonClick();
  EXPECT_FALSE(CNIDCheckUI::Shown());
  // With the play time used up, the panel returns without a cancel button, so registering can no
  // longer be put off.
  PlayerPrefs::SetFloat("CNOFFICIAL_PLAYTIME", 4000);
  frames.StepSeconds(1.2);
  ASSERT_TRUE(CNIDCheckUI::Shown());
  EXPECT_FALSE(On("_cancleButton"));
  EXPECT_EQ(View("_startButton")->transform()->localPosition().x, 0.0f);
}

TEST_F(PlayTimeGateTest, RegisteringAnAdultRemovesTheGate) {
  CNIDCommon::MAX_CHILD_AGE = 17;
  CNIDManager::Init();
  // Called for its effect: it brings up the registration page that the next steps work on.
  CNIDManager::CanPurchase();
  CNIDCheckUI* panel = CNIDCheckUI::Instance();
  panel->OnStartButtonClick();
  EXPECT_TRUE(On("_inputBox"));
  EXPECT_FALSE(panel->confirmEnabled);
  panel->OnNameValueChange("A");
  EXPECT_TRUE(On("_nameTip"));
  panel->OnNameValueChange("\u674e\u56db");
  // The first 17 digits give a weighted sum of 190, and 190 mod 11 = 3 calls for the check digit
  // 9, not 8.
  panel->OnCNIDValueChange("110105199003071238");  // wrong check character
  EXPECT_TRUE(On("_cnidTip"));
  EXPECT_FALSE(panel->confirmEnabled);
  // Here the sum is 178, and 178 mod 11 = 2 calls for X; the lower-case letter is accepted.
  panel->OnCNIDValueChange("11010519900307005x");
  EXPECT_FALSE(On("_nameTip"));
  EXPECT_FALSE(On("_cnidTip"));
  ASSERT_TRUE(panel->confirmEnabled);
  panel->OnConfirmButtonClick();
  EXPECT_GT(PlayerPrefs::GetInt("CNOFFICIAL_CNIDAGE", -100), 17);
  EXPECT_FALSE(CNIDManager::CounterNotDestroyed());
  EXPECT_FALSE(log.contains("11010519900307005"));  // the number never reaches the log
  const int age = CNIDCommon::CHECKED_AGE();
  // Setting the age already stored is only logged.
  CNIDManager::UpdateCNIDAge(age);
  EXPECT_TRUE(
      log.contains("Try set CNID age to " + std::to_string(age) + " which is exactly the current value"));
  EXPECT_TRUE(CNIDManager::CanPurchase());
}

TEST_F(PlayTimeGateTest, TheSameDayOfTheNextMonthKeepsTheStoredPlayTime) {
  CNIDCommon::MAX_CHILD_AGE = 17;
  CNIDCommon::today = [] { return 5; };
  CNIDCommon::UpdateStartDay();
  PlayerPrefs::SetFloat("CNOFFICIAL_PLAYTIME", 1200);
  CNIDCommon::UpdateStartDay();  // the 5th of the next month: only the day is compared
  EXPECT_EQ(PlayerPrefs::GetFloat("CNOFFICIAL_PLAYTIME", 0), 1200.0f);
  // A different day number resets the time. The default of -1 proves that 0 was really written and
  // the key is not just missing.
  CNIDCommon::today = [] { return 6; };
  CNIDCommon::UpdateStartDay();
  EXPECT_EQ(PlayerPrefs::GetFloat("CNOFFICIAL_PLAYTIME", -1), 0.0f);
}

}  // namespace
