#pragma once
// Dialogs and toasts of the native start-up and download code. Dialogs stack: the one at index i
// sits at world z = 200 i with its camera at depth 100 + i; closing one closes those above it.
//
//   UICommon::ShowMessageBox(text, ok, MessageBoxCallback::FromFunction([](MessageBox* b) {
//                              b->Close();
//                              Retry();
//                            }), std::nullopt, nullptr, 0, false);
//   UICommon::ShowToast(text);
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/object.h"
#include "presentation/message_box.h"
#include "presentation/toast_ui.h"

namespace engine {
class Transform;
class GameObject;
class UIGrid;
}  // namespace engine

class UICommon {
 public:
  static inline const engine::Vector3 LeftButtonPosition{-180, -121, 0};
  static inline const engine::Vector3 RightButtonPosition{180, -121, 0};
  static inline const engine::Vector3 CenterButtonPosition{0, -121, 0};
  static constexpr int MessageBoxStartZ = 0;
  static constexpr int MessageBoxMargin = 200;
  static constexpr int MessageBoxStartDepth = 100;

  static inline const char* const kMessageBoxTemplate = "MessageBox.prefab";
  static inline const char* const kToastTemplate = "ToastUI.prefab";

  // Builds a dialog from the bundle asset "MessageBox.prefab", stacks it and returns it. No second button
  // without `button2Text` (an empty text still makes one); a countdown when `timeDuration` > 0; a
  // contact-support button when `showContactOfficial`. Null (logged) when the template is missing.
  static MessageBox* ShowMessageBox(const std::string& title, const std::string& button1Text,
                                    MessageBoxCallback callBack1, std::optional<std::string> button2Text,
                                    MessageBoxCallback callBack2, int timeDuration, bool showContactOfficial);
  static ToastUI* ShowToast(const std::string& message);
  // Called by the start-up failure panel; does nothing.
  static void ShowContactOffical() {}
  // Unstacks the dialog and destroys every dialog above it; the dialog itself stays.
  static void RemoveMessageBox(MessageBox* messageBox);
  static void AddToParent(engine::Transform* transform, engine::Transform* parent);
  // Destroys the object of every child in the grid's child list, then detaches all children.
  static void RemoveGridChildren(engine::UIGrid* grid);

  static const std::vector<engine::Ref<MessageBox>>& messageBoxStack() { return stack(); }
  static int currentMessageBoxZ() { return currentZ(); }
  static int currentMessageBoxCameraDepth() { return currentDepth(); }
  // The localized text of a key (the localization tables' text).
  static std::string Localized(const std::string& key);
  // Empties the stack and resets the counters (tests; the stack otherwise lives for the run).
  static void ResetForTests();

 private:
  // Fills and stacks a dialog made from the template; prints it.
  static MessageBox* SetUpMessageBox(MessageBox* box, const std::string& title,
                                     const std::string& button1Text, MessageBoxCallback callBack1,
                                     std::optional<std::string> button2Text, MessageBoxCallback callBack2,
                                     int timeDuration, bool showContactOfficial);
  static ToastUI* SetUpToast(ToastUI* toast, const std::string& message);
  static void AddMessageBox(MessageBox* messageBox);
  static void Recount();
  static std::vector<engine::Ref<MessageBox>>& stack();
  static int& currentZ();
  static int& currentDepth();
};
