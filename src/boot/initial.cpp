/*
 * Boots the client from its first scene. Awake starts the SDKs and prepares the bundle folder,
 * then Start launches a coroutine that reads the package catalogue, lets the bundle loader
 * initialise and enters the login scene. Entering login raises isEnterLogin_, which makes Update
 * count frame time until the scene reports success or the limit passes. Errors in reading the
 * catalogues and a timed-out login both end in ShowFailurePanel, which acts once per component.
 */
#include "boot/initial.h"

#include <filesystem>

#include "assets/bundle_manager.h"
#include "assets/full_manifest.h"
#include "assets/res_manager.h"
#include "boot/boot_panels.h"
#include "boot/initial_attribution.h"
#include "core/logger.h"
#include "core/lua_utility.h"
#include "network/deeplink_handler.h"
#include "network/tracker.h"
#include "platform/core/application.h"
#include "platform/core/file_access.h"
#include "platform/core/log.h"
#include "platform/core/main_thread.h"
#include "platform/core/time.h"
#include "platform/net/web_request.h"
#include "platform/scene/type_registry.h"
#include "platform/services/sdk.h"

namespace {

double SecondsSinceStart() { return engine::Time::realtimeSinceStartup(); }

// SDK answers may come on the SDK's thread; everything here runs on the main thread.
void OnMainThread(std::function<void()> action) {
  // On the main thread the action runs at once, before this function returns; from another thread
  // it is queued.
  if (engine::MainThread::IsMainThread()) action();
  else engine::MainThread::Post(std::move(action));
}

}  // namespace

// On Android the packaged assets sit inside the application archive, so they are read through a
// jar address and a web request instead of a plain file path.
std::string Initial::InpackManifestUrl() {
  return "jar:file://" + engine::Application::dataPath() + "!/assets/" + ResManager::InpackManifestName;
}

void Initial::Awake() {
  // First, so that the launch address is recorded before anything else of the boot runs.
  DeeplinkHandler::Init();
  BootPanels::ConnectServices();
  Lua::ActivePhysicsAutoSimulation(false);
  InitFacebook();
  StartAttribution();

  // A panel left by an earlier boot in this process goes before a new one may be shown below.
  if (engine::GameObject* earlier = engine::GameObject::Find(kRescuePanel)) engine::Object::Destroy(earlier);

  const std::filesystem::path folder =
      std::filesystem::path(engine::Application::persistentDataPath()) / ResManager::BundleFolderName;
  std::string error;
  if (!engine::CreatePrivateFolders(folder.string(), error))
    Logger::LogError("Cannot create the bundle folder " + folder.string() + ": " + error);
  std::error_code ec;
  // Uses the form that does not throw: if the check itself fails, the catalogue counts as absent
  // and no panel is shown.
  if (std::filesystem::exists(folder / ResManager::ManifestName, ec)) BootPanels::ShowRescuePanel();

  Tracker_FA::InitFirebase();
}

void Initial::InitFacebook() {
  namespace facebook = engine::services::facebook;
  // After a restart within the same process the SDK may already be initialised, and then only the
  // activation is repeated.
  if (facebook::IsInitialized()) {
    facebook::ActivateApp();
    return;
  }
  Logger::Log("Initialize facebook ");
  // The flag passed to the callback is ignored; the SDK's state is asked again on the main thread.
  facebook::Init([](bool) {
    OnMainThread([] {
      if (facebook::IsInitialized()) {
        Logger::Log("Initialize facebook success");
        facebook::ActivateApp();
      } else {
        Logger::Log("Initialize facebook failed");
      }
    });
  });
}

void Initial::StartAttribution() {
  engine::GameObject* holder = engine::GameObject::Find(kAttributionHolder);
  // The holder survives scene loads, so a second boot finds it again. The component check below
  // then keeps the attribution SDK from being started twice.
  if (!holder) holder = engine::GameObject::Create(kAttributionHolder);
  engine::DontDestroyOnLoad(holder);
  if (!holder->GetComponent<AppsFlyerStartUp>()) holder->AddComponent<AppsFlyerStartUp>();
}

void Initial::Start() {
  engine::Debug::Log("NO REPORTER!!!!!");
  StartCoroutine(LoadInpackManifest());
}

engine::Task Initial::LoadInpackManifest() {
  auto request = engine::WebRequest::Get(InpackManifestUrl());
  auto operation = request->SendWebRequest();
  co_await operation;
  const std::string& error = request->error();
  if (!error.empty()) {
    engine::Debug::Log("Fail load file:" + error);
    engine::Debug::LogError(error);
    ShowFailurePanel();
    co_return;
  }
  std::shared_ptr<ABFetcher> local;
  try {
    ResManager::SetInpackManifest(TorvikHot::AssetsRes::FullManifest::ReadFromString(request->text()));
    local = ResManager::StartupCatalogue();
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("Cannot read the bundle catalogues: ") + e.what());
    ShowFailurePanel();
    co_return;
  }
  ResManager::InstallLoaderServices();
  engine::Task initiate = BundleManager::Instance().Initiate(this, local);
  co_await initiate;

  // One immediate second try. If that throws too, it is only logged: isEnterLogin_ is already set,
  // so the watchdog in Update brings up the failure panel.
  try {
    EnterLogin();
  } catch (const std::exception& e) {
    Logger::LogException(e);
    try {
      EnterLogin();
    } catch (const std::exception& again) {
      Logger::LogException(again);
    }
  }
}

void Initial::EnterLogin() {
  // Set before anything can fail, so that the early return for a missing bundle, an exception and
  // a failed load all leave the watchdog counting.
  isEnterLogin_ = true;
  if (!BundleManager::Instance().GetBundle(loginRes)) return;
  Logger::LogFormat("Enter LoginScene. Time = {0}s", SecondsSinceStart());
  engine::Ref<Initial> self(this);
  // Engine-owned, so that the completion still runs once the login scene has replaced this one.
  engine::TaskScheduler::Start(
      nullptr, BundleManager::Instance().LoadSceneInBundle(
                   this, loginRes, BundleManager::SceneCallback::FromFunction([self](bool loaded) {
                     // A load that failed leaves the watchdog armed, so the failure panel still comes.
                     if (!loaded) return;
                     // The reference is tested because the login scene may have destroyed this
                     // component before the completion runs.
                     if (self) self->isEnterLogin_ = false;
                     Logger::LogFormat("Finish Enter LoginScene. Time = {0}s", SecondsSinceStart());
                   })));
}

void Initial::Update() {
  // Time counts only while the login scene is being entered, so a slow catalogue or bundle
  // preparation does not use up the limit. The sum must exceed it: with frames of 0.5 seconds, 40
  // frames make exactly 20 and nothing happens, and the 41st shows the panel.
  if (hasEnterError_ || !isEnterLogin_) return;
  waitTime_ += engine::Time::deltaTime();
  if (waitTime_ > WaitOutTime) ShowFailurePanel();
}

void Initial::ShowFailurePanel() {
  // The flag keeps a second panel from appearing and also stops the counting in Update.
  if (hasEnterError_) return;
  hasEnterError_ = true;
  BootPanels::ShowFailurePanel();
}

ENGINE_REGISTER_TYPE(Initial, "Initial", engine::MonoBehaviour, .Field("loginRes", &Initial::loginRes))
ENGINE_REGISTER_TYPE(AppsFlyerStartUp, "AppsFlyerObjectScript", engine::MonoBehaviour, )
