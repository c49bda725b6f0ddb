/*
 * Keeps a small rescue panel alive across scene changes and ties a confirmation box to its
 * lifetime. Awake publishes the panel through instance_; the click methods open the box or the
 * support conversation. Destroy and OnDestroy both remove the box and withdraw the instance, so
 * either way out leaves nothing behind.
 */
#include "boot/game_button_panel.h"

#include "boot/hard_restart.h"
#include "boot/support_conversation.h"
#include "core/localization_manager.h"
#include "core/runtime_data.h"
#include "network/aihelp_service.h"
#include "platform/scene/game_object.h"
#include "platform/scene/type_registry.h"
#include "presentation/message_box.h"
#include "presentation/ui_common.h"

namespace {
std::string Text(const char* key) { return LocalizationManager::GetStringFromResource(key); }
}  // namespace

void GameButtonPanel::Awake() {
  instance_ = this;
  // The fixed name lets other code find the panel by name.
  gameObject()->set_name(kName);
  engine::DontDestroyOnLoad(gameObject());
  if (clearLabel) clearLabel->text = Text("ClearCache");
  if (contactLabel) contactLabel->text = Text("ContactOfficial");
  // Support is set up here because the contact button can be pressed before GameStart makes the
  // same call.
  AIhelpService::Instance().Initialize(RuntimeData::AIHelperAppKey(), RuntimeData::AIHelperDomain(),
                                       RuntimeData::AIHelperAppID());
}

// However the panel goes (Destroy, or found and destroyed by name when the update ends), an
// open confirmation box goes with it.
void GameButtonPanel::OnDestroy() {
  if (MessageBox* box = messgeBox_.get()) engine::Object::Destroy(box->gameObject());
  messgeBox_ = nullptr;
  // Only the published panel clears the pointer; a newer one that took over in Awake stays
  // reachable.
  if (instance_.get() == this) instance_ = nullptr;
}

void GameButtonPanel::OnClearResourceClick() {
  auto yes = MessageBoxCallback::FromFunction([](MessageBox*) { HardRestart::ClearCacheAndRestart(); });
  // The callback may be given no box, hence the null test.
  auto no = MessageBoxCallback::FromFunction([](MessageBox* box) {
    if (box != nullptr) box->Close();
  });
  messgeBox_ = UICommon::ShowMessageBox(Text("ClearCache_1") + "\n" + Text("ClearCache_2"), Text("yes"), yes,
                                        Text("no"), no, 0, false);
}

void GameButtonPanel::ClickAIHelp() { OpenSupportConversation(); }

void GameButtonPanel::Destroy() {
  if (MessageBox* box = messgeBox_.get()) engine::Object::Destroy(box->gameObject());
  // Emptied so that OnDestroy finds no box to destroy a second time.
  messgeBox_ = nullptr;
  engine::Object::Destroy(gameObject());
  // Instance() gives none once this returns, whenever the engine gets round to OnDestroy.
  if (instance_.get() == this) instance_ = nullptr;
}

ENGINE_REGISTER_TYPE(GameButtonPanel, "GameButtonPanel", engine::MonoBehaviour,
                     .Field("clearLabel", &GameButtonPanel::clearLabel)
                         .Field("contactLabel", &GameButtonPanel::contactLabel)
                         .Method("OnClearResourceClick", &GameButtonPanel::OnClearResourceClick)
                         .Method("ClickAIHelp", &GameButtonPanel::ClickAIHelp)
                         .Method("Destroy", &GameButtonPanel::Destroy))
