#pragma once
// The failure panel, shown by the boot watchdog when the login scene has not arrived in time. It
// belongs to the boot scene. Its buttons: clear the cache (at once, then the hard restart),
// contact support, and reinstall (the application ends and the channel's reinstall address opens).
#include <string>

#include "platform/scene/mono_behaviour.h"
#include "platform/ui/ui_label.h"

class GameFailedMessageBox : public engine::MonoBehaviour {
 public:
  // Set in the template: three button texts and the title.
  engine::Ref<engine::UILabel> label_1;
  engine::Ref<engine::UILabel> label_2;
  engine::Ref<engine::UILabel> label_3;
  engine::Ref<engine::UILabel> label_tile;

  void OnClearCacheClick();
  void OnContactClick();
  void OnReInstallClick();

  // The address the reinstall button opens for the build's channel.
  static std::string ReinstallAddress();

 protected:
  void Start() override;
};
