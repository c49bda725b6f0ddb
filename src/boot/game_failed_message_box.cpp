/*
 * Fills the failure panel's texts, reports that it was shown, and offers three ways out: clear the
 * cache and restart, contact support, or quit and open a download address. The reinstall path
 * picks its address from the build's runtime data by channel.
 */
#include "boot/game_failed_message_box.h"

#include "boot/hard_restart.h"
#include "boot/support_conversation.h"
#include "core/localization_manager.h"
#include "core/logger.h"
#include "core/runtime_data.h"
#include "network/tracker.h"
#include "platform/core/application.h"
#include "platform/scene/type_registry.h"

namespace {

// An unset label is skipped, so a template lacking one still gets its other texts.
void SetText(const engine::Ref<engine::UILabel>& label, const char* key) {
  if (label) label->text = LocalizationManager::GetStringFromResource(key);
}

}  // namespace

void GameFailedMessageBox::Start() {
  SetText(label_1, "ClearCache");
  SetText(label_2, "ContactOfficial");
  SetText(label_3, "ReInstall");
  SetText(label_tile, "ClientError");
  Tracker::PostAppsFlyerData("GameFailed", "GameFailed");
}

void GameFailedMessageBox::OnClearCacheClick() { HardRestart::ClearCacheAndRestart(); }

// The rescue panel's contact button opens the support conversation; this one does the same
// rather than nothing, so that a player stuck before the login scene can still reach support.
void GameFailedMessageBox::OnContactClick() { OpenSupportConversation(); }

// The steps after Quit rely on that call returning. Without an address the game still ends, and
// only a warning naming the channel is left.
void GameFailedMessageBox::OnReInstallClick() {
  engine::Application::Quit();
  const std::string address = ReinstallAddress();
  if (address.empty()) {
    Logger::LogWarning("No reinstall address for the channel " + RuntimeData::Channel());
    return;
  }
  engine::Application::OpenURL(address);
}

std::string GameFailedMessageBox::ReinstallAddress() {
  const RuntimeData& build = RuntimeData::Instance();
  // A channel listed in the table wins even if its address is empty; _inviteUrl serves only
  // channels that are not listed.
  if (auto found = build._reinstallUrls.find(build._channel); found != build._reinstallUrls.end())
    return found->second;
  return build._inviteUrl;
}

ENGINE_REGISTER_TYPE(GameFailedMessageBox, "GameFailedMessageBox", engine::MonoBehaviour,
                     .Field("label_1", &GameFailedMessageBox::label_1)
                         .Field("label_2", &GameFailedMessageBox::label_2)
                         .Field("label_3", &GameFailedMessageBox::label_3)
                         .Field("label_tile", &GameFailedMessageBox::label_tile)
                         .Method("OnClearCacheClick", &GameFailedMessageBox::OnClearCacheClick)
                         .Method("OnContactClick", &GameFailedMessageBox::OnContactClick)
                         .Method("OnReInstallClick", &GameFailedMessageBox::OnReInstallClick))
