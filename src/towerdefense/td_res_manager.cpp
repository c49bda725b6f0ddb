/*
 * Fills the template registry and materials of the tower-defence scene and swaps their textures by
 * theme. Awake publishes the component as the current instance, then runs LoadDecoMap once per
 * bundle and loads the single templates and materials. GetDecoInfo and SwitchTheme rely on what
 * Awake loaded, so they are of use only after it. Failures at set-up are logged and skipped, while
 * the later calls throw when something they need is absent.
 */
#include "towerdefense/td_res_manager.h"

#include <stdexcept>

#include "assets/bundle_manager.h"
#include "assets/res_manager.h"
#include "platform/assets/resources.h"
#include "platform/core/culture_order.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/render/material.h"
#include "platform/scene/type_registry.h"

ENGINE_REGISTER_TYPE(TDResManager, "TDResManager", engine::MonoBehaviour, )

namespace {

// Created on first use, so it does not depend on the initialisation order of other static objects.
engine::Ref<TDResManager>& instance() {
  static engine::Ref<TDResManager> manager;
  return manager;
}

template <class T>
std::shared_ptr<T> LoadSetUpAsset(const char* name, engine::AssetKind kind) {
  auto asset = BundleManager::Instance().GetAsset<T>(name, kind);
  if (!asset) engine::Debug::LogError(std::string("TDResManager: cannot load ") + name);
  return asset;
}

// Looks in three places in order: the resource manager when there is one, whose answer is final;
// otherwise the bundles; and last the built-in default texture.
std::shared_ptr<engine::Texture2D> ThemeTexture(const std::string& name) {
  if (ResManager* front = ResManager::Instance()) return front->GetTexture(name);
  if (auto texture = BundleManager::Instance().GetAsset<engine::Texture2D>(name, engine::AssetKind::Texture))
    return texture;
  return engine::Resources::Load<engine::Texture2D>(ResManager::DefaultTextureRes,
                                                    engine::AssetKind::Texture);
}

}  // namespace

// Members are initialised in the order of their declaration. prefab must stay declared before
// name, since the name is read from prefab after template_ has been moved from. A null template
// gives an empty name.
TDDecoInfo::TDDecoInfo(std::shared_ptr<engine::Asset> template_)
    : prefab(std::move(template_)), name(prefab ? prefab->name() : std::string()) {}

TDResManager* TDResManager::Instance() { return instance().get(); }

void TDResManager::Awake() {
  instance() = this;
  // The order of the three calls decides clashes between bundles: a name found in the decoration
  // bundle hides the same name in the level or road bundle.
  LoadDecoMap(Deco_P, decoInfos);
  LoadDecoMap(Level_P, levelInfos);
  LoadDecoMap(Road_P, roadInfos);
  monterMoveAgentPrefab = LoadSetUpAsset<engine::JsonAsset>("TD_MoveAgent.prefab", engine::AssetKind::Prefab);
  pathLinePrefab = LoadSetUpAsset<engine::JsonAsset>("TDPathLine.prefab", engine::AssetKind::Prefab);
  // Pairs an asset name with the member that receives it, so another material needs only one more
  // row below.
  struct Slot {
    const char* asset;
    std::shared_ptr<engine::Material> TDResManager::*field;
  };
  static constexpr Slot kMaterials[] = {
      {"mat_tdGround.mat", &TDResManager::mat_tdGround},
      {"mat_tdDeco1.mat", &TDResManager::mat_tdDeco1},
      {"mat_tdDeco2.mat", &TDResManager::mat_tdDeco2},
      {"mat_towerDoor.mat", &TDResManager::mat_towerDoor},
      {"mat_towerHill.mat", &TDResManager::mat_towerHill},
      {"mat_towerHill2.mat", &TDResManager::mat_towerHill2},
      {"mat_tdRoad.mat", &TDResManager::mat_tdRoad},
  };
  for (const Slot& slot : kMaterials)
    this->*slot.field = LoadSetUpAsset<engine::Material>(slot.asset, engine::AssetKind::Material);
}

void TDResManager::OnDestroy() {
  // Cleared only while it still refers to this object; if another manager has woken since, that
  // one stays current.
  if (instance().get() == this) instance() = nullptr;
}

std::string TDResManager::GetAssetName(const std::string& fullName, const std::string& postfix) {
  // "decos/road_1" with the postfix ".prefab" becomes "road_1.prefab"; a name without a slash is
  // used whole.
  const std::size_t slash = fullName.rfind('/');
  std::string name = slash == std::string::npos ? fullName : fullName.substr(slash + 1);
  return name + postfix;
}

void TDResManager::LoadDecoMap(const std::string& bundleName,
                               std::vector<std::shared_ptr<TDDecoInfo>>& infoList) {
  ABPtr ab = BundleManager::Instance().GetAB(bundleName);
  // Without the bundle the list and the map stay as they were.
  if (!ab) return;
  std::vector<std::string> paths = ab->assets.ToStrings();
  engine::SortCultureAware(paths);
  const std::string postfix = ab->postfix.value_or(std::string());
  for (const std::string& path : paths) {
    const std::string assetName = GetAssetName(path, postfix);
    auto asset = BundleManager::Instance().GetAsset(assetName, engine::AssetKind::Object);
    if (!asset) {
      engine::Debug::LogError("TDResManager: cannot load the decoration template " + assetName + " of " +
                              bundleName);
      continue;
    }
    auto info = std::make_shared<TDDecoInfo>(std::move(asset));
    // The map is shared by all bundles, and emplace keeps the entry already there. Loading the
    // same bundle twice would therefore log each of its templates as a duplicate.
    if (!DecoInfoMap.emplace(info->name, info).second) {
      engine::Debug::LogError(
          engine::Format("{0}\n{1}", "An item with the same key has already been added.", info->name));
      engine::Debug::LogError("  at TDResManager.LoadDecoMap (" + bundleName + ", " + path + ")");
    }
    // A duplicate still joins its bundle's list, so a list can hold a template that GetDecoInfo
    // does not return for that name.
    infoList.push_back(std::move(info));
  }
}

const std::shared_ptr<TDDecoInfo>& TDResManager::GetDecoInfo(const std::string& name) const {
  auto found = DecoInfoMap.find(name);
  if (found == DecoInfoMap.end())
    throw std::out_of_range("TDResManager: no decoration template named \"" + name + "\"");
  // The reference points into the map and stays valid as long as that entry is not removed.
  return found->second;
}

void TDResManager::SwitchTheme(int index) {
  const std::string n = std::to_string(index);
  // One row per texture slot: the material, its shader property and the start of the file name.
  // The theme number completes it, so index 3 turns "tex_deco_" into "tex_deco_3.png". The ground
  // material has three rows, and the two hill materials have none and keep their textures.
  struct Entry {
    std::shared_ptr<engine::Material> TDResManager::*material;
    const char* property;
    const char* prefix;
  };
  static constexpr Entry kTable[] = {
      {&TDResManager::mat_tdDeco1, "_MainTex", "tex_deco_"},
      {&TDResManager::mat_tdDeco2, "_MainTex", "tex_td_dec_"},
      {&TDResManager::mat_towerDoor, "_MainTex", "tex_levels_"},
      {&TDResManager::mat_tdRoad, "_MainTex", "tex_td_zy_"},
      {&TDResManager::mat_tdGround, "_MainTex", "tex_td_r_"},
      {&TDResManager::mat_tdGround, "_GrassTex", "tex_td_g_"},
      {&TDResManager::mat_tdGround, "_DetailTex", "tex_td_b_"},
  };
  // All rows are checked before the first texture is set, so a missing material cannot leave the
  // scene half in the old theme and half in the new one.
  for (const Entry& e : kTable)
    if (!(this->*e.material))
      throw std::runtime_error("TDResManager: a theme material was not loaded at set-up");
  for (const Entry& e : kTable)
    (this->*e.material)->SetTexture(e.property, ThemeTexture(e.prefix + n + ".png"));
}
