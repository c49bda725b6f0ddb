/*
 * Loads the terrain's materials, mesh templates and decoration records when the component wakes,
 * and serves them to the tiles, decorations and patches. Awake registers the instance, makes an
 * inactive holder for template copies and then runs the loaders, with the mesh maps filled before
 * the themes that receive them. Patch geometry is the exception: it is built at the first request
 * for a code and cached. SwitchWorldStage later selects the water assets of a stage and puts that
 * stage's textures into the loaded materials in place.
 */
#include "worldmap/terrain_res_manager.h"

#include <stdexcept>

#include "assets/bundle_manager.h"
#include "assets/res_manager.h"
#include "core/logger.h"
#include "platform/assets/bundle_asset_resolver.h"
#include "platform/core/culture_order.h"
#include "platform/core/parse_number.h"
#include "platform/scene/object_graph.h"
#include "platform/scene/type_registry.h"

ENGINE_REGISTER_TYPE(TerrainResManager, "TerrainResManager", engine::MonoBehaviour, )

namespace {

// A static inside the function is created at first use, so the slot does not depend on the order
// in which other statics are initialised.
engine::Ref<engine::Object>& InstanceSlot() {
  static engine::Ref<engine::Object> instance;
  return instance;
}

std::shared_ptr<engine::Material> GetMaterial(const std::string& name) {
  return BundleManager::Instance().GetAsset<engine::Material>(name, engine::AssetKind::Material);
}

std::shared_ptr<engine::JsonAsset> GetTemplate(const std::string& name) {
  return BundleManager::Instance().GetAsset<engine::JsonAsset>(name, engine::AssetKind::Prefab);
}

// The stage texture of that name from the asset front door (its built-in "default" when missing).
std::shared_ptr<engine::Texture> StageTexture(const std::string& name) {
  ResManager* res = ResManager::Instance();
  return res ? res->GetTexture(name) : nullptr;
}

// Three textures make up one ground material. For n = 1 and stage = 2 they are
// tex_terrain1_r_2.png, tex_terrain1_g_2.png and tex_terrain1_b_2.png.
void SetGroundTextures(engine::Material& m, int n, int stage) {
  const std::string prefix = "tex_terrain" + std::to_string(n);
  const std::string suffix = "_" + std::to_string(stage) + ".png";
  m.SetTexture("_MainTex", StageTexture(prefix + "_r" + suffix));
  m.SetTexture("_GrassTex", StageTexture(prefix + "_g" + suffix));
  m.SetTexture("_DetailTex", StageTexture(prefix + "_b" + suffix));
}

}  // namespace

// Null until a manager has woken and again after the registered one is destroyed, so callers have
// to check. The cast relies on Awake storing nothing but a TerrainResManager.
TerrainResManager* TerrainResManager::Instance() {
  return static_cast<TerrainResManager*>(InstanceSlot().get());
}

// Keeps what follows the last slash and appends the postfix: "a/b/tree" with ".prefab" gives
// "tree.prefab". A name without a slash is used whole.
std::string TerrainResManager::GetAssetName(std::string_view fullName, std::string_view postfix) {
  const std::size_t slash = fullName.rfind('/');
  std::string name(slash == std::string_view::npos ? fullName : fullName.substr(slash + 1));
  name += postfix;
  return name;
}

const TerrainDecoInfo& TerrainResManager::GetDecoInfo(std::uint32_t id) const {
  auto it = DecoInfoMap.find(id);
  if (it == DecoInfoMap.end()) throw std::out_of_range("no decoration record for id " + std::to_string(id));
  return *it->second;
}

const std::shared_ptr<TerrainPatchMeshData>& TerrainResManager::GetPatch_High(std::uint32_t data) {
  // Indexing inserts an empty slot for a new code, which the next line fills; later calls for that
  // code return the same geometry object.
  std::shared_ptr<TerrainPatchMeshData>& slot = patchHighCache[data];
  if (!slot) slot = TerrainPatchMeshData::CreateHightPatch(data);
  return slot;
}

// ---------------------------------------------------------------- loading

void TerrainResManager::Awake() {
  InstanceSlot() = engine::Ref<engine::Object>(this);
  // Mesh templates are copied below an inactive holder, so their copies wake only when a tile
  // copies them again.
  engine::GameObject* holder = engine::GameObject::Create("TerrainMeshTemplates");
  holder->SetActive(false);
  holder->transform()->SetParent(transform(), false);
  templateHolder_ = holder;

  LoadWater();
  LoadHighLowMeshes();
  LoadSlopeMeshes();
  LoadThemes();
  // Each theme and decoration kind has its own bundle: t = 1 and d = 2 give the ending "12_p". The
  // order matters where ids overlap, since the record loaded first is kept.
  for (std::uint32_t t = 0; t < 3; ++t)
    for (std::uint32_t d = 0; d < 4; ++d)
      LoadDecoMap(Deco_P + std::to_string(t) + std::to_string(d) + "_p", static_cast<ThemeType>(t),
                  static_cast<DecorateType>(d), kFirstDecoIds[t][d]);
  LoadStageMaterials();
}

void TerrainResManager::OnDestroy() {
  // The slot is cleared only by the manager it names, so destroying an older one does not
  // unregister its successor.
  if (Instance() == this) InstanceSlot() = nullptr;
}

void TerrainResManager::LoadWater() {
  for (int i = 0; i < kStageCount; ++i) {
    // Stages count from 0 but the asset names from 1: stage 0 uses mat_lowItem_1.mat.
    waterMaterials[i] = GetMaterial("mat_lowItem_" + std::to_string(i + 1) + ".mat");
    waterEffects[i] = GetTemplate("effect_lowItem_" + std::to_string(i + 1) + ".prefab");
  }
  // Stage 0 supplies the water until SwitchWorldStage is called.
  WaterMaterial = waterMaterials[0];
  WaterEffect = waterEffects[0];
}

// Returns the copy's root, or null after logging when the template or the holder is missing;
// callers have to cope with null.
engine::GameObject* TerrainResManager::CopyTemplate(const std::string& assetName) {
  std::shared_ptr<engine::JsonAsset> asset = GetTemplate(assetName);
  std::shared_ptr<engine::ObjectGraph> graph = asset ? asset->graph() : nullptr;
  if (!graph || !templateHolder_) {
    Logger::LogError("TerrainResManager: no mesh template " + assetName);
    return nullptr;
  }
  engine::InstantiateOptions options;
  options.parent = templateHolder_->transform();
  options.resolver = &engine::BundleAssetResolver::Shared();
  return engine::Instantiate(*graph, options);
}

void TerrainResManager::LoadHighLowMeshes() {
  engine::GameObject* root = CopyTemplate("mesh_highLow.prefab");
  // A missing root or child gives null instead of being left out, so the other variants keep their
  // positions in the list.
  auto child = [root](const std::string& name) -> engine::Ref<engine::GameObject> {
    engine::Transform* t = root ? root->transform()->Find(name) : nullptr;
    return t ? t->gameObject() : nullptr;
  };
  for (std::uint32_t k = 1; k <= 14; ++k) {
    const std::string r0 = "r0" + std::to_string(k), r00 = "r00" + std::to_string(k);
    // The position in the list identifies the variant: 0 is the "r0" mesh and 1 the "r00" mesh.
    // The straight-side codes add ten more, 2 to 6 for "r0" and 7 to 11 for "r00"; for code 3,
    // r03_2_1 is at 2 and r003_2_1 at 7.
    std::vector<engine::Ref<engine::GameObject>> variants{child(r0), child(r00)};
    if (k == 3 || k == 5 || k == 10 || k == 12) {
      for (const std::string& base : {r0, r00})
        for (const char* side : {"_2_1", "_2_2", "_3_1", "_3_2", "_3_3"})
          variants.push_back(child(base + side));
    }
    (*highLowPrefabMap)[k] = std::move(variants);
  }
}

void TerrainResManager::LoadSlopeMeshes() {
  engine::GameObject* root = CopyTemplate("mesh_slope.prefab");
  if (root == nullptr) return;
  for (engine::Transform* t : root->transform()->children()) {
    const std::string name = t->gameObject()->name();
    // The first character is skipped and the rest read as the code, so "r6" gives 6. The empty
    // name is caught first because substr(1) would throw on it. If two children carry the same
    // code, the later one replaces the earlier.
    std::optional<std::uint32_t> code =
        name.empty() ? std::nullopt : engine::ParseNumber<std::uint32_t>(std::string_view(name).substr(1));
    // A child whose name carries no code cannot be asked for; the others still load.
    if (!code) {
      Logger::LogWarning("TerrainResManager: slope mesh without a code: " + name);
      continue;
    }
    (*slopePrefabMap)[*code] = t->gameObject();
  }
}

void TerrainResManager::LoadThemes() {
  TerrainThemes.clear();
  for (int i = 0; i < ThemeCount; ++i) {
    auto theme = std::make_shared<TerrainTheme>();
    theme->name = "theme_" + std::to_string(i + 1);
    theme->fullGridMat = GetMaterial("mat_ground_" + std::to_string(i + 1) + ".mat");
    theme->highLowMat = GetMaterial("mat_highLow_" + std::to_string(i + 1) + ".mat");
    // Every theme receives the same two mesh maps; themes differ in their name and materials, not
    // in their meshes.
    theme->highLowPrefabMap = highLowPrefabMap;
    theme->slopePrefabMap = slopePrefabMap;
    TerrainThemes.push_back(std::move(theme));
  }
}

void TerrainResManager::LoadDecoMap(const std::string& bundleName, ThemeType theme, DecorateType decoType,
                                    std::uint32_t firstId) {
  ABPtr ab = BundleManager::Instance().GetAB(bundleName);
  // A bundle that is not there is skipped without a log entry, and its ids then have no record.
  if (!ab) return;
  // Sorted as a copy: the record belongs to the bundle loader and keeps its authored order.
  std::vector<std::string> names(ab->assets.begin(), ab->assets.end());
  // The sorted position decides the id, so the order must be stable: with firstId 100 the third
  // name gets 102, and a name inserted before it would move it to 103.
  engine::SortCultureAware(names);
  const std::string postfix = ab->postfix.value_or("");
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::uint32_t id = firstId + static_cast<std::uint32_t>(i);
    const std::string assetName = GetAssetName(names[i], postfix);
    std::shared_ptr<engine::JsonAsset> prefab = GetTemplate(assetName);
    if (!prefab) {
      Logger::LogError("TerrainResManager: no decoration template " + assetName + " for id " +
                       std::to_string(id));
      // The id comes from i, so a skipped name still uses up its id and the names after it keep
      // theirs.
      continue;
    }
    // Two bundles that overlap in ids are an authoring fault; the first record stays usable.
    if (DecoInfoMap.count(id) != 0) {
      Logger::LogError("TerrainResManager: decoration id " + std::to_string(id) + " of " + assetName +
                       " is already taken by " + DecoInfoMap[id]->name);
      continue;
    }
    DecoInfoMap.emplace(id, std::make_shared<TerrainDecoInfo>(std::move(prefab), theme, decoType, id));
  }
}

void TerrainResManager::LoadStageMaterials() {
  auto load = [](const char* bundle, std::vector<std::shared_ptr<engine::Material>>& out) {
    out.clear();
    ABPtr ab = BundleManager::Instance().GetAB(bundle);
    if (!ab) {
      Logger::LogError(std::string("TerrainResManager: no material bundle ") + bundle);
      return;
    }
    const std::string postfix = ab->postfix.value_or("");
    // Failed loads are stored as null entries, which is why SwitchStageMaterial tests each
    // material before using it.
    for (std::string_view name : ab->assets) out.push_back(GetMaterial(GetAssetName(name, postfix)));
  };
  load(MatDeco_P, decoMaterials);
  load(MatGround_P, groundMaterials);
}

// ---------------------------------------------------------------- world stages

void TerrainResManager::SwitchWorldStage(std::int32_t stage) {
  stageIndex = stage;
  if (stage < 0 || stage >= kStageCount)
    throw std::out_of_range("world stage " + std::to_string(stage) + " is not 0, 1 or 2");
  WaterMaterial = waterMaterials[stage];
  WaterEffect = waterEffects[stage];
  // Takes no argument and reads stageIndex, so the index has to be stored before this call.
  SwitchStageMaterial();
}

void TerrainResManager::SwitchStageMaterial() {
  const std::int32_t s = stageIndex;
  ResManager* res = ResManager::Instance();
  // Without the stage's bundle the materials keep their present textures, although the water has
  // already been switched.
  if (res == nullptr || !res->HasBundle("terrainstage_" + std::to_string(s) + "_p")) return;
  for (const auto& m : decoMaterials) {
    if (!m) continue;
    const std::string name = m->name();
    const std::size_t underscore = name.rfind('_');
    // The part after the last underscore selects the texture: at stage 1 a material "mat_deco_3"
    // gets tex_deco_3_1.png. A name without an underscore is used whole.
    const std::string x = underscore == std::string::npos ? name : name.substr(underscore + 1);
    m->SetTexture("_MainTex", StageTexture("tex_deco_" + x + "_" + std::to_string(s) + ".png"));
  }
  for (const auto& m : groundMaterials) {
    if (!m) continue;
    const std::string name = m->name();
    // The theme digit closes the name; any other last character still gives a (missing) texture.
    const int n = name.empty() ? -static_cast<int>('0') : name.back() - '0';
    SetGroundTextures(*m, n, s);
  }
  // The first two themes' ground materials; the third theme keeps its textures.
  for (int i = 1; i <= ThemeCount - 1; ++i)
    if (auto m = GetMaterial("mat_ground_" + std::to_string(i) + ".mat")) SetGroundTextures(*m, i, s);
}
