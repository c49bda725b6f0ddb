// A tower-defence level of 500 decorations built and cleared by the level builder (terrain from
// its template, every decoration made from its template, placed and sorted by kind, then Clear and
// the frame that frees what Clear destroyed), against the same objects made and destroyed
// directly: the same terrain instance sized the same way, and for each record an object with an
// instance of the same template under it, placed the same way, with no builder in between.
//
// After the last Clear the scene's objects, and the meshes and materials the scene shows, are
// counted against their counts before the first build; each level mesh must be freed too. The
// counts are printed as counters; a mismatch ends the case with an error line.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/assets/bundle_asset_resolver.h"
#include "platform/assets/resources.h"
#include "platform/core/application.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_file.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object_graph.h"
#include "platform/scene/scene_runtime.h"
#include "ratio_reporter.h"
#include "support/content_fixture.h"
#include "support/frame_driver.h"
#include "support/singleton_reset.h"
#include "support/temp_dir.h"
#include "towerdefense/td_map_data.h"
#include "towerdefense/td_monster_spawner.h"
#include "towerdefense/td_res_manager.h"
#include "towerdefense/td_terrain.h"
#include "towerdefense/td_terrain_manager.h"
#include "towerdefense/td_terrain_utils.h"

namespace {

using nlohmann::json;

constexpr int kDecorations = 500;
constexpr int kTowerPlaces = 60;
constexpr int kMapX = 40, kMapZ = 30;

// Built-in meshes and materials the decoration templates show, as content ships them.
const char* const kMeshes[] = {"Meshes/rock", "Meshes/tree", "Meshes/towerBase"};
const char* const kMaterials[] = {"Materials/deco1", "Materials/deco2"};

std::string MeshFile(int sides) {
  engine::Mesh mesh;
  std::vector<engine::Vector3> points = {{0, 1, 0}};
  std::vector<int> triangles;
  for (int i = 0; i < sides; ++i) {
    const float a = 6.2831853f * float(i) / float(sides);
    points.push_back({std::cos(a), 0, std::sin(a)});
    triangles.insert(triangles.end(), {0, 1 + i, 1 + (i + 1) % sides});
  }
  mesh.set_vertices(points);
  mesh.SetTriangles(triangles, 0);
  mesh.RecalculateNormals();
  return engine::WriteMeshFile(mesh);
}

json Component(const std::string& type, const json& fields = json::object(), int id = 0) {
  json c = {{"type", type}, {"fields", fields}};
  if (id != 0) c["id"] = id;
  return c;
}

json Child(const std::string& name, const json& components) {
  return {{"name", name}, {"components", components}};
}

// A model child showing one built-in mesh with one built-in material.
json Model(const char* mesh, const char* material) {
  return Child(
      "model",
      json::array({Component("MeshFilter", {{"mesh", {{"builtin", mesh}}}}),
                   Component("MeshRenderer", {{"materials", json::array({{{"builtin", material}}})}})}));
}

std::shared_ptr<engine::JsonAsset> Template(const std::string& name, const json& components,
                                            const json& children) {
  json root = {{"id", 1}, {"name", name}, {"components", components}, {"children", children}};
  json top = {{"objects", json::array({root})}};
  return std::make_shared<engine::JsonAsset>(engine::AssetKind::Prefab, name, top.dump());
}

json Area() { return Child("area", json::array({Component("TDMapArea", {{"_x", 1}, {"_z", 1}})})); }

json Record(const std::string& name, int i) {
  return {{"_posX", (i % kMapX) * 1000 + 500},
          {"_posZ", (i / kMapX % kMapZ) * 1000 + 500},
          {"_posY", 0},
          {"_angleY", (i * 37 % 360) * 1000},
          {"_scaleX", 1000 + i % 5 * 100},
          {"_decoName", name}};
}

// The level set of one level: a start, an exit, tower places and rocks and trees.
std::string LevelSet() {
  json decos = json::array({Record("enter_a", 0), Record("exit_a", 1)});
  for (int i = 2; i < kDecorations; ++i) {
    const char* name = i < 2 + kTowerPlaces ? "towerBase_1" : i % 2 ? "rock_1" : "tree_1";
    decos.push_back(Record(name, i));
  }
  json level = {{"_name", "Deco500"}, {"_mapSizeX", kMapX}, {"_mapSizeZ", kMapZ},     {"_cameraX", 20},
                {"_cameraZ", -4},     {"_data", decos},     {"_paths", json::array()}};
  return json{{"TDDecorateFullMap", {{"_datas", json::array({level})}}}}.dump();
}

// What the scene shows: distinct meshes of the mesh filters, distinct materials of the renderers.
struct Shown {
  std::set<const engine::Mesh*> meshes;
  std::set<const engine::Material*> materials;
  std::vector<std::weak_ptr<engine::Mesh>> meshHandles;
};

Shown CountShown() {
  Shown shown;
  for (engine::MeshFilter* filter : engine::FindObjectsOfType<engine::MeshFilter>(true))
    if (filter->sharedMesh && shown.meshes.insert(filter->sharedMesh.get()).second)
      shown.meshHandles.push_back(filter->sharedMesh);
  for (engine::Renderer* renderer : engine::FindObjectsOfType<engine::Renderer>(true))
    for (const auto& material : renderer->sharedMaterials)
      if (material) shown.materials.insert(material.get());
  return shown;
}

// The scene of the level builder: built-in content in a temporary folder, the resource component
// with the decoration templates, the builder with its decoration root and terrain template.
struct Scene {
  testsupport::TempDir dir;
  testsupport::SingletonReset fresh;
  testsupport::FrameDriver driver;
  std::shared_ptr<TDDecorateFullMap> levels;
  TDTerrainManager* manager = nullptr;
  std::map<std::string, std::shared_ptr<TDDecoInfo>> templates;
  // The templates' built-in meshes: shared content that stays loaded, not made by a level.
  std::set<const engine::Mesh*> contentMeshes;
  std::vector<std::shared_ptr<engine::Mesh>> content;

  Scene() {
    testsupport::BundleBuilder builtin("builtin");
    int sides = 6;
    for (const char* mesh : kMeshes)
      builtin.Add(std::string("resources/") + mesh + ".mesh", engine::AssetKind::Mesh, MeshFile(sides += 4));
    builtin.Add("resources/Custom/Deco.shader", "Shader \"Custom/Deco\" { SubShader {} }");
    for (const char* material : kMaterials)
      builtin.Add(std::string("resources/") + material + ".mat",
                  R"({"shader":"Custom/Deco","renderQueue":2000,"properties":{"_Color":[1,1,1,1]}})");
    builtin.WriteTo(dir / engine::kBuiltinArchiveName);
    engine::Application::setBuiltinResourcesPath(dir.str());
    engine::Resources::Reset();
    for (const char* name : kMeshes)
      if (auto mesh = engine::Resources::Load<engine::Mesh>(name, engine::AssetKind::Mesh)) {
        contentMeshes.insert(mesh.get());
        content.push_back(std::move(mesh));
      }

    levels = TDDecorateFullMap::FromBytes(LevelSet());
    TDMonsterSpawner::ResetForTests();

    // The resource component finds no bundles here; its decoration map is filled directly.
    auto* res = engine::GameObject::Create("TDResManager")->AddComponent<TDResManager>();
    auto add = [&](std::shared_ptr<engine::JsonAsset> prefab) {
      auto info = std::make_shared<TDDecoInfo>(prefab);
      res->DecoInfoMap[info->name] = info;
      templates[info->name] = info;
    };
    add(Template("enter_a", json::array(), json::array({Area()})));
    add(Template("exit_a", json::array(), json::array({Area()})));
    add(Template("towerBase_1", json::array({Component("BoxCollider", {{"size", {1, 1, 1}}})}),
                 json::array({Model("Meshes/towerBase", "Materials/deco1")})));
    add(Template("rock_1", json::array(), json::array({Model("Meshes/rock", "Materials/deco1")})));
    add(Template("tree_1", json::array(), json::array({Model("Meshes/tree", "Materials/deco2")})));

    manager = engine::GameObject::Create("TDTerrainManager")->AddComponent<TDTerrainManager>();
    manager->decoRoot = engine::GameObject::Create("decos");
    manager->pathContainer = engine::GameObject::Create("paths")->transform();
    json terrain = {
        {"objects",
         json::array(
             {{{"id", 1},
               {"name", "TDTerrain"},
               {"components", json::array({Component("TDTerrain", {{"groundMesh", {{"local", 11}}},
                                                                   {"gridMesh", {{"local", 21}}}})})},
               {"children",
                json::array(
                    {Child("ground", json::array({Component("TDGroundMesh", json::object(), 11)})),
                     Child("grid", json::array({Component("TDGridMesh", json::object(), 21)}))})}}})}};
    manager->terrainPrefab =
        std::make_shared<engine::JsonAsset>(engine::AssetKind::Prefab, "td_terrain", terrain.dump());
    driver.Step();  // Start
  }
  ~Scene() {
    TDMonsterSpawner::ResetForTests();
    engine::Application::Reset();
    engine::Resources::Reset();
  }

  const TDDecorateMapData& level() const { return levels->_datas[0]; }
};

// Compares the counts after the last clear with those before the first build.
void CheckBaseline(benchmark::State& state, std::size_t objectsBefore, const Shown& before,
                   const std::vector<std::weak_ptr<engine::Mesh>>& levelMeshes) {
  const std::size_t objects = engine::SceneRuntime::ObjectCount();
  const Shown after = CountShown();
  long meshesAlive = 0;
  for (const auto& mesh : levelMeshes)
    if (!mesh.expired()) ++meshesAlive;
  state.counters["objects_before"] = double(objectsBefore);
  state.counters["objects_after"] = double(objects);
  state.counters["meshes_before"] = double(before.meshes.size());
  state.counters["meshes_after"] = double(after.meshes.size());
  state.counters["materials_before"] = double(before.materials.size());
  state.counters["materials_after"] = double(after.materials.size());
  state.counters["level_meshes_seen"] = double(levelMeshes.size());
  state.counters["level_meshes_alive"] = double(meshesAlive);
  if (levelMeshes.empty()) state.SkipWithError("no level mesh was seen while the level stood");
  if (objects != objectsBefore || after.meshes != before.meshes || after.materials != before.materials ||
      meshesAlive != 0) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "not back to the baseline after Clear: objects %zu/%zu, meshes %zu/%zu, materials %zu/%zu, "
                  "%ld level meshes alive",
                  objects, objectsBefore, after.meshes.size(), before.meshes.size(), after.materials.size(),
                  before.materials.size(), meshesAlive);
    state.SkipWithError(text);
  }
}

// Level meshes: those the scene shows while built that it did not show before and that are not
// shared content.
void NoteLevelMeshes(benchmark::State& state, const Scene& scene, const Shown& before,
                     std::vector<std::weak_ptr<engine::Mesh>>& levelMeshes) {
  const Shown built = CountShown();
  state.counters["meshes_built"] = double(built.meshes.size());
  state.counters["materials_built"] = double(built.materials.size());
  for (const auto& handle : built.meshHandles)
    if (auto mesh = handle.lock();
        mesh && !before.meshes.count(mesh.get()) && !scene.contentMeshes.count(mesh.get()))
      levelMeshes.push_back(handle);
}

void BM_BuildAndClearLevel(benchmark::State& state) {
  Scene scene;
  const std::size_t objectsBefore = engine::SceneRuntime::ObjectCount();
  const Shown before = CountShown();
  std::vector<std::weak_ptr<engine::Mesh>> levelMeshes;
  std::size_t built = 0;
  for (auto _ : state) {
    scene.manager->InitMapData(scene.level());
    built = scene.manager->decoList.size();
    if (levelMeshes.size() < 64) NoteLevelMeshes(state, scene, before, levelMeshes);
    scene.manager->Clear();
    scene.driver.Step();  // frees what Clear destroyed
  }
  state.counters["decorations"] = double(built);
  state.counters["tower_places_sorted"] = double(kTowerPlaces);
  if (built != kDecorations) state.SkipWithError("the builder did not make every decoration");
  if (scene.content.size() != std::size(kMeshes)) state.SkipWithError("the built-in meshes did not load");
  CheckBaseline(state, objectsBefore, before, levelMeshes);
}

void BM_MakeAndDestroyDirectly(benchmark::State& state) {
  Scene scene;
  const std::size_t objectsBefore = engine::SceneRuntime::ObjectCount();
  const Shown before = CountShown();
  std::vector<std::weak_ptr<engine::Mesh>> levelMeshes;
  engine::InstantiateOptions options;
  options.resolver = &engine::BundleAssetResolver::Shared();
  const TDDecorateMapData& level = scene.level();
  std::vector<std::shared_ptr<engine::ObjectGraph>> graphs;
  for (const TDDecorate& record : level._data)
    graphs.push_back(
        std::static_pointer_cast<engine::JsonAsset>(scene.templates.at(record.Name())->prefab)->graph());
  auto terrainGraph = scene.manager->terrainPrefab->graph();
  engine::Transform* root = scene.manager->decoRoot->transform();
  std::vector<engine::GameObject*> objects;
  objects.reserve(level._data.size());
  for (auto _ : state) {
    engine::GameObject* terrain = engine::Instantiate(*terrainGraph, options);
    terrain->transform()->SetParent(scene.manager->transform(), true);
    terrain->GetComponent<TDTerrain>()->Initiate(kMapX, kMapZ);
    for (std::size_t i = 0; i < level._data.size(); ++i) {
      const TDDecorate& record = level._data[i];
      engine::GameObject* object = engine::GameObject::Create(record.Name());
      object->transform()->SetParent(root, false);
      engine::GameObject* instance = engine::Instantiate(*graphs[i], options);
      instance->SetActive(true);
      instance->transform()->SetParent(object->transform(), false);
      engine::Transform* t = object->transform();
      t->set_localPosition({record.PosX(), record.PosY(), record.PosZ()});
      t->set_localScale({record.ScaleX(), record.ScaleY(), record.ScaleZ()});
      t->set_localEulerAngles({record.AngleX(), record.AngleY(), record.AngleZ()});
      objects.push_back(object);
    }
    if (levelMeshes.size() < 64) NoteLevelMeshes(state, scene, before, levelMeshes);
    for (engine::GameObject* object : objects) engine::Object::Destroy(object);
    objects.clear();
    engine::Object::Destroy(terrain);
    scene.driver.Step();
  }
  CheckBaseline(state, objectsBefore, before, levelMeshes);
}

BENCHMARK(BM_BuildAndClearLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeAndDestroyDirectly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // No goal is set for the time: it is reported, against the same objects made directly.
  return bench::Main(argc, argv,
                     {{.label = "500 decorations built and cleared / the same objects made and destroyed",
                       .run = "BM_BuildAndClearLevel",
                       .baseline = "BM_MakeAndDestroyDirectly"}},
                     [](const bench::RatioReporter&) {
                       std::printf(
                           "Goal: a level of 500 decorations built and cleared: time reported; objects, "
                           "meshes and materials back to their baseline after Clear (counters above).\n");
                     });
}
