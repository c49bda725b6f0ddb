#pragma once
// A world scene's terrain resources over real bundle files: the mesh templates, theme, water and
// stage materials, water effects and decoration bundles, catalogued and loaded through the bundle
// loader, with the asset front door registering the stage bundles. Tests add or replace bundles
// before Load().
//
//   AddDecoBundle("terraindeco_03_p", {"b_1", "a_11"});
//   TerrainResManager* res = Load();
#include <map>
#include <string>
#include <vector>

#include "assets/res_manager.h"
#include "platform/scene/game_object.h"
#include "support/bundle_manager_fixture.h"
#include "support/content_fixture.h"
#include "support/log_capture.h"
#include "support/terrain_content.h"
#include "worldmap/terrain_res_manager.h"

namespace terraintest {

class TerrainResFixture : public bundletest::BundleManagerTest {
 protected:
  struct Bundle {
    std::vector<std::string> paths;
    std::vector<std::string> payloads;
    bool frontDoor = false;  // also registered with the asset front door (stage bundles)
    // A record with a factored folder and extension, as the catalogue writes one whose assets share
    // them: its asset entries are then the bare names.
    std::string prefix, postfix;
  };

  TerrainResFixture() {
    ResManager::SetOpeningUpdater([](ResManager&, MyDownloadingUI*, auto) {});  // no opening update here
    Bundle& meshes = bundles["terrain_p"];
    auto add = [&meshes](const std::string& file, std::string payload) {
      meshes.paths.push_back("Assets/HotRes/Terrain/" + file);
      meshes.payloads.push_back(std::move(payload));
    };
    add("mesh_highLow.prefab",
        testsupport::MeshTemplateJson("mesh_highLow", testsupport::HighLowChildNames()));
    add("mesh_slope.prefab",
        testsupport::MeshTemplateJson("mesh_slope", {"s3", "s30", "s12", "s120", "s5", "s10"}));
    for (int i = 1; i <= 3; ++i) {
      const std::string n = std::to_string(i);
      add("mat_ground_" + n + ".mat", testsupport::MaterialJson());
      add("mat_highLow_" + n + ".mat", testsupport::MaterialJson());
      add("mat_lowItem_" + n + ".mat", testsupport::MaterialJson("Custom/Water"));
      add("effect_lowItem_" + n + ".prefab", testsupport::TemplateJson("effect_lowItem_" + n));
    }
    AddMaterialBundle(TerrainResManager::MatDeco_P, {"mat_deco_tree", "mat_deco_rock"});
    AddMaterialBundle(TerrainResManager::MatGround_P, {"mat_terrain_1", "mat_terrain_2"});
  }
  // Decoration templates of these names, in this record order.
  void AddDecoBundle(const std::string& bundle, const std::vector<std::string>& names) {
    Bundle& b = bundles[bundle];
    b.prefix = "Assets/HotRes/TerrainDeco/" + bundle + "/";
    b.postfix = ".prefab";
    for (const std::string& name : names) {
      b.paths.push_back(b.prefix + name + b.postfix);
      b.payloads.push_back(testsupport::TemplateJson(name));
    }
  }
  void AddMaterialBundle(const std::string& bundle, const std::vector<std::string>& names) {
    Bundle& b = bundles[bundle];
    b = {};
    for (const std::string& name : names) {
      b.paths.push_back("Assets/HotRes/TerrainMats/" + name + ".mat");
      b.payloads.push_back(testsupport::MaterialJson());
    }
  }
  // The stage bundle with textures of these file names (".png" included).
  void AddStageBundle(int stage, const std::vector<std::string>& textures) {
    Bundle& b = bundles["terrainstage_" + std::to_string(stage) + "_p"];
    b.frontDoor = true;
    for (const std::string& t : textures) {
      b.paths.push_back("Assets/HotRes/TerrainStage/" + t);
      b.payloads.push_back(testsupport::MakePng(1, 1, {255, 255, 255, 255}));
    }
  }

  // Writes and catalogues every bundle, makes the catalogue current, then makes the asset front door
  // and the terrain resources (their loading runs inside the call).
  TerrainResManager* Load() {
    for (const auto& [name, b] : bundles) {
      testsupport::BundleBuilder builder(name);
      for (std::size_t i = 0; i < b.paths.size(); ++i) builder.Add(b.paths[i], b.payloads[i]);
      WriteLocal(builder);
      ABPtr record = bundletest::Record(name, b.paths);
      if (!b.postfix.empty()) {
        std::vector<std::string> bare;
        for (const std::string& p : b.paths)
          bare.push_back(p.substr(b.prefix.size(), p.size() - b.prefix.size() - b.postfix.size()));
        record->assets = bare;
        record->prefix = b.prefix;
        record->postfix = b.postfix;
      }
      catalogue->InternalAddAB(record);
    }
    UseCatalogue();
    driver.Step();
    res = engine::GameObject::Create("Main")->AddComponent<ResManager>();
    for (const auto& [name, b] : bundles)
      if (b.frontDoor) res->AddAB(catalogue->Get(name));
    terrainObject = engine::GameObject::Create("TerrainRes");
    terrain = terrainObject->AddComponent<TerrainResManager>();
    return terrain;
  }
  // Registers a stage bundle with the front door after loading (it arrives later).
  void RegisterWithFrontDoor(const std::string& bundle) { res->AddAB(catalogue->Get(bundle)); }

  std::map<std::string, Bundle> bundles;
  testsupport::LogCapture log;
  ResManager* res = nullptr;
  engine::GameObject* terrainObject = nullptr;
  TerrainResManager* terrain = nullptr;
};

}  // namespace terraintest
