#pragma once
// The level builder of the tower-defence scene: turns one map record of the level set into a
// playable level. Building clears the previous level, sets the shared map size, makes the terrain
// from its template, creates every decoration and sorts it by the name of its template (start
// area, exit area, tower place, road with its prebaked navigation data), puts the camera at the
// level's start, makes the path lines in index order and hands the start areas, the exit point
// and the two monster agent types to the spawner. The level's script asks which tower place a
// touch ray hits and reads the lists (live, not copies).
//
// Bad levels fail loudly and keep the rest sound: an unknown level name clears the current level
// and then raises; a level without an exit raises at the spawner step; a tower place without a box
// collider raises in the hit test. Clear also forgets the exit area, whose object it destroys.
// The navigation surfaces keep their data after Clear until the next level's roads replace it.
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "core/lua_behaviour.h"
#include "platform/assets/asset.h"
#include "platform/core/math.h"
#include "platform/scene/object.h"

namespace engine {
class NavMeshSurface;
class Transform;
class GameObject;
}  // namespace engine
class TDDecorate;
class TDDecorateMapData;
class TDDecoInfo;
class TDMapArea;
class TDPathLine;
class TDTerrain;

// The component of every placed decoration.
class TDDeco : public engine::MonoBehaviour {
 public:
  std::shared_ptr<TDDecoInfo> info;

  // Names the object after the template and puts an instance of the template under it.
  void Initiate(const std::shared_ptr<TDDecoInfo>& info);
  // Initiate, then the record's position, scale and rotation as the object's local placement.
  void SetData(const std::shared_ptr<TDDecoInfo>& info, const TDDecorate& record);
};

class TDTerrainManager : public LuaBehaviour {
 public:
  static constexpr float kHitDistance = 4000;

  engine::Ref<TDTerrain> terrain;
  engine::Ref<engine::Transform> lightTransform;
  engine::Ref<engine::Transform> cameraTransform;
  float cameraDefaultY = 0;
  engine::Ref<engine::NavMeshSurface> _normalSurface;
  engine::Ref<engine::NavMeshSurface> _bossSurface;
  engine::Ref<engine::GameObject> decoRoot;
  engine::Ref<engine::Transform> pathContainer;
  std::vector<engine::Ref<TDDeco>> decoList;
  std::vector<engine::Ref<TDPathLine>> pathList;  // ascending by index
  std::vector<engine::Ref<engine::Transform>> towerTransforms;
  std::vector<engine::Ref<TDMapArea>> startAreas;
  std::vector<engine::Ref<engine::Transform>> startAreaTransforms;
  engine::Ref<TDMapArea> endArea;
  std::shared_ptr<engine::JsonAsset> terrainPrefab;

  static int MapWidth();
  static void SetMapWidth(int value);
  static int MapHeight();
  static void SetMapHeight(int value);

  // Builds the level of that name; an unknown name clears the current level, then throws
  // std::runtime_error.
  void LoadMapData(const std::string& name);
  void InitMapData(const TDDecorateMapData& mapData);
  // Sizes the current terrain again with the shared map size; the arguments are not used.
  void InitMap(int margin, int screenGridCount, float offsetScale);
  // The object of the first tower place (in towerTransforms order) whose box collider the ray
  // meets within 4000; none when no place is hit. Throws std::runtime_error at a place without one.
  engine::GameObject* HitTestTowerPlace(const engine::Ray& ray) const;
  std::vector<engine::Ref<engine::Transform>>& GetTowerTransforms() { return towerTransforms; }
  std::vector<engine::Ref<engine::Transform>>& GetStartAreas() { return startAreaTransforms; }
  engine::Transform* GetEndArea() const;
  std::vector<engine::Ref<TDPathLine>>& GetPathList() { return pathList; }
  void Clear();
  TDDeco* CreateDeco(const TDDecorate& record);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void UseRoadNavigation(const std::string& roadName);
  void CreatePathLines(const TDDecorateMapData& mapData);
};
