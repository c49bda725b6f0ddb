/*
 * Tears the running client down and boots it again inside the same process. Restart first releases
 * services, guide, bundles and main object at once, then leaves the rest to a coroutine on an
 * object that outlives the scene change.
 */
#include "boot/hard_restart.h"

#include <filesystem>

#include "assets/res_manager.h"
#include "boot/game_start_links.h"
#include "core/logger.h"
#include "core/lua_manager.h"
#include "guide/guide_manager_wrapper.h"
#include "platform/assets/resources.h"
#include "platform/core/application.h"
#include "platform/scene/game_object.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/type_registry.h"

namespace {

// Adds nothing of its own; it exists because a coroutine needs a component to run on.
class RestartRunner : public engine::MonoBehaviour {};

engine::Task ReloadBoot(engine::GameObject* runner) {
  auto load = engine::SceneManager::LoadSceneAsync(0, engine::LoadSceneMode::Single);
  // Without a load operation there is nothing to wait for, and the remaining steps still run.
  if (load) co_await load;
  // The script state goes before the sweep, since assets its objects still reference would not be
  // freed.
  LuaManager::Instance().DestroyLuaState();
  co_await engine::Resources::UnloadUnusedAssets();
  // Last, because destroying the runner ends this coroutine.
  engine::Object::Destroy(runner);
}

}  // namespace

void HardRestart::ClearCacheAndRestart() {
  // The catalogue path is built here, not through the front door: its path set-up would read
  // the catalogue that is about to go.
  const std::filesystem::path manifest = std::filesystem::path(engine::Application::persistentDataPath()) /
                                         ResManager::BundleFolderName / ResManager::ManifestName;
  std::error_code ec;
  // The error_code forms do not throw, so a file that cannot be deleted is logged and the restart
  // goes ahead.
  if (std::filesystem::exists(manifest, ec) && !std::filesystem::remove(manifest, ec))
    Logger::LogError("Cannot delete " + manifest.string() + ": " + ec.message());
  Restart();
}

void HardRestart::Restart() {
  GameStartCalls::StopServicesForRestart();
  Guide::GuideManagerWrapper::DestroyAll();
  if (ResManager* front = ResManager::Instance()) front->Clear();
  if (engine::GameObject* main = engine::GameObject::Find("Main")) engine::Object::Destroy(main);

  engine::GameObject* holder = engine::GameObject::Create(kRunnerName);
  engine::DontDestroyOnLoad(holder);
  auto* runner = holder->AddComponent<RestartRunner>();
  runner->StartCoroutine(ReloadBoot(holder));
}

ENGINE_REGISTER_TYPE(RestartRunner, "HardRestart.Runner", engine::MonoBehaviour, )
