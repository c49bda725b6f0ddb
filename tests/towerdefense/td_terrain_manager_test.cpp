// The level builder on real bundles: templates, the level set and baked road navigation data are
// bundle assets; a level is built, sorted by kind, hit-tested with rays, cleared and built again.
#include "towerdefense/td_terrain_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh.h"
#include "platform/render/shader_globals.h"
#include "support/bundle_manager_fixture.h"
#include "support/nav_fixture.h"
#include "towerdefense/td_dynamic_mesh.h"
#include "towerdefense/td_map_area.h"
#include "towerdefense/td_map_data.h"
#include "towerdefense/td_monster_spawner.h"
#include "towerdefense/td_path_line.h"
#include "towerdefense/td_res_manager.h"
#include "towerdefense/td_terrain.h"
#include "towerdefense/td_terrain_utils.h"

namespace {

using engine::Vector3;
using nlohmann::json;

// Builds a template with a single root object of id 1. Component ids in this file therefore start
// at 2, so that a local reference cannot mean the root by accident.
std::string Template(const std::string& name, const json& components = json::array(),
                     const json& children = json::array()) {
  json root = json::object();
  root["id"] = 1;
  root["name"] = name;
  root["components"] = components;
  root["children"] = children;
  json top = json::object();
  top["objects"] = json::array({root});
  return top.dump();
}

// An id of 0 means that the component gets none. Ids are given only to components that another
// field points at through Local.
json Component(const std::string& type, const json& fields = json::object(), int id = 0) {
  json c = json::object();
  if (id != 0) c["id"] = id;
  c["type"] = type;
  c["fields"] = fields;
  return c;
}

json Child(const std::string& name, const json& components) {
  json o = json::object();
  o["name"] = name;
  o["components"] = components;
  return o;
}

// A reference to something inside the same template by its id: {"local": 11} in the terrain
// template means the TDGroundMesh component that carries id 11.
json Local(int id) { return json::object({{"local", id}}); }

// Puts the area on a child object, not on the template root, so the builder has to search below
// the clone. The parent of the end area is then the clone itself.
json Area(float x, float z) {
  return json::array(
      {Child("area", json::array({Component("TDMapArea", json::object({{"_x", x}, {"_z", z}}))}))});
}
// A cube around the object's origin: size 1 on a place at x = 3 reaches from 2.5 to 3.5. The ray
// distances below rest on this.
json Box(float size) {
  return json::array({Component("BoxCollider", json::object({{"size", json::array({size, size, size})}}))});
}

// Level records hold whole thousandths: x = 2 is stored as 2000, an angle of 90 as 90000 and a
// scale of 1.5 as 1500. The cast truncates, so use values that are exact in thousandths.
json Deco(const std::string& name, float x, float z, float angleY = 0, float scale = 1) {
  return json::object({{"_posX", static_cast<int>(x * 1000)},
                       {"_posZ", static_cast<int>(z * 1000)},
                       {"_posY", 0},
                       {"_angleY", static_cast<int>(angleY * 1000)},
                       {"_scaleX", static_cast<int>(scale * 1000)},
                       {"_decoName", name}});
}

// Unlike the decoration fields, the camera position and the map size are stored as plain numbers,
// not in thousandths.
json Level(const std::string& name, int w, int h, const json& decos, const json& paths = json::array()) {
  return json::object({{"_name", name},
                       {"_mapSizeX", w},
                       {"_mapSizeZ", h},
                       {"_cameraX", 4.5},
                       {"_cameraZ", -2},
                       {"_data", decos},
                       {"_paths", paths}});
}

json Point(float x, float z) {
  return json::object({{"_posX", static_cast<int>(x * 1000)}, {"_posZ", static_cast<int>(z * 1000)}});
}

// Four points: three line points, one rounded corner.
json PathOf(int index, float startX) {
  // An L-shaped path: startX = 1 gives (1,0), (1,1), (1,3), (4,3). Because startX differs for each
  // path of Level1, it also serves as a mark that tells the two paths of index 2 apart after
  // sorting.
  return json::object({{"_index", index},
                       {"_points", json::array({Point(startX, 0), Point(startX, 1), Point(startX, 3),
                                                Point(startX + 3, 3)})}});
}

// Each test calls MakeScene first, which writes the bundles and fills the pointers below. The
// static level set and spawner are reset on both sides of a test, as they outlive the scene.
class TDTerrainManagerTest : public bundletest::BundleManagerTest {
 protected:
  TDTerrainManagerTest() {
    TDDecorateFullMap::Reset();
    TDMonsterSpawner::ResetForTests();
  }
  ~TDTerrainManagerTest() override {
    TDDecorateFullMap::Reset();
    TDMonsterSpawner::ResetForTests();
  }

  // Writes one good level and four that each reach a special case, then the templates they name.
  // The catalogue goes into use last, when both bundles are on disk and registered.
  void WriteContent() {
    json all = json::array();
    // The kinds are mixed on purpose: two starts, two exits, two tower places, a tree and a road,
    // with names such as enter_road that match two kinds. The path indices 2, 1, 2, 0 are out of
    // order and hold a duplicate.
    all.push_back(
        Level("Level1", 10, 8,
              json::array({Deco("enter_a", 1, 1), Deco("tree_1", 2, 2, 90, 1.5f), Deco("exit_a", 9, 7),
                           Deco("towerBase_1", 3, 3), Deco("enter_road", 1, 6), Deco("exit_road", 8, 7),
                           Deco("towerBase_2", 6, 3), Deco("road_a", 5, 5)}),
              json::array({PathOf(2, 1), PathOf(1, 2), PathOf(2, 3), PathOf(0, 4)})));
    // Names a start but no exit, so the error comes after a decoration has been made.
    all.push_back(Level("NoExit", 4, 4, json::array({Deco("enter_a", 1, 1)})));
    // The width is beyond what the terrain accepts. With no decorations, the size is the only
    // thing that can fail.
    all.push_back(Level("Huge", 5000, 8, json::array()));
    // towerBase_bare has no collider in its template, which the hit test meets only when a ray is
    // not already answered by the place listed before it.
    all.push_back(
        Level("Bare", 4, 4,
              json::array({Deco("towerBase_1", 1, 1), Deco("towerBase_bare", 3, 1), Deco("exit_a", 3, 3)})));
    // The first name is known and the second is not, so building stops after one decoration.
    all.push_back(Level("Unknown", 4, 4, json::array({Deco("tree_1", 1, 1), Deco("nothing", 2, 2)})));
    json levels = json::object({{"TDDecorateFullMap", json::object({{"_datas", all}})}});

    testsupport::BundleBuilder common("td_common_p");
    std::vector<std::string> paths;
    auto add = [&](testsupport::BundleBuilder& b, std::vector<std::string>& list, const std::string& file,
                   const std::string& payload) {
      b.Add("assets/hotres/td/" + file, payload);
      list.push_back("Assets/HotRes/td/" + file);
    };
    add(common, paths, "td_map_data.asset", levels.dump());
    // The line renderer has id 2 so that the path line's field can refer to it; both sit on the
    // same object.
    add(common, paths, "TDPathLine.prefab",
        Template("TDPathLine",
                 json::array({Component("LineRenderer", json::object(), 2),
                              Component("TDPathLine", json::object({{"lineRender", Local(2)}}))})));
    // Here the references run from the root's component down to components on its children, 11 on
    // the ground and 21 on the grid.
    add(common, paths, "td_terrain.prefab",
        Template("TDTerrain",
                 json::array({Component("TDTerrain",
                                        json::object({{"groundMesh", Local(11)}, {"gridMesh", Local(21)}}))}),
                 json::array({Child("ground", json::array({Component("TDGroundMesh", json::object(), 11)})),
                              Child("grid", json::array({Component("TDGridMesh", json::object(), 21)}))})));
    // Two bakes of the same floor that differ only in agent type. They are stored under the road
    // template's name plus _n and _b, which is how the builder finds them for road_a.
    auto normal = testsupport::BakeFloor(0, 0, 10, 8, 0, testsupport::SmallAgent(1));
    auto boss = testsupport::BakeFloor(0, 0, 10, 8, 0, testsupport::SmallAgent(3));
    add(common, paths, "road_a_n.asset", normal->ToBytes());
    add(common, paths, "road_a_b.asset", boss->ToBytes());
    WriteLocal(common);
    catalogue->InternalAddAB(bundletest::Record("td_common_p", paths));

    testsupport::BundleBuilder decos("td_decos_p");
    std::vector<std::string> decoPaths;
    // The area's x of 2 is unlike the 1 in the other templates, so the start area test can tell
    // that the fields came from this template.
    add(decos, decoPaths, "enter_a.prefab", Template("enter_a", json::array(), Area(2, 1)));
    add(decos, decoPaths, "enter_road.prefab", Template("enter_road", json::array(), Area(1, 1)));
    add(decos, decoPaths, "exit_a.prefab", Template("exit_a", json::array(), Area(1, 1)));
    add(decos, decoPaths, "exit_road.prefab", Template("exit_road", json::array(), Area(1, 1)));
    add(decos, decoPaths, "towerBase_1.prefab", Template("towerBase_1", Box(1)));
    add(decos, decoPaths, "towerBase_2.prefab", Template("towerBase_2", Box(1)));
    add(decos, decoPaths, "towerBase_bare.prefab", Template("towerBase_bare"));
    add(decos, decoPaths, "tree_1.prefab", Template("tree_1"));
    add(decos, decoPaths, "road_a.prefab", Template("road_a"));
    WriteLocal(decos);
    catalogue->InternalAddAB(bundletest::Record("td_decos_p", decoPaths));
    UseCatalogue();
  }

  // The scene: resources, the builder with its camera, light, surfaces and parents.
  void MakeScene() {
    // The content must be in place first, because the resource manager loads its templates as it
    // is added.
    WriteContent();
    engine::GameObject::Create("TDResManager")->AddComponent<TDResManager>();
    camera = engine::GameObject::Create("camera");
    camera->transform()->set_position({0, 12, 0});
    light = engine::GameObject::Create("light");
    // Turned by 90 degrees about x, the light looks straight down, so the expected direction has y
    // = -1.
    light->transform()->set_localEulerAngles({90, 0, 0});
    normalSurface = engine::GameObject::Create("normal")->AddComponent<engine::NavMeshSurface>();
    normalSurface->agentTypeID = 1;
    bossSurface = engine::GameObject::Create("boss")->AddComponent<engine::NavMeshSurface>();
    bossSurface->agentTypeID = 3;
    engine::GameObject* root = engine::GameObject::Create("TDTerrainManager");
    manager = root->AddComponent<TDTerrainManager>();
    // The fields are set after the component is added and before the first frame, since Start runs
    // in that frame and reads the camera and the light.
    manager->cameraTransform = camera->transform();
    manager->lightTransform = light->transform();
    manager->_normalSurface = normalSurface;
    manager->_bossSurface = bossSurface;
    manager->decoRoot = engine::GameObject::Create("decos");
    manager->pathContainer = engine::GameObject::Create("paths")->transform();
    manager->terrainPrefab =
        BundleManager::Instance().GetAsset<engine::JsonAsset>("td_terrain.prefab", engine::AssetKind::Prefab);
    ASSERT_NE(manager->terrainPrefab, nullptr);
    driver.Step();  // Start: the camera height and the light direction
  }

  // A reference to a destroyed transform tests false, so it is listed as "(gone)" instead of being
  // followed.
  std::vector<std::string> Names(const std::vector<engine::Ref<engine::Transform>>& list) {
    std::vector<std::string> names;
    for (const auto& t : list) names.push_back(t ? t->gameObject()->name() : "(gone)");
    return names;
  }

  engine::GameObject* camera = nullptr;
  engine::GameObject* light = nullptr;
  engine::NavMeshSurface* normalSurface = nullptr;
  engine::NavMeshSurface* bossSurface = nullptr;
  TDTerrainManager* manager = nullptr;
};

TEST_F(TDTerrainManagerTest, BuildsALevelSortedByKindWithPathsInIndexOrder) {
  MakeScene();
  EXPECT_FLOAT_EQ(manager->cameraDefaultY, 12);
  const engine::Vector4 lightDir = engine::ShaderGlobals::GetVector("_VertexShadowLightDir");
  EXPECT_NEAR(lightDir.y, -1, 1e-5);
  // w is 0 because the vector is a direction and not a position.
  EXPECT_EQ(lightDir.w, 0);

  manager->LoadMapData("Level1");
  // The builder publishes the size of the level through these static fields, which other code
  // reads without holding the builder.
  EXPECT_EQ(TDTerrainUtils::MapWidth, 10);
  EXPECT_EQ(TDTerrainUtils::MapHeight, 8);
  ASSERT_TRUE(manager->terrain);
  EXPECT_EQ(manager->terrain->transform()->parent(), manager->transform());
  // The ground reaches 15 cells beyond the level on each side: 10 + 30 = 40 cells need 41 points,
  // and 8 + 30 = 38 cells need 39.
  EXPECT_EQ(manager->terrain->groundMesh->mesh->vertexCount(), 41 * 39);
  // x and z come from the level record, while the height stays at the 12 remembered in Start.
  EXPECT_EQ(camera->transform()->position(), Vector3(4.5f, 12, -2));

  // All eight records are kept in record order whatever their kind, which is why the tree is at
  // index 1.
  ASSERT_EQ(manager->decoList.size(), 8u);
  TDDeco* tree = manager->decoList[1].get();
  EXPECT_EQ(tree->gameObject()->name(), "tree_1");
  EXPECT_EQ(tree->transform()->parent(), manager->decoRoot->transform());
  EXPECT_EQ(tree->transform()->localPosition(), Vector3(2, 0, 2));
  // The record holds a scale for x alone, so y and z stay at 1.
  EXPECT_EQ(tree->transform()->localScale(), Vector3(1.5f, 1, 1));
  EXPECT_NEAR(tree->transform()->localEulerAngles().y, 90, 1e-3);
  // Position, angle and scale belong to a holder named after the template, and the template's
  // clone is its only child. Code that needs the collider or the area must look below the holder.
  ASSERT_EQ(tree->transform()->childCount(), 1);
  EXPECT_EQ(tree->transform()->GetChild(0)->gameObject()->name(), "tree_1(Clone)");

  // "enter_road" is a start area only; "exit_road" is the exit and replaces the earlier "exit_a".
  EXPECT_EQ(Names(manager->GetStartAreas()), (std::vector<std::string>{"enter_a", "enter_road"}));
  ASSERT_EQ(manager->startAreas.size(), 2u);
  EXPECT_FLOAT_EQ(manager->startAreas[0]->X(), 2);
  ASSERT_NE(manager->GetEndArea(), nullptr);
  EXPECT_EQ(manager->GetEndArea()->parent()->gameObject()->name(), "exit_road(Clone)");
  EXPECT_EQ(Names(manager->GetTowerTransforms()), (std::vector<std::string>{"towerBase_1", "towerBase_2"}));

  // Paths 2, 1, 2, 0 in record order: 0, 1, the first 2, the second 2.
  ASSERT_EQ(manager->pathList.size(), 4u);
  std::vector<std::pair<int, long>> order;
  for (const auto& line : manager->pathList) {
    // Each path is noted as its index and its starting x, so {2, 1} before {2, 3} shows that equal
    // indices keep their record order. Rounding avoids comparing floats exactly.
    order.push_back({line->index, std::lround(line->startPoint1.x)});
    EXPECT_EQ(line->transform()->parent(), manager->pathContainer.get());
    EXPECT_TRUE(line->gameObject()->activeSelf());
  }
  EXPECT_EQ(order, (std::vector<std::pair<int, long>>{{0, 4}, {1, 2}, {2, 1}, {2, 3}}));
  EXPECT_EQ(manager->pathList[0]->lineRender->positionCount(), 9 * 3 + 1);

  // The road's baked data went to each surface; the spawner has the areas, the exit and the types.
  ASSERT_NE(normalSurface->navMeshData(), nullptr);
  EXPECT_TRUE(normalSurface->placed());
  EXPECT_TRUE(bossSurface->placed());
  EXPECT_EQ(TDMonsterSpawner::Instance().starts().size(), 2u);
  // The spawner is given the world position of the area itself, which is offset from the
  // decoration it belongs to.
  EXPECT_EQ(TDMonsterSpawner::Instance().destination(), manager->GetEndArea()->position());
  EXPECT_EQ(TDMonsterSpawner::Instance().agentIDs(), (std::vector<int>{1, 3}));
}

TEST_F(TDTerrainManagerTest, TheFirstListedTowerPlaceOnARayWins) {
  MakeScene();
  manager->LoadMapData("Level1");
  // The hit test answers with the clone that carries the collider, not with the holder listed in
  // towerTransforms, so the expected objects are taken one level down.
  const engine::GameObject* first =
      manager->towerTransforms[0]->gameObject()->transform()->GetChild(0)->gameObject();
  const engine::GameObject* second =
      manager->towerTransforms[1]->gameObject()->transform()->GetChild(0)->gameObject();
  // Along x from beyond the second place: it is nearer, but the first listed place is hit too.
  EXPECT_EQ(manager->HitTestTowerPlace(engine::Ray({20, 0, 3}, {-1, 0, 0})), first);
  // Straight down at x = 6 the ray passes clear of the first box, which ends at 3.5, so the second
  // place is found although it is listed later.
  EXPECT_EQ(manager->HitTestTowerPlace(engine::Ray({6, 10, 3}, {0, -1, 0})), second);
  // From the same point the ray goes up and away; a box behind its origin does not count.
  EXPECT_EQ(manager->HitTestTowerPlace(engine::Ray({6, 10, 3}, {0, 1, 0})), nullptr);
  // The first box begins at x = 2.5. From -4000 it is 4002.5 away and out of reach; from -3990 it
  // is 3992.5 away and still hit.
  EXPECT_EQ(manager->HitTestTowerPlace(engine::Ray({-4000, 0, 3}, {1, 0, 0})), nullptr);  // beyond 4000
  EXPECT_EQ(manager->HitTestTowerPlace(engine::Ray({-3990, 0, 3}, {1, 0, 0})), first);

  manager->LoadMapData("Bare");
  // The first place answers this ray, so the search ends before it comes to the place without a
  // collider.
  EXPECT_EQ(manager->HitTestTowerPlace(engine::Ray({1, 10, 1}, {0, -1, 0})),
            manager->towerTransforms[0]->GetChild(0)->gameObject());
  // This ray misses the first place, so the search goes on to the bare one and throws for want of
  // a collider.
  EXPECT_THROW(manager->HitTestTowerPlace(engine::Ray({3, 10, 1}, {0, -1, 0})), std::runtime_error);
  manager->Clear();
  // The same ray that threw now gives null, because Clear emptied the list and there is no place
  // left to examine.
  EXPECT_EQ(manager->HitTestTowerPlace(engine::Ray({3, 10, 1}, {0, -1, 0})), nullptr);
}

TEST_F(TDTerrainManagerTest, BadLevelsFailLoudlyAndLeaveNoHalfLevel) {
  MakeScene();
  manager->LoadMapData("Level1");
  ASSERT_TRUE(manager->terrain);
  engine::GameObject* oldTerrain = manager->terrain->gameObject();
  EXPECT_THROW(manager->LoadMapData("level1"), std::runtime_error);  // no such name: cleared first
  EXPECT_FALSE(manager->terrain);
  EXPECT_TRUE(manager->decoList.empty());
  EXPECT_TRUE(manager->pathList.empty());
  EXPECT_TRUE(manager->towerTransforms.empty());
  EXPECT_EQ(manager->GetEndArea(), nullptr);
  EXPECT_TRUE(TDMonsterSpawner::Instance().starts().empty());
  // Destruction waits for the end of the frame, so the old pointer can still be wrapped here. The
  // reference turns false once the step has run.
  engine::Ref<engine::GameObject> gone(oldTerrain);
  driver.Step();
  EXPECT_FALSE(gone);

  try {
    manager->LoadMapData("NoExit");
    ADD_FAILURE() << "a level without an exit was built";
  } catch (const std::runtime_error& e) {
    // The message is checked as well as the type, since other failures of a load throw
    // runtime_error too.
    EXPECT_NE(std::string(e.what()).find("has no exit"), std::string::npos) << e.what();
  }
  EXPECT_EQ(manager->decoList.size(), 1u);  // made before the error, gone with the next Clear

  EXPECT_THROW(manager->LoadMapData("Huge"), std::invalid_argument);
  // The terrain object is made before its size is checked, so after this error there is a terrain
  // without a mesh.
  EXPECT_EQ(manager->terrain->groundMesh->mesh, nullptr);

  EXPECT_THROW(manager->LoadMapData("Unknown"), std::out_of_range);
  // One and not two: each load clears what the failed load before it left, so only the tree of
  // this level is counted.
  EXPECT_EQ(manager->decoList.size(), 1u);
  manager->Clear();
  manager->Clear();  // nothing held: harmless
  EXPECT_TRUE(manager->decoList.empty());
}

TEST_F(TDTerrainManagerTest, RebuildingALevelLeavesNothingBehind) {
  MakeScene();
  // One build and clear before the count brings in whatever the first load creates for good, so
  // the comparison below sees only what repeated loads leave behind.
  manager->LoadMapData("Level1");
  manager->Clear();
  driver.Step();
  const std::size_t objects = engine::FindObjectsOfType<engine::GameObject>(true).size();
  // Weak pointers are used because a shared one would keep the meshes alive and hide a leak.
  std::vector<std::weak_ptr<engine::Mesh>> meshes;
  for (int i = 0; i < 20; ++i) {
    manager->LoadMapData("Level1");
    meshes.push_back(manager->terrain->groundMesh->mesh);
    meshes.push_back(manager->terrain->gridMesh->mesh);
    // A step after each load lets the destruction deferred by that load take place, as it would in
    // play.
    driver.Step();
  }
  manager->Clear();
  driver.Step();
  EXPECT_EQ(engine::FindObjectsOfType<engine::GameObject>(true).size(), objects);
  // Two meshes for each of 20 builds make 40, and no owner of any may remain.
  for (const auto& m : meshes) EXPECT_TRUE(m.expired());
}

}  // namespace
