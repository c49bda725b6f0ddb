/*
 * Builds two panels from built-in templates and installs the callbacks through which other parts
 * reach the ResManager, the bundles and the scene. The callbacks ask for ResManager::Instance()
 * when they are called, not when they are installed, so ConnectServices may run before a
 * ResManager exists, and a later one is picked up without connecting again.
 */
#include "boot/boot_panels.h"

#include "assets/bundle_manager.h"
#include "assets/res_manager.h"
#include "boot/bundle_template.h"
#include "boot/game_start_links.h"
#include "core/logger.h"
#include "core/lua_utility.h"
#include "network/cn_id_manager.h"
#include "platform/assets/asset.h"
#include "platform/assets/bundle_asset_resolver.h"
#include "platform/assets/resources.h"
#include "platform/core/log.h"
#include "platform/scene/object_graph.h"
#include "platform/services/android.h"
#include "platform/ui/headless_print.h"
#include "worldmap/my_sprite.h"

namespace {

// Gives null, with an error logged, when the asset is absent or carries no graph. Instantiate may
// also give null, so callers must test the result.
engine::GameObject* FromBuiltinTemplate(const char* name) {
  auto asset = engine::Resources::Load<engine::JsonAsset>(name, engine::AssetKind::Prefab);
  auto graph = asset ? asset->graph() : nullptr;
  if (!graph) {
    engine::Debug::LogError(std::string("No built-in template ") + name);
    return nullptr;
  }
  engine::InstantiateOptions options;
  // References inside the template are resolved through the shared bundle resolver.
  options.resolver = &engine::BundleAssetResolver::Shared();
  engine::GameObject* panel = engine::Instantiate(*graph, options);
  if (panel) engine::ui::Print(std::string("[panel] ") + name);
  return panel;
}

}  // namespace

engine::GameObject* BootPanels::ShowRescuePanel() {
  engine::GameObject* panel = FromBuiltinTemplate("GameButtonPanel");
  if (!panel) return nullptr;
  // Found and replaced by name on the next boot of this process.
  panel->set_name("GameButtonPanel");
  // Without this the panel would go with the scene it was made in; the failure panel is left to do
  // so.
  engine::DontDestroyOnLoad(panel);
  return panel;
}

engine::GameObject* BootPanels::ShowFailurePanel() { return FromBuiltinTemplate("GameFail_MessageBox"); }

void BootPanels::ConnectServices() {
  GameStartLinks::Current().resManagerExists = [] { return ResManager::Instance() != nullptr; };
  // The scripts' utility class takes assets and atlases from the front door.
  Lua::Services lua;
  lua.getAsset = [](std::string_view name, engine::AssetKind kind) -> std::shared_ptr<engine::Asset> {
    // Once a ResManager exists its answer is final, even a null one; the BundleManager is asked
    // only while there is none.
    if (ResManager* front = ResManager::Instance()) return front->GetAsset(name, kind);
    return BundleManager::Instance().GetAsset(name, kind);
  };
  lua.getUIAtlas = [](std::string_view image) -> engine::UIAtlas* {
    ResManager* front = ResManager::Instance();
    // Atlases have no second source, so scripts get null until the ResManager exists.
    return front ? front->GetUIAtlas(image) : nullptr;
  };
  lua.getShader = [](std::string_view name) { return ResManager::GetShader(std::string(name)); };
  lua.getTexture = [](std::string_view name) -> std::shared_ptr<engine::Texture2D> {
    if (ResManager* front = ResManager::Instance()) return front->GetTexture(name);
    // The cast gives null for a missing asset and for one that is not a Texture2D, and both then
    // lead to the default texture. With a ResManager its own result is returned as it is.
    auto texture = std::dynamic_pointer_cast<engine::Texture2D>(
        BundleManager::Instance().GetAsset(name, engine::AssetKind::Texture));
    return texture ? texture
                   : engine::Resources::Load<engine::Texture2D>(ResManager::DefaultTextureRes,
                                                                engine::AssetKind::Texture);
  };
  lua.mapSpriteBounds = [](engine::GameObject& object) -> std::optional<engine::Bounds> {
    MySprite* sprite = object.GetComponent<MySprite>();
    // No value tells the caller that the object has no map sprite, which differs from a sprite
    // with empty bounds.
    if (!sprite) return std::nullopt;
    return sprite->GetBounds();
  };
  // Hands over the whole set by move, so a service must be assigned above this line to be
  // included.
  Lua::SetServices(std::move(lua));
  // The real-name panel comes from its bundle template, made on first use.
  CNIDCheckUI::SetPanelFactory([] { return InstantiateBundleTemplate("APSPanel.prefab"); });
  // The target is looked up by name for each message, so it may be created after this call. A
  // message that finds no object is dropped with a warning, not kept for later.
  engine::services::AndroidMessages::SetReceiver(
      [](const std::string& object, const std::string& method, const std::string& text) {
        engine::GameObject* target = engine::GameObject::Find(object);
        if (!target) {
          engine::Debug::LogWarning("No object " + object + " for the message " + method);
          return;
        }
        target->SendMessage(method, engine::Value(text));
      });
}
