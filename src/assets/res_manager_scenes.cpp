// ResManager: scene loads one at a time, the persistent root, and the full reset of a restart.
#include "assets/bundle_manager.h"
#include "assets/catalogue_writer.h"
#include "assets/res_manager.h"
#include "core/logger.h"
#include "core/lua_manager.h"
#include "platform/scene/game_object.h"
#include "presentation/sound_manager.h"
#include "worldmap/sprite_manager.h"

namespace {

bool Refused(bool loading, const std::string& sceneName) {
  if (loading) Logger::LogError("Cannot load a scene while another scene is loading: " + sceneName);
  return loading;
}

// What belongs to the old scene goes before the load: looping and finished sounds, cached assets.
void DropOldSceneContent() {
  if (SoundManager::Instance != nullptr) SoundManager::Instance->ClearLoopsAndStopped();
  BundleManager::Instance().Clear(false);
}

}  // namespace

void ResManager::AfterSceneReport(const std::function<void()>& tellCaller) {
  loadingScene_ = false;
  if (tellCaller) tellCaller();
  SpriteManager::Instance().Clear();
  LuaManager::Instance().LuaGC();
}

void ResManager::LoadScene(std::string sceneName, SceneCallback callback) {
  if (Refused(loadingScene_, sceneName)) return;
  loadingScene_ = true;
  DropOldSceneContent();
  engine::Ref<ResManager> self(this);
  auto done = BundleManager::SceneCallback::FromFunction([self, callback](bool loaded) {
    if (!self) return;
    // A scene that did not load is no completion: the caller is not told, but the guard must
    // not stay set, or no scene could ever be loaded again.
    if (!loaded) {
      self->loadingScene_ = false;
      return;
    }
    self->AfterSceneReport([&callback] {
      if (callback) callback();
    });
  });
  BundleManager::Instance().LoadScene(this, std::move(sceneName), std::move(done));
}

void ResManager::LoadSceneAdd(std::string sceneName, SceneStateCallback callback) {
  if (Refused(loadingScene_, sceneName)) return;
  loadingScene_ = true;
  DropOldSceneContent();
  engine::Ref<ResManager> self(this);
  // Kept with the scene's root cache, so it also hears the later "left" and "unloaded" reports.
  auto report = SceneStateCallback::FromFunction([self, callback](int code) {
    if (!self) return;
    if (code == SceneMgrUtils::kSceneFailed) {
      self->loadingScene_ = false;
      return;
    }
    self->AfterSceneReport([&callback, code] {
      if (callback) callback(code);
    });
  });
  BundleManager::Instance().LoadSceneAdd(this, std::move(sceneName), std::move(report));
}

void ResManager::AddDontDestroyGo(engine::GameObject* object) {
  if (!dontDestroyGo_) {
    engine::GameObject* root = engine::GameObject::Create("DontDestroyGo");
    engine::DontDestroyOnLoad(root);
    dontDestroyGo_ = root;
  }
  if (object != nullptr) object->transform()->SetParent(dontDestroyGo_->transform());
}

void ResManager::DestroyDontDestroyGo() {
  if (engine::GameObject* root = dontDestroyGo_.get()) engine::Object::Destroy(root);
  dontDestroyGo_ = nullptr;
}

void ResManager::Clear() {
  // What the restart does next (deleting "manifest_", reading it again) must not meet a write
  // still under way.
  TorvikHot::AssetsRes::CatalogueWriter::WaitIdle();
  BundleManager::Instance().Clear(true);
  ResetStatic();
  ClearRegistries();
  DestroyDontDestroyGo();
  if (instance_ == this) instance_ = nullptr;
}
