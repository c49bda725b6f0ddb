/*
 * Keeps one process-wide table of functions through which the sign-on step reaches the user
 * interface, assets, sounds and services. Defaults fills the table with calls to the real parts,
 * and links() creates it on first use. The GameStartCalls functions look up their entry at each
 * call, so a link replaced through Current() takes effect from the next call on. Each of them
 * copes with an empty link, by a logged warning, a fallback value or silence.
 */
#include "boot/game_start_links.h"

#include "assets/my_downloading_ui.h"
#include "assets/res_manager.h"
#include "boot/bundle_template.h"
#include "core/localization_manager.h"
#include "core/logger.h"
#include "network/device_services.h"
#include "network/payment_manager.h"
#include "network/social_network_connector.h"
#include "platform/scene/game_object.h"
#include "presentation/sound_manager.h"
#include "presentation/ui_common.h"

namespace {

// An empty action stays a null callback. Otherwise the closer holds the bare pointer of the
// pressed box, so it must be called only while that box still exists.
MessageBoxCallback ToBoxCallback(SignOnBox::Action action) {
  if (!action) return nullptr;
  return MessageBoxCallback::FromFunction([action = std::move(action)](MessageBox* box) {
    action([box] {
      if (box != nullptr) box->Close();
    });
  });
}

GameStartLinks Defaults() {
  GameStartLinks l;
  // Each callback is moved out of its own member and the other arguments read different members,
  // so the unspecified order in which arguments are evaluated does no harm.
  l.showMessageBox = [](SignOnBox box) {
    UICommon::ShowMessageBox(box.title, box.button1, ToBoxCallback(std::move(box.onButton1)), box.button2,
                             ToBoxCallback(std::move(box.onButton2)), box.countdownSeconds,
                             box.contactButton);
  };
  l.getString = [](const std::string& key) { return LocalizationManager::GetString(key); };
  l.resManagerExists = [] { return ResManager::Instance() != nullptr; };
  l.downloadBundles = [] {
    // The instance is fetched at each call, not when the table is built, so the front door may
    // appear or vanish in between; without one nothing happens.
    if (ResManager* front = ResManager::Instance()) front->DownloadBundles();
  };
  l.destroyDontDestroyGo = [] {
    if (ResManager* front = ResManager::Instance()) front->DestroyDontDestroyGo();
  };
  l.showLoadingUI = [](bool show) {
    if (MyDownloadingUI* screen = MyDownloadingUI::Find()) screen->Show(show);
  };
  l.clearSounds = [] {
    if (SoundManager::Instance != nullptr) SoundManager::Instance->Clear();
  };
  l.stopServicesForRestart = [] {
    PlatformUtilies::StopBroadcast();
    PaymentManager::DestroyAll();
    SocialNetworkConnector::DestoryAll();
  };
  l.createMainFromTemplate = [] { return InstantiateBundleTemplate("Main.prefab"); };
  return l;
}

GameStartLinks& links() {
  static GameStartLinks l = Defaults();
  return l;
}

// The result type is deduced without making the call. A missing link yields that type's default
// after the warning, so CreateMain returns a null pointer.
template <class F, class... Args>
auto CallLink(const F& link, const char* what, Args&&... args) {
  using R = decltype(link(std::forward<Args>(args)...));
  if (!link) {
    Logger::LogWarning(std::string("Sign-on: not connected: ") + what);
    if constexpr (!std::is_void_v<R>) return R{};
    else return;
  } else {
    return link(std::forward<Args>(args)...);
  }
}
}  // namespace

GameStartLinks& GameStartLinks::Current() { return links(); }

// Assigns into the same table, so references obtained earlier from Current() stay valid and see
// the defaults again.
void GameStartLinks::Reset() { links() = Defaults(); }

namespace GameStartCalls {
void ShowBox(SignOnBox box) { CallLink(links().showMessageBox, "message box", std::move(box)); }
// Without a text link the key itself is shown, for example "upgrade".
std::string Text(const std::string& key) { return links().getString ? links().getString(key) : key; }
bool ResManagerExists() { return links().resManagerExists && links().resManagerExists(); }
void DownloadBundles() { CallLink(links().downloadBundles, "opening update"); }
void DestroyDontDestroyGo() { CallLink(links().destroyDontDestroyGo, "persistent root"); }
engine::GameObject* CreateMain() { return CallLink(links().createMainFromTemplate, "main object template"); }
// The progress screen, the sounds and the service clean-up skip an empty link without a warning.
void ShowLoading(bool show) {
  if (links().showLoadingUI) links().showLoadingUI(show);
}
void ClearSounds() {
  if (links().clearSounds) links().clearSounds();
}
void StopServicesForRestart() {
  if (links().stopServicesForRestart) links().stopServicesForRestart();
}
}  // namespace GameStartCalls
