// The quit question, asked when the player refuses or gives up a download.
#include "core/localization_manager.h"
#include "core/logger.h"
#include "core/lua_utility.h"
#include "core/utils.h"
#include "presentation/message_box.h"
#include "presentation/ui_common.h"

namespace TorvikHot {
namespace {

// Made once and shared by every later question.
const MessageBoxCallback& YesCallback() {
  static const MessageBoxCallback callback =
      MessageBoxCallback::FromFunction([](MessageBox*) { Lua::QuitGame(); });
  return callback;
}

const MessageBoxCallback& NoCallback() {
  static const MessageBoxCallback callback = MessageBoxCallback::FromFunction([](MessageBox* box) {
    if (box) box->Close();
  });
  return callback;
}

}  // namespace

void Utils::AskQuitGame() {
  UICommon::ShowMessageBox(LocalizationManager::GetString("ask_leave_game"),
                           LocalizationManager::GetString("yes"), YesCallback(),
                           LocalizationManager::GetString("no"), NoCallback(), 0, false);
}

}  // namespace TorvikHot
