#include "script_boot.h"

#include "core/lua_behaviour.h"
#include "core/lua_manager.h"
#include "package_script_bundles.h"
#include "platform/core/log.h"
#include "platform/scene/type_registry.h"

namespace demo {

ScriptBoot::ScriptBoot() : bundles_(std::make_unique<PackageScriptBundles>()) {}

ScriptBoot::~ScriptBoot() = default;

void ScriptBoot::Start() {
  LuaManager::SetBundleSource(bundles_.get());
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
