#pragma once
// The rescue panel, shown by the boot when an earlier run left a local catalogue. It stays up
// across the scene change to the login scene until the required part of the opening update ends
// (Destroy). Its buttons: clear the cache (after a confirmation box, then the hard restart) and
// contact support. Texts come from the built-in text tables.
#include "platform/scene/mono_behaviour.h"
#include "platform/ui/ui_label.h"

class MessageBox;

class GameButtonPanel : public engine::MonoBehaviour {
 public:
  static constexpr const char* kName = "GameButtonPanel";

  // Set in the template.
  engine::Ref<engine::UILabel> clearLabel;
  engine::Ref<engine::UILabel> contactLabel;

  // The live panel; none when there is none.
  static GameButtonPanel* Instance() { return instance_.get(); }

  // Shows the confirmation box: "yes" deletes "manifest_" and restarts, "no" closes the box.
  void OnClearResourceClick();
  // Opens the customer-support conversation.
  void ClickAIHelp();
  // Removes the open confirmation box, then the panel.
  void Destroy();

  MessageBox* messgeBox() const { return messgeBox_.get(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Ref<MessageBox> messgeBox_;
  static inline engine::Ref<GameButtonPanel> instance_;
};
