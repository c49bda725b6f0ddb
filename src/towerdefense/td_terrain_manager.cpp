/*
 * Builds a level from a map record and tears it down again. LoadMapData finds the record by name
 * and passes it to InitMapData, which runs the build in a fixed order and ends by handing the
 * results to the spawner. CreateDeco fills the lists of start areas and tower places and sets the
 * exit, so it has to run for each record before the exit check. Decorations, path lines and the
 * terrain are kept in member references, through which Clear destroys them at the start of the
 * next build or on request.
 */
#include "towerdefense/td_terrain_manager.h"

#include <stdexcept>

#include "assets/bundle_manager.h"
#include "platform/assets/bundle_asset_resolver.h"
#include "platform/nav/nav_mesh_data.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/render/shader_globals.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object_graph.h"
#include "platform/scene/type_registry.h"
#include "towerdefense/td_cache_manager.h"
#include "towerdefense/td_map_area.h"
#include "towerdefense/td_map_data.h"
#include "towerdefense/td_monster_spawner.h"
#include "towerdefense/td_path_line.h"
#include "towerdefense/td_res_manager.h"
#include "towerdefense/td_terrain.h"
#include "towerdefense/td_terrain_utils.h"

// Only the references listed here are registered as fields. The decoration, path and area lists,
// the exit and the camera height are left out because the code below fills them at run time.
ENGINE_REGISTER_TYPE(TDDeco, "TDDeco", engine::MonoBehaviour, )
ENGINE_REGISTER_TYPE(TDTerrainManager, "TDTerrainManager", LuaBehaviour,
                     .Field("terrain", &TDTerrainManager::terrain)
                         .Field("lightTransform", &TDTerrainManager::lightTransform)
                         .Field("cameraTransform", &TDTerrainManager::cameraTransform)
                         .Field("_normalSurface", &TDTerrainManager::_normalSurface)
                         .Field("_bossSurface", &TDTerrainManager::_bossSurface)
                         .Field("decoRoot", &TDTerrainManager::decoRoot)
                         .Field("pathContainer", &TDTerrainManager::pathContainer)
                         .Field("terrainPrefab", &TDTerrainManager::terrainPrefab))

namespace {

// An instance of a template asset, placed nowhere yet; throws when the template is missing or
// holds no object.
engine::GameObject* Instantiate(const std::shared_ptr<engine::JsonAsset>& prefab, const std::string& what) {
  // An asset that is still referenced but no longer alive counts as missing, so holding the
  // pointer is not enough.
  if (!prefab || !prefab->alive()) throw std::runtime_error("TDTerrainManager: no " + what + " template");
  auto graph = prefab->graph();
  if (!graph) throw std::runtime_error("TDTerrainManager: the " + what + " template is no object graph");
  engine::InstantiateOptions options;
  options.resolver = &engine::BundleAssetResolver::Shared();
  engine::GameObject* object = engine::Instantiate(*graph, options);
  if (object == nullptr) throw std::runtime_error("TDTerrainManager: cannot copy the " + what + " template");
  return object;
}

// Looks the manager up on each call and throws when there is none, so callers can use the
// reference without a null check.
TDResManager& Resources() {
  TDResManager* res = TDResManager::Instance();
  if (res == nullptr) throw std::runtime_error("TDTerrainManager: no TDResManager in the scene");
  return *res;
}

}  // namespace

void TDDeco::Initiate(const std::shared_ptr<TDDecoInfo>& decoInfo) {
  info = decoInfo;
  gameObject()->set_name(info->name);
  // A prefab of another asset kind becomes null in this cast, and Instantiate then reports it as a
  // missing template.
  auto prefab = std::dynamic_pointer_cast<engine::JsonAsset>(info->prefab);
  engine::GameObject* instance = Instantiate(prefab, "decoration " + info->name);
  instance->SetActive(true);
  TDTerrainUtils::AddToParent(instance->transform(), transform(), true);
}

void TDDeco::SetData(const std::shared_ptr<TDDecoInfo>& decoInfo, const TDDecorate& record) {
  Initiate(decoInfo);
  engine::Transform* t = transform();
  // The placement goes on after Initiate because attaching the template copy keeps its world
  // scale. With a record scale of 2 and a copy of scale 1, the copy stays at local 1 and is shown
  // at 2. Scaling this object first would leave the copy at local 0.5 and cancel the record's
  // scale.
  t->set_localPosition({record.PosX(), record.PosY(), record.PosZ()});
  t->set_localScale({record.ScaleX(), record.ScaleY(), record.ScaleZ()});
  t->set_localEulerAngles({record.AngleX(), record.AngleY(), record.AngleZ()});
}

int TDTerrainManager::MapWidth() { return TDTerrainUtils::MapWidth; }
void TDTerrainManager::SetMapWidth(int value) { TDTerrainUtils::MapWidth = value; }
int TDTerrainManager::MapHeight() { return TDTerrainUtils::MapHeight; }
void TDTerrainManager::SetMapHeight(int value) { TDTerrainUtils::MapHeight = value; }

void TDTerrainManager::Start() {
  LuaBehaviour::Start();
  // The height is taken once, from where the scene placed the camera, and reused for each level,
  // as map records supply only x and z. Until Start has run it is 0.
  if (cameraTransform) cameraDefaultY = cameraTransform->position().y;
  if (lightTransform) {
    const engine::Vector3 f = lightTransform->forward();
    // The light direction is published once, so turning the light later does not reach the shaders
    // through this code. The fourth component is 0 because this is a direction, not a point.
    engine::ShaderGlobals::SetVector("_VertexShadowLightDir", {f.x, f.y, f.z, 0});
  }
}

void TDTerrainManager::OnDestroy() { LuaBehaviour::OnDestroy(); }

void TDTerrainManager::LoadMapData(const std::string& name) {
  const TDDecorateMapData* data = TDDecorateFullMap::GetData(name);
  if (data == nullptr) {
    Clear();
    throw std::runtime_error("TDTerrainManager: no level named \"" + name + "\"");
  }
  // Held for the build: a reload of the level set while building must not free the record.
  auto levels = TDDecorateFullMap::Instance();
  InitMapData(*data);
}

void TDTerrainManager::InitMapData(const TDDecorateMapData& mapData) {
  // Has to come first: CreateDeco and CreatePathLines append to the lists emptied here, and the
  // exit check below must see only this level's exit.
  Clear();
  // The size is stored before the terrain is made, because Initiate below gets it back through
  // MapWidth() and MapHeight().
  SetMapWidth(mapData.MapSizeX());
  SetMapHeight(mapData.MapSizeZ());

  engine::GameObject* terrainObject = Instantiate(terrainPrefab, "terrain");
  // Keeping the world placement matters only for the rotation here, since scale and position are
  // overwritten next.
  terrainObject->transform()->SetParent(transform(), true);
  terrainObject->transform()->set_localScale({1, 1, 1});
  terrainObject->transform()->set_localPosition({0, 0, 0});
  terrain = terrainObject->GetComponent<TDTerrain>();
  if (!terrain) throw std::runtime_error("TDTerrainManager: the terrain template has no TDTerrain");
  terrain->Initiate(MapWidth(), MapHeight());

  for (const TDDecorate& record : mapData._data) CreateDeco(record);

  if (cameraTransform) cameraTransform->set_position({mapData.CameraX(), cameraDefaultY, mapData.CameraZ()});

  CreatePathLines(mapData);

  // The exit is known only after all decorations exist. When this throws, the parts built so far
  // stay in the member lists until the next Clear.
  if (!endArea) throw std::runtime_error("TDTerrainManager: level \"" + mapData.Name() + "\" has no exit");
  std::vector<TDMapArea*> starts;
  for (const auto& area : startAreas) starts.push_back(area.get());
  // The order matters to the receiver: the normal agent type is at index 0 and the boss type at
  // index 1. A surface that is not set contributes 0, so the list has two entries either way.
  std::vector<int> ids = {_normalSurface ? _normalSurface->agentTypeID : 0,
                          _bossSurface ? _bossSurface->agentTypeID : 0};
  TDMonsterSpawner::Instance().Init(std::move(starts), endArea->transform()->position(), std::move(ids));
}

void TDTerrainManager::CreatePathLines(const TDDecorateMapData& mapData) {
  for (const TDPath& path : mapData._paths) {
    engine::GameObject* object = Instantiate(Resources().pathLinePrefab, "path-line");
    auto* line = object->GetComponent<TDPathLine>();
    if (line == nullptr) {
      // Until the line is in pathList, Clear cannot find its object, so each failure before that
      // point has to destroy it here.
      engine::Object::DestroyImmediate(object);
      throw std::runtime_error("TDTerrainManager: the path-line template has no TDPathLine");
    }
    try {
      line->SetPathPoints(path._points);
    } catch (...) {
      engine::Object::DestroyImmediate(object);
      throw;
    }
    // Points and index are set before the object is activated.
    line->index = path._index;
    object->SetActive(true);
    object->transform()->SetParent(pathContainer.get(), true);
    // Finds the first live line with a larger index and inserts before it. With 1 and 3 in the
    // list, a line of index 2 passes 1, stops at 3 and gives 1, 2, 3. Equal indexes keep their
    // arrival order, and references that have died are stepped over.
    auto at = pathList.begin();
    while (at != pathList.end() && !(*at && (*at)->index > line->index)) ++at;
    pathList.insert(at, line);
  }
}

void TDTerrainManager::InitMap(int, int, float) {
  // The terrain exists only between a build and the next Clear, unless a script has set one.
  if (!terrain) throw std::runtime_error("TDTerrainManager: no terrain to size");
  terrain->Initiate(MapWidth(), MapHeight());
}

TDDeco* TDTerrainManager::CreateDeco(const TDDecorate& record) {
  const std::shared_ptr<TDDecoInfo>& info = Resources().GetDecoInfo(record.Name());
  engine::GameObject* object = engine::GameObject::Create("TDDeco");
  auto* deco = object->AddComponent<TDDeco>();
  TDTerrainUtils::AddToParent(object->transform(), decoRoot ? decoRoot->transform() : nullptr, false);
  // Recorded before SetData, which throws when the template is missing, so that Clear can still
  // destroy the half-made object.
  decoList.push_back(deco);
  deco->SetData(info, record);
  // The first matching role wins, and a template with none of these roles is plain scenery.
  if (info->IsEnter()) {
    // Both lists grow together, so equal positions belong to the same start area. The components
    // go to the spawner, the transforms to scripts.
    startAreas.push_back(object->GetComponentInChildren<TDMapArea>(true));
    startAreaTransforms.push_back(object->transform());
  } else if (info->IsExit()) {
    endArea = object->GetComponentInChildren<TDMapArea>(true);
  } else if (info->IsTowerPlace()) {
    towerTransforms.push_back(object->transform());
  } else if (info->IsRoad()) {
    UseRoadNavigation(info->name);
  }
  return deco;
}

void TDTerrainManager::UseRoadNavigation(const std::string& roadName) {
  struct Kind {
    const char* suffix;
    engine::Ref<engine::NavMeshSurface> TDTerrainManager::*surface;
  };
  // Each pass pairs a file suffix with the surface it feeds, through a pointer to member. A road
  // named road_a looks for road_a_n.asset for the normal surface and road_a_b.asset for the boss
  // surface. When a level has several roads, a later one with data replaces what an earlier one
  // loaded.
  for (Kind kind : {Kind{"_n.asset", &TDTerrainManager::_normalSurface},
                    Kind{"_b.asset", &TDTerrainManager::_bossSurface}}) {
    engine::NavMeshSurface* surface = (this->*kind.surface).get();
    if (surface == nullptr) continue;
    auto asset = BundleManager::Instance().GetAsset(roadName + kind.suffix, engine::AssetKind::Object);
    std::string error;
    auto data = engine::NavMeshData::FromAsset(asset.get(), &error);
    if (!data) continue;  // missing or another kind: the surface keeps what it has
    surface->ReplaceData(std::move(data));
  }
}

engine::GameObject* TDTerrainManager::HitTestTowerPlace(const engine::Ray& ray) const {
  for (const auto& place : towerTransforms) {
    if (!place) continue;
    auto* box = place->gameObject()->GetComponentInChildren<engine::BoxCollider>(true);
    if (box == nullptr)
      throw std::runtime_error("TDTerrainManager: tower place " + place->gameObject()->name() +
                               " has no box collider");
    engine::RaycastHit hit;
    // The search stops at the first place hit in list order, which need not be the one nearest to
    // the ray's origin. The result is the object carrying the collider, which can be a child of
    // the tower place.
    if (box->Raycast(ray, hit, kHitDistance)) return box->gameObject();
  }
  return nullptr;
}

engine::Transform* TDTerrainManager::GetEndArea() const { return endArea ? endArea->transform() : nullptr; }

// Can run with nothing built: the loops then find empty lists, and the terrain is tested before
// use. Entries are tested too, since their objects may have been destroyed elsewhere.
void TDTerrainManager::Clear() {
  for (const auto& deco : decoList)
    if (deco) engine::Object::Destroy(deco->gameObject());
  decoList.clear();
  for (const auto& line : pathList)
    if (line) engine::Object::Destroy(line->gameObject());
  pathList.clear();
  // The spawner was given plain pointers to start areas that live inside the destroyed
  // decorations, so its data has to go with them.
  TDMonsterSpawner::Instance().ClearData();
  TDCacheManager::MapChanged();
  startAreaTransforms.clear();
  towerTransforms.clear();
  startAreas.clear();
  endArea = nullptr;
  if (terrain) {
    engine::Object::Destroy(terrain->gameObject());
    terrain = nullptr;
  }
}
