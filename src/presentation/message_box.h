#pragma once
// The modal dialog component on the root of "MessageBox.prefab". UICommon builds and stacks it;
// Close takes it (and every dialog opened above it) away.
#include <string>

#include "platform/scene/mono_behaviour.h"
#include "platform/ui/ui_camera.h"
#include "platform/ui/ui_label.h"
#include "presentation/message_box_button.h"

class MessageBox : public engine::MonoBehaviour {
 public:
  // Contact presses within this many real seconds of InitAIHelp show a wait notice instead.
  static constexpr double kContactDelaySeconds = 8.0;

  engine::Ref<engine::UILabel> titleLabel;
  engine::Ref<engine::UILabel> timerLabel;  // may be absent
  engine::Ref<MessageBoxButton> button1;
  engine::Ref<MessageBoxButton> button2;
  engine::Ref<engine::UICamera> uiCamera;  // set in the template; not read
  bool outSideClosed = false;
  engine::Ref<MessageBoxButton> officalButton;
  double aiHelpInitTime = 0;  // real seconds since start
  int timeLeft = 0;

  // Ends the countdown, unstacks this dialog with the ones above it and destroys it (end of frame).
  void Close();
  // The mask's click: closes only when the template allows it.
  void OnMaskClick();
  // Takes effect only before the dialog's first frame.
  void StartTimer(int seconds) { timeLeft = seconds; }
  void InitAIHelp();
  // The contact button: the support FAQ once 8 s have passed since InitAIHelp, else a toast.
  void OpenAIHelp();

  // A countdown as the label shows it: hh:mm:ss, from one day on "d.hh:mm:ss".
  static std::string FormatDuration(int seconds);

 protected:
  void Start() override;

 private:
  engine::Task Countdown();
};
