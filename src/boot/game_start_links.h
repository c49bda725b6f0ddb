#pragma once
// What the sign-on step reaches of the parts around it: modal boxes and localized texts, the asset
// front door and the main object's template, the progress screen, sounds and the clean-ups of a
// restart. Boxes, texts, sounds, the main object's template and the front door's presence go to
// their parts (UICommon, LocalizationManager, SoundManager, BundleManager, ResManager) unless
// replaced. The restart clean-ups of the services are connected by the services when they start;
// until then a missing link logs that it is missing.
#include <functional>
#include <optional>
#include <string>

namespace engine {
class GameObject;
}

// One modal box of the sign-on step. Texts are already localized; a button's action gets the
// closer of its own box (a button never closes the box by itself).
struct SignOnBox {
  using Action = std::function<void(const std::function<void()>& closeBox)>;
  std::string title;
  std::string button1;
  Action onButton1;
  std::optional<std::string> button2;
  Action onButton2;
  int countdownSeconds = 0;  // 0: no countdown
  bool contactButton = false;
};

struct GameStartLinks {
  // UICommon::ShowMessageBox, with MessageBox::Close as the closer handed to the actions.
  std::function<void(SignOnBox)> showMessageBox;
  // LocalizationManager::GetString.
  std::function<std::string(const std::string& key)> getString;
  // ResManager::Instance is present.
  std::function<bool()> resManagerExists;
  // ResManager::Instance->DownloadBundles(), a new opening update.
  std::function<void()> downloadBundles;
  // ResManager::Instance->DestroyDontDestroyGo().
  std::function<void()> destroyDontDestroyGo;
  // An object made from the bundle template "Main.prefab" (BundleManager::GetAsset), or null.
  std::function<engine::GameObject*()> createMainFromTemplate;
  // MyDownloadingUI::Show on the login scene's progress screen.
  std::function<void(bool show)> showLoadingUI;
  // SoundManager::Instance->Clear() when there is a sound player.
  std::function<void()> clearSounds;
  // PlatformUtilies::StopBroadcast, PaymentManager::DestroyAll, SocialNetworkConnector::DestoryAll.
  std::function<void()> stopServicesForRestart;

  static GameStartLinks& Current();
  // Back to the parts' defaults (tests).
  static void Reset();
};

// The calls the sign-on step makes through the links; a missing link logs once per call.
namespace GameStartCalls {
void ShowBox(SignOnBox box);
std::string Text(const std::string& key);
bool ResManagerExists();
void DownloadBundles();
void DestroyDontDestroyGo();
engine::GameObject* CreateMain();
void ShowLoading(bool show);
void ClearSounds();
void StopServicesForRestart();
}  // namespace GameStartCalls
