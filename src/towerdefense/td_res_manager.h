#pragma once
// The resource component of the tower-defence scene. When created it registers, by object name,
// every decoration template of the bundles "td_decos_p", "td_levels_p" and "td_roads_p" (each
// bundle's asset paths in ascending culture-aware order; the first registration of a name wins,
// a later one is logged), and loads the mover and path-line templates and the seven materials of
// the mini-game. The level builder finds each decoration's template here; the monster pools make
// movers from the mover template. A theme switch sets numbered textures on the materials.
//
// The bundle record is left as it is: the registration walks a sorted copy of its asset list,
// because the asset index refers to the record's slots. An asset of the set-up that cannot be
// loaded is logged and its field stays empty; what needs it later fails with a clear error.
// Main thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/scene/mono_behaviour.h"

namespace engine {
class Material;
}

// One registered decoration template; its name decides the decoration's kind.
class TDDecoInfo {
 public:
  explicit TDDecoInfo(std::shared_ptr<engine::Asset> template_);

  std::shared_ptr<engine::Asset> prefab;
  std::string name;  // the template's object name, taken when made

  bool IsExit() const { return name.find("exit") != std::string::npos; }
  bool IsEnter() const { return name.find("enter") != std::string::npos; }
  bool IsTowerPlace() const { return name.find("towerBase") != std::string::npos; }
  bool IsRoad() const { return name.find("road") != std::string::npos; }
};

class TDResManager : public engine::MonoBehaviour {
 public:
  static constexpr const char* Deco_P = "td_decos_p";
  static constexpr const char* Level_P = "td_levels_p";
  static constexpr const char* Road_P = "td_roads_p";
  static TDResManager* Instance();

  std::map<std::string, std::shared_ptr<TDDecoInfo>> DecoInfoMap;
  std::vector<std::shared_ptr<TDDecoInfo>> levelInfos, roadInfos, decoInfos;
  std::shared_ptr<engine::Material> mat_tdGround, mat_tdDeco1, mat_tdDeco2, mat_tdRoad, mat_towerDoor,
      mat_towerHill, mat_towerHill2;
  // The mover template "TD_MoveAgent.prefab" (its root carries the mover component).
  std::shared_ptr<engine::JsonAsset> monterMoveAgentPrefab;
  std::shared_ptr<engine::JsonAsset> pathLinePrefab;

  // The template registered under `name`; throws std::out_of_range for a name not registered.
  const std::shared_ptr<TDDecoInfo>& GetDecoInfo(const std::string& name) const;
  void LoadDecoMap(const std::string& bundleName, std::vector<std::shared_ptr<TDDecoInfo>>& infoList);
  // The part of fullName after its last "/", followed by postfix when that is not empty.
  static std::string GetAssetName(const std::string& fullName, const std::string& postfix);
  void SwitchTheme(int index);

 protected:
  void Awake() override;
  void OnDestroy() override;
};
