#pragma once
// Every asset the world-map terrain draws with, loaded once when the component is created and
// served by code: the three ground themes and their materials, the cliff-edge meshes by corner code
// and variant, the slope meshes by code, the decoration records by the ids that map cells store,
// the water material and water effect of each world stage, and (TerrainPatchMeshData) the patch
// geometry per code. It also switches the world stage: another water material and effect, and other
// textures on the shared decoration and ground materials, which every user sees at once.
//
//   TerrainResManager* res = TerrainResManager::Instance();   // one per world scene
//   const TerrainDecoInfo& tree = res->GetDecoInfo(87);         // std::out_of_range for an unknown id
//   res->SwitchWorldStage(1);                                   // the scripts: Lua.SwitchWorldStage(1)
//
// A decoration bundle's templates take consecutive ids from the bundle's first id in the order of
// their asset names under the culture-aware collation (platform/core/culture_order.h), the order in
// which the maps were authored. The record of the bundle loader is never reordered: the names are
// sorted as a copy. The cliff and slope variants are the children of their mesh templates, copied
// once into an inactive holder below this component's object. Main thread only.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/render/material.h"
#include "platform/scene/mono_behaviour.h"
#include "worldmap/terrain_deco_info.h"
#include "worldmap/terrain_patch_mesh_data.h"
#include "worldmap/terrain_theme.h"

class TerrainResManager : public engine::MonoBehaviour {
 public:
  static constexpr const char* Deco_P = "terraindeco_";
  static constexpr const char* MatDeco_P = "terrainmats_deco_p";
  static constexpr const char* MatGround_P = "terrainmats_ground_p";
  static constexpr std::int32_t ThemeCount = 3;
  // The first decoration id of each bundle, by theme (rows) and decoration type (columns).
  static constexpr std::uint32_t kFirstDecoIds[3][4] = {
      {1, 36, 71, 86}, {101, 136, 171, 186}, {201, 216, 221, 231}};
  static constexpr std::int32_t kStageCount = 3;

  std::string typeName() const override { return "TerrainResManager"; }

  // The manager of the world scene, null while none exists.
  static TerrainResManager* Instance();

  // The record of a decoration id; std::out_of_range when no bundle gave that id.
  const TerrainDecoInfo& GetDecoInfo(std::uint32_t id) const;
  // The patch geometry of a code, built on first request and shared by every patch of that code.
  const std::shared_ptr<TerrainPatchMeshData>& GetPatch_High(std::uint32_t data);
  // The part of fullName after its last "/" (all of it without one), then postfix when given.
  static std::string GetAssetName(std::string_view fullName, std::string_view postfix);

  // Stores the stage, then takes that stage's water material and effect and re-textures the shared
  // materials. Stages are 0-2: another value is stored first and then refused with std::out_of_range,
  // water and textures unchanged (a tile then builds water without effect).
  void SwitchWorldStage(std::int32_t stageIndex);
  // The stage textures of the current stage on the decoration and ground materials; nothing while
  // the bundle "terrainstage_<stage>_p" is not registered with the asset front door.
  void SwitchStageMaterial();

  std::vector<std::shared_ptr<TerrainTheme>> TerrainThemes;
  std::shared_ptr<HighLowPrefabMap> highLowPrefabMap = std::make_shared<HighLowPrefabMap>();
  std::shared_ptr<SlopePrefabMap> slopePrefabMap = std::make_shared<SlopePrefabMap>();
  std::map<std::uint32_t, std::shared_ptr<TerrainDecoInfo>> DecoInfoMap;
  std::shared_ptr<engine::Material> WaterMaterial;
  std::shared_ptr<engine::JsonAsset> WaterEffect;  // object template
  std::vector<std::shared_ptr<engine::Material>> decoMaterials;
  std::vector<std::shared_ptr<engine::Material>> groundMaterials;
  std::array<std::shared_ptr<engine::Material>, kStageCount> waterMaterials;
  std::array<std::shared_ptr<engine::JsonAsset>, kStageCount> waterEffects;
  std::int32_t stageIndex = 0;
  std::map<std::uint32_t, std::shared_ptr<TerrainPatchMeshData>> patchHighCache;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void LoadWater();
  void LoadHighLowMeshes();
  void LoadSlopeMeshes();
  void LoadThemes();
  void LoadDecoMap(const std::string& bundleName, ThemeType theme, DecorateType decoType,
                   std::uint32_t firstId);
  void LoadStageMaterials();
  // The template's root copied under the (inactive) holder, or null (logged) when it is missing.
  engine::GameObject* CopyTemplate(const std::string& assetName);

  engine::Ref<engine::GameObject> templateHolder_;
};
