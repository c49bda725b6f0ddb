/*
 * Drives one dialog's life: an optional countdown on its timer label, the mask click, the support
 * contact and the closing. StartTimer has to be called before Start runs, because Start alone
 * decides whether the Countdown coroutine exists; after that timeLeft is the state Countdown and
 * Close share. InitAIHelp likewise comes before OpenAIHelp, which measures its wait from the time
 * recorded there.
 */
#include "presentation/message_box.h"

#include <cstdio>

#include "core/base_define.h"
#include "core/runtime_data.h"
#include "network/aihelp_service.h"
#include "platform/core/time.h"
#include "platform/scene/type_registry.h"
#include "presentation/ui_common.h"

void MessageBox::Close() {
  // Makes Countdown finish if it resumes once more before the object is gone.
  timeLeft = 0;
  UICommon::RemoveMessageBox(this);
  engine::Object::Destroy(gameObject());
}

void MessageBox::OnMaskClick() {
  if (outSideClosed) Close();
}

void MessageBox::InitAIHelp() {
  aiHelpInitTime = engine::Time::realtimeSinceStartup();
  AIhelpService::Instance().Initialize(RuntimeData::AIHelperAppKey(), RuntimeData::AIHelperDomain(),
                                       RuntimeData::AIHelperAppID());
}

void MessageBox::OpenAIHelp() {
  if (engine::Time::realtimeSinceStartup() - aiHelpInitTime > kContactDelaySeconds)
    AIhelpService::Instance().ShowFAQs("", std::to_string(BaseDefine::UserId), "", "", false, false);
  else UICommon::ShowToast(UICommon::Localized("hearted_loading"));
}

std::string MessageBox::FormatDuration(int seconds) {
  if (seconds < 0) seconds = 0;
  // 93784 seconds gives 1 day, 2 h, 3 min and 4 s, shown as "1.02:03:04"; 86399 has no full day
  // and shows "23:59:59".
  const int days = seconds / 86400, h = seconds / 3600 % 24, m = seconds / 60 % 60, s = seconds % 60;
  char buf[48];
  if (days > 0) std::snprintf(buf, sizeof buf, "%d.%02d:%02d:%02d", days, h, m, s);
  else std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
  return buf;
}

void MessageBox::Start() {
  if (timeLeft > 0 && timerLabel) StartCoroutine(Countdown());
}

engine::Task MessageBox::Countdown() {
  if (timerLabel) timerLabel->gameObject()->SetActive(true);
  while (true) {
    if (timeLeft <= 0) {
      // Running out only hides the label; the box stays open. The label is tested again after each
      // wait because it may have gone meanwhile.
      if (timerLabel) timerLabel->gameObject()->SetActive(false);
      co_return;
    }
    const int s = timeLeft;
    // Lowered before the wait, while the label shows the old value: from 3 it shows 00:00:03,
    // 00:00:02 and 00:00:01, then hides a second later.
    timeLeft = s - 1;
    if (timerLabel) timerLabel->text = FormatDuration(s);
    co_await engine::WaitForSeconds(1);
  }
}

ENGINE_REGISTER_TYPE(MessageBox, "MessageBox", engine::MonoBehaviour,
                     .Field("titleLabel", &MessageBox::titleLabel)
                         .Field("timerLabel", &MessageBox::timerLabel)
                         .Field("button1", &MessageBox::button1)
                         .Field("button2", &MessageBox::button2)
                         .Field("uiCamera", &MessageBox::uiCamera)
                         .Field("outSideClosed", &MessageBox::outSideClosed)
                         .Field("officalButton", &MessageBox::officalButton)
                         .Method("OnMaskClick", &MessageBox::OnMaskClick)
                         .Method("Close", &MessageBox::Close))
