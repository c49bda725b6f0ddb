/*
 * Offers scripts static functions for hosting modules on objects, creating objects from prefabs,
 * changing sprites, textures and colliders, and switching a few engine settings. Asset lookups go
 * through a replaceable set of services, and world map calls through a selector and a switcher
 * that have to be installed first. These three sit in function-local statics that the functions
 * share. Functions that hand back a table return an invalid one for a null object instead of
 * throwing.
 */
#include "core/lua_utility.h"

#include <cmath>
#include <stdexcept>

#include "core/anim_callback_behaviour.h"
#include "core/logger.h"
#include "core/lua_behaviour.h"
#include "core/lua_utility_required.h"
#include "core/math_utils.h"
#include "platform/assets/bundle_asset_resolver.h"
#include "platform/assets/resources.h"
#include "platform/assets/texture_scale.h"
#include "platform/core/application.h"
#include "platform/lua/engine_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object_graph.h"
#include "platform/services/handheld.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_sprite.h"

namespace {

constexpr const char* kUnknownIcon = "icon_unknow";

std::string WithoutLastExtension(std::string_view name) {
  // Cuts at the last dot only, so "icon.big.png" becomes "icon.big". A name whose only dot comes
  // first, such as ".png", stays whole.
  auto dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return std::string(name);
  return std::string(name.substr(0, dot));
}

Lua::Services& installed() {
  // Built on first use, so lookups work with the defaults even when SetServices was never called.
  static Lua::Services services = Lua::DefaultServices();
  return services;
}

using lua_utility::Required;

engine::lua::LuaTable Attach(LuaBehaviour* host, const std::string& modulePath) {
  // The module is bound before the table is asked for, so the caller gets the table of the new
  // module, not of the one it replaces.
  host->SetLua(modulePath);
  return host->LuaTable();
}

engine::GameObject* Instantiate(const std::string& assetName, const engine::InstantiateOptions& placement) {
  auto asset = Lua::services().getAsset(assetName, engine::AssetKind::Prefab);
  // The cast gives null both for a missing asset and for one of another class; either way the
  // function returns null and creates nothing.
  auto* templ = dynamic_cast<engine::JsonAsset*>(asset.get());
  auto graph = templ ? templ->graph() : nullptr;
  if (!graph) return nullptr;
  // Copied because the caller's placement is const and the resolver has to be added.
  engine::InstantiateOptions options = placement;
  options.resolver = &engine::BundleAssetResolver::Shared();
  return engine::Instantiate(*graph, options);
}

}  // namespace

Lua::Services Lua::DefaultServices() {
  Services s;
  s.getAsset = [](std::string_view name, engine::AssetKind kind) {
    return engine::Resources::Load(WithoutLastExtension(name), kind);
  };
  // The default knows no atlas, so SetUISprite leaves sprites unchanged until a real service is
  // installed.
  s.getUIAtlas = [](std::string_view) -> engine::UIAtlas* { return nullptr; };
  s.mapSpriteBounds = [](engine::GameObject&) -> std::optional<engine::Bounds> { return std::nullopt; };
  s.getShader = [](std::string_view name) {
    auto shader = engine::FindShader(name);
    // An unknown shader name falls back to a plain one; the result is null only if that is missing
    // too.
    return shader ? shader : engine::FindShader("Mobile/Diffuse");
  };
  s.getTexture = [](std::string_view name) {
    auto texture =
        engine::Resources::Load<engine::Texture2D>(WithoutLastExtension(name), engine::AssetKind::Texture);
    return texture ? texture
                   : engine::Resources::Load<engine::Texture2D>("default", engine::AssetKind::Texture);
  };
  return s;
}

void Lua::SetServices(Services services) {
  // Each empty member gets its default, not the service installed before. Passing an empty
  // Services therefore restores all the defaults.
  Services defaults = DefaultServices();
  Services& s = installed();
  s.getAsset = services.getAsset ? std::move(services.getAsset) : std::move(defaults.getAsset);
  s.getUIAtlas = services.getUIAtlas ? std::move(services.getUIAtlas) : std::move(defaults.getUIAtlas);
  s.mapSpriteBounds =
      services.mapSpriteBounds ? std::move(services.mapSpriteBounds) : std::move(defaults.mapSpriteBounds);
  s.getShader = services.getShader ? std::move(services.getShader) : std::move(defaults.getShader);
  s.getTexture = services.getTexture ? std::move(services.getTexture) : std::move(defaults.getTexture);
}

const Lua::Services& Lua::services() { return installed(); }

// ---------------------------------------------------------------- world maps

namespace {
Lua::MapSelector& mapSelector() {
  static Lua::MapSelector selector;
  return selector;
}
void SelectMap(Lua::BigMap map, std::int32_t size) {
  // An empty selector means no map is available. The check sits here so that the three SetBigMap
  // functions share it; Default has no size of its own and passes 0.
  if (!mapSelector()) throw std::logic_error("no world map is built into this client");
  mapSelector()(map, size);
}
}  // namespace

void Lua::SetMapSelector(MapSelector selector) { mapSelector() = std::move(selector); }
void Lua::SetBigMap_Default() { SelectMap(BigMap::Default, 0); }
void Lua::SetBigMap_Wild(std::int32_t size) { SelectMap(BigMap::Wild, size); }
void Lua::SetBigMap_Expe(std::int32_t size) { SelectMap(BigMap::Expe, size); }

namespace {
Lua::StageSwitcher& stageSwitcher() {
  static Lua::StageSwitcher switcher;
  return switcher;
}
}  // namespace

void Lua::SetStageSwitcher(StageSwitcher switcher) { stageSwitcher() = std::move(switcher); }
void Lua::SwitchWorldStage(std::int32_t stage) {
  // Each of the two callbacks is tested on its own, so a switcher that fills only one still serves
  // that one.
  if (!stageSwitcher().switchWorldStage) throw std::logic_error("no world map is built into this client");
  stageSwitcher().switchWorldStage(stage);
}
void Lua::SwitchStageMaterial() {
  if (!stageSwitcher().switchStageMaterial) throw std::logic_error("no world map is built into this client");
  stageSwitcher().switchStageMaterial();
}

// ---------------------------------------------------------------- hosting and objects

void Lua::DontDestroyOnLoad(engine::Object* object) {
  engine::DontDestroyOnLoad(&Required(object, "DontDestroyOnLoad"));
}

// A table is judged by the "gameObject" field that its host set on it, so a plain table without
// that field counts as null. So does any value that is neither a table nor a native object, such
// as a number or a string.
bool Lua::IsNull(const engine::lua::LuaValue& value) {
  if (const auto* table = value.As<engine::lua::LuaTable>())
    return engine::lua::ToEngineObject(table->Get("gameObject")) == nullptr;
  if (value.Is<engine::lua::NativeObject>()) return engine::lua::ToEngineObject(value) == nullptr;
  return true;
}

engine::lua::LuaTable Lua::GetLua(engine::GameObject* object) {
  if (object == nullptr) return {};
  auto* host = object->GetComponent<LuaBehaviour>();
  // Asking for the table makes it if the host has none yet.
  return host ? host->LuaTable() : engine::lua::LuaTable();
}

engine::lua::LuaTable Lua::AttachLua(const std::string& modulePath, engine::GameObject* object) {
  if (object == nullptr) return {};
  // Adds a new host on each call; SetLua below reuses the one already there and only warns if
  // there is none.
  return Attach(object->AddComponent<LuaBehaviour>(), modulePath);
}

engine::lua::LuaTable Lua::SetLua(const std::string& modulePath, engine::GameObject* object) {
  if (object == nullptr) return {};
  auto* host = object->GetComponent<LuaBehaviour>();
  if (host == nullptr) {
    Logger::LogWarning("LuaBehaviour.SetLua error! No LuaBehaviour in:" + object->name());
    return {};
  }
  return Attach(host, modulePath);
}

engine::lua::LuaTable Lua::AttachCallBackLua(const std::string& modulePath, engine::GameObject* object) {
  if (object == nullptr) return {};
  // Same as AttachLua but with the host class for animation callbacks, which Attach takes as a
  // LuaBehaviour.
  return Attach(object->AddComponent<AnimCallbackBehaviour>(), modulePath);
}

engine::GameObject* Lua::CreateGoFromRes(const std::string& assetName) { return Instantiate(assetName, {}); }

engine::GameObject* Lua::CreateGoFromRes2(const std::string& assetName, engine::Vector3 position,
                                          engine::Quaternion rotation) {
  engine::InstantiateOptions placement;
  placement.position = position;
  placement.rotation = rotation;
  return Instantiate(assetName, placement);
}

// ---------------------------------------------------------------- sprites, textures, colliders

void Lua::SetUISprite(engine::UISprite* sprite, const std::string& spriteName) {
  engine::UISprite& target = Required(sprite, "SetUISprite");
  std::string name = spriteName;
  engine::UIAtlas* atlas = services().getUIAtlas(name);
  // Runs at most twice. A miss for "sword" logs an error and retries with the fallback icon; a
  // miss for that one logs again and returns with the sprite untouched.
  while (atlas == nullptr) {
    Logger::LogError("No atlas for: " + name + " Use default name instead: " + kUnknownIcon);
    if (name == kUnknownIcon) return;
    name = kUnknownIcon;
    atlas = services().getUIAtlas(name);
  }
  // Name and atlas are written together, after the lookup succeeded, so the sprite does not end up
  // with a name from one and an atlas from another.
  target.spriteName = name;
  target.atlas = atlas;
}

void Lua::PointScaleTexture(engine::Texture2D* texture, int newWidth, int newHeight) {
  engine::PointScaleTexture(Required(texture, "PointScaleTexture"), newWidth, newHeight);
}

void Lua::BilinearScaleTexture(engine::Texture2D* texture, int newWidth, int newHeight) {
  engine::BilinearScaleTexture(Required(texture, "BilinearScaleTexture"), newWidth, newHeight);
}

void Lua::AutoScaleCollider(engine::BoxCollider* collider) {
  if (collider == nullptr) return;
  engine::GameObject& object = *collider->gameObject();
  // An object with a renderer of its own keeps its collider as it is.
  if (object.GetComponent<engine::Renderer>() != nullptr) return;
  engine::Bounds box;
  // Bounds from the sprite service win; only without them are mesh bounds gathered from the
  // transforms that Walk visits.
  if (auto sprite = services().mapSpriteBounds(object)) {
    box = *sprite;
  } else {
    engine::Transform* self = object.transform();
    self->Walk([&](engine::Transform& t) {
      if (&t == self) return;
      auto* renderer = t.gameObject()->GetComponent<engine::Renderer>();
      // Other renderer kinds do not count. A transform without a renderer gives null and leaves
      // here as well.
      if (!dynamic_cast<engine::MeshRenderer*>(renderer) &&
          !dynamic_cast<engine::SkinnedMeshRenderer*>(renderer))
        return;
      // Zero size means nothing was gathered yet, so the first bounds are taken as they are.
      // Encapsulating them into the starting box would stretch the result to include that box's
      // own point.
      if (box.size == engine::Vector3::zero()) {
        box = renderer->bounds;
      } else {
        box.Encapsulate(renderer->bounds);
      }
    });
  }
  // The bounds are in world space, so the object's position is subtracted to get an offset from
  // it.
  collider->center = box.center - object.transform()->position();
  // A scale component of about zero counts as 1, so that axis keeps the box's own size.
  auto divisor = [](float s) { return std::fabs(s) < 0.00001f ? 1.0f : s; };
  const engine::Vector3 scale = object.transform()->localScale();
  // The collider's size is scaled by its transform, so the scale is divided out first: a width of
  // 6 under a scale of 2 is stored as 3.
  collider->size = {box.size.x / divisor(scale.x), box.size.y / divisor(scale.y),
                    box.size.z / divisor(scale.z)};
}

// ---------------------------------------------------------------- random numbers, switches, device

bool Lua::RandomBool(float rate) { return MathUtils::RandomBool(rate); }
float Lua::RandomFloat(float min, float max) { return MathUtils::Random(min, max); }
float Lua::RandomInt(std::int32_t min, std::int32_t max) {
  // The integer arguments select the integer overload; the result is a whole number in a float,
  // exact up to 16777216 in magnitude.
  return static_cast<float>(MathUtils::Random(min, max));
}

void Lua::QuitGame() {
  Logger::Log("Quit Game");
  engine::Application::Quit();
}

void Lua::SupportEmoji(engine::UILabel* label) {
  // A null label is simply ignored here, whereas SetArabic2 passes its label through Required.
  if (label != nullptr) label->supportEmoji = true;
}

// Sets a static flag shared by the label class; SetArabic2 changes one label only.
void Lua::SetArabic(bool on) { engine::UILabel::Arabic = on; }

void Lua::SetArabic2(engine::UILabel* label, bool on) { Required(label, "SetArabic2").isArabic = on; }

void Lua::ActivePhysicsAutoSimulation(bool on) { engine::Physics::setAutoSimulation(on); }

void Lua::Vibrate() { engine::services::handheld::Vibrate(); }
