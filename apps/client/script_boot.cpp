/*
 * Brings up the script state in a coroutine begun by Start: the bundle manager first, then a
 * LuaManager that reads through it, then an object that hosts the module. OnApplicationQuit takes
 * this down from the host back to the source.
 */
#include "script_boot.h"

#include "assets/bundle_manager.h"
#include "assets/bundle_manager_script_source.h"
#include "core/lua_behaviour.h"
#include "core/lua_manager.h"
#include "platform/core/log.h"
#include "platform/scene/type_registry.h"

namespace demo {

void ScriptBoot::Start() { StartCoroutine(Boot()); }

engine::Task ScriptBoot::Boot() {
  BundleManager& bundles = BundleManager::Instance();
  auto catalogue = bundles.services().inpackManifest();
  if (!catalogue) {
    engine::Debug::LogError("[boot] no package catalogue; the script bundle cannot be found");
    co_return;
  }
  // The script source reads through the bundle manager, so nothing below may run until this task
  // has finished.
  engine::Task initiate = bundles.Initiate(this, catalogue);
  co_await initiate;

  // The source has to be in place before LoadLuaBundle asks for the bundle's texts.
  LuaManager::SetBundleSource(&BundleManagerScriptSource::Shared());
  LuaManager::ClearInstance();
  LuaManager& manager = LuaManager::Instance();
  manager.StartInit();
  manager.LoadLuaBundle(bundle);
  manager.Initiate();
  engine::Debug::Log("[boot] script bundle \"" + bundle + "\" loaded; hosting \"" + module + "\"");

  engine::GameObject* go = engine::GameObject::Create("Game");
  engine::DontDestroyOnLoad(go);
  // As scripts attach modules: the host is added first, then bound (which calls "Awake").
  go->AddComponent<LuaBehaviour>()->SetLua(module);
  // Set last, so a quit while Boot is still waiting, or after it gave up without a catalogue,
  // finds host_ empty and skips the destroy.
  host_ = go;
}

void ScriptBoot::OnApplicationQuit() {
  // Hosts go before their state does.
  if (host_) engine::Object::DestroyImmediate(host_.get());
  LuaManager::Instance().DestroyLuaState();
  LuaManager::SetBundleSource(nullptr);
}

}  // namespace demo

ENGINE_REGISTER_TYPE(demo::ScriptBoot, "Demo.ScriptBoot", engine::MonoBehaviour,
                     .Field("bundle", &demo::ScriptBoot::bundle).Field("module", &demo::ScriptBoot::module))
