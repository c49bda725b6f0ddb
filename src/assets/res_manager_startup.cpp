// The front door's part of the start-up: its opening step when the main object is made, the opening
// update it starts, and the hand-over to the scripts once every required bundle is in.
#include "assets/bundle_manager.h"
#include "assets/download_openning_bundles.h"
#include "assets/my_downloading_ui.h"
#include "assets/res_manager.h"
#include "core/base_define.h"
#include "core/logger.h"
#include "core/lua_behaviour.h"
#include "core/lua_manager.h"
#include "core/lua_utility.h"
#include "network/network_processor.h"
#include "platform/core/application.h"
#include "platform/scene/transform.h"

namespace {

// The opening update on this object (its download runner and updater).
ResManager::OpeningUpdater DefaultOpeningUpdater() {
  return [](ResManager& owner, MyDownloadingUI* screen, std::function<void(ResManager::ImageList)> done) {
    DownloadOpenningBundles::StartFor(owner, screen, std::move(done));
  };
}

// A function-local static is built on first use, so it does not depend on the order in which
// globals are initialised.
ResManager::OpeningUpdater& openingUpdater() {
  static ResManager::OpeningUpdater updater = DefaultOpeningUpdater();
  return updater;
}

// The state is tested before each wait: one that becomes ready after 0.25 s is noticed at about
// 0.3 s, after the third wait.
constexpr double kScriptStateCheck = 0.1;  // seconds between checks of the script state

}  // namespace

// An empty updater restores the default. The choice counts from the next DownloadBundles call.
void ResManager::SetOpeningUpdater(OpeningUpdater updater) {
  openingUpdater() = updater ? std::move(updater) : DefaultOpeningUpdater();
}

void ResManager::Awake() {
  instance_ = this;
  // Keeps the screen on during the opening update; OnInitiated gives control back to the system at
  // its end.
  engine::Screen::setSleepTimeout(engine::Screen::NeverSleep);
  engine::DontDestroyOnLoad(gameObject());
  InitPaths();
  DownloadBundles();
}

void ResManager::DownloadBundles() {
  ClearRegistries();
  MyDownloadingUI* screen = MyDownloadingUI::Find();
  // The update may finish after this component is gone, so the callback holds a checked reference,
  // not a bare this.
  engine::Ref<ResManager> self(this);
  openingUpdater()(*this, screen, [self](ImageList images) {
    if (self) self->StartCoroutine(self->OnInitiated(std::move(images)));
  });
}

engine::Task ResManager::OnInitiated(ImageList images) {
  Logger::Log("ResManager OnInitiated");
  // The loader has its catalogue before images are registered and scripts start.
  co_await BundleManager::Instance().Initiate(this, AsCatalogue());
  InitiateImageRes(images);
  while (!LuaManager::Instance().CanLoad()) co_await engine::WaitForSeconds(kScriptStateCheck);
  LuaManager::Instance().Initiate();

  engine::GameObject* network = engine::GameObject::Create("Network");
  // This call also creates the persistent root if there is none, which the code below dereferences
  // without a test.
  AddDontDestroyGo(network);
  auto* processor = network->AddComponent<NetworkProcessor>();
  processor->SetServerURL(BaseDefine::server_GAME_URL.value_or(""),
                          BaseDefine::SERVER_GAME_URL_6.value_or(""), BaseDefine::IPV6CheckResult);

  engine::GameObject* root = dontDestroyGo_.get();
  Lua::AttachLua(GameRoot, root);
  // Works only after AttachLua, which puts the behaviour on the root.
  gameLuaBehaviour_ = root->GetComponent<LuaBehaviour>();
  engine::Screen::setSleepTimeout(engine::Screen::SystemSetting);
}

void ResManager::OnGameServerConnect() {
  if (MyDownloadingUI* screen = MyDownloadingUI::Find()) screen->ShowGameStartButton();
}

LuaBehaviour* ResManager::GameLuaBehaviour() const {
  return static_cast<LuaBehaviour*>(gameLuaBehaviour_.get());
}

// Does nothing until OnInitiated has stored the behaviour.
void ResManager::StartGame() {
  if (LuaBehaviour* game = GameLuaBehaviour()) game->CallMethod("GameStart");
}
