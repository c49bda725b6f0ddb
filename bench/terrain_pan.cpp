// The terrain manager's pass when the map camera pans: a one-cell pan of a 64-cell window on a
// generated 1200 x 1200 map with 30% non-ground cells, against a full rebuild of the same view
// (Clear, then the same pass) in the same run. Both do the ground refresh and report every
// visible cell; the pan keeps the tiles that stay on screen, the rebuild returns every tile and
// builds each anew from the pools. Also reported: objects made per pan once the pools are warm,
// the pools' peak sizes after ToBigMap(true) and a 200-cell pan, and the heap over 1,000 pans.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/core/main_thread.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object_graph.h"
#include "platform/scene/transform.h"
#include "ratio_reporter.h"
#include "terrain_view_fixture.h"
#include "worldmap/my_terrain.h"
#include "worldmap/terrain_cache_manager.h"
#include "worldmap/terrain_grid_mesh.h"
#include "worldmap/terrain_ground_mesh.h"
#include "worldmap/terrain_manager.h"
#include "worldmap/terrain_map_data.h"
#include "worldmap/terrain_res_manager.h"
#include "worldmap/terrain_utils.h"

namespace {

constexpr std::int32_t kMap = 1200;
constexpr std::int32_t kWindow = 64;
constexpr float kCentre = 600.5f;

// A cell word of a generated map: 70% ground; the rest plateaus, cliff edges, water basins,
// dry basins and slopes, themes 0-2.
std::uint32_t RandomCell(std::mt19937& random) {
  std::uniform_real_distribution<float> u(0, 1);
  std::uniform_int_distribution<std::uint32_t> code(1, 14), theme(0, 2), dir(0, 3);
  std::uint32_t w = 0;
  TerrainMapData::_DES_THEME.Set(w, theme(random));
  const float r = u(random);
  auto set = [&w](TerrainType t, std::uint32_t autoData) {
    TerrainMapData::_DES_TERRAIN_TYPE.Set(w, static_cast<std::uint32_t>(t));
    TerrainMapData::_DES_DATA.Set(w, autoData);
  };
  if (r < 0.70f) set(TerrainType::eGround, 0);
  else if (r < 0.80f) set(TerrainType::eHigh, 15);
  else if (r < 0.87f) set(TerrainType::eHigh, code(random));
  else if (r < 0.93f) {
    set(TerrainType::eLow, 15);
    TerrainMapData::_DES_LOWTYPE.Set(w, 1);
  } else if (r < 0.97f) set(TerrainType::eLow, code(random));
  else {
    const std::uint32_t codes[] = {3, 5, 10, 12};
    set(TerrainType::eSlope, codes[dir(random)]);
    TerrainMapData::_DES_SLOPEDIR.Set(w, dir(random));
    TerrainMapData::_DES_SLOPEHIGHLOW.Set(w, u(random) < 0.5f ? 1 : 0);
  }
  return w;
}

// An inactive mesh template of n vertices (a cliff strip), as the mesh templates hold them.
engine::GameObject* MeshTemplate(const std::string& name, engine::Transform* holder,
                                 const std::shared_ptr<engine::Mesh>& mesh) {
  auto* go = engine::GameObject::Create(name);
  go->transform()->SetParent(holder, false);
  go->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
  go->AddComponent<engine::MeshRenderer>();
  return go;
}

std::shared_ptr<engine::Mesh> StripMesh() {
  auto mesh = std::make_shared<engine::Mesh>();
  std::vector<engine::Vector3> v;
  std::vector<std::int32_t> t;
  for (int i = 0; i < 12; ++i) {
    v.push_back({-0.5f + static_cast<float>(i) / 11, 0, 0});
    v.push_back({-0.5f + static_cast<float>(i) / 11, 0.62f, 0.2f});
  }
  for (int i = 0; i + 3 < 24; i += 2) t.insert(t.end(), {i, i + 1, i + 2, i + 1, i + 3, i + 2});
  mesh->set_vertices(v);
  mesh->SetTriangles(t, 0);
  return mesh;
}

// The terrain resources without bundles: three themes over shared cliff and slope templates.
void FillResources(TerrainResManager& res) {
  auto* holder = engine::GameObject::Create("templates");
  holder->SetActive(false);
  const auto mesh = StripMesh();
  for (std::uint32_t k = 1; k <= 14; ++k) {
    const std::size_t n = (k == 3 || k == 5 || k == 10 || k == 12) ? 12 : 2;
    std::vector<engine::Ref<engine::GameObject>> variants;
    for (std::size_t i = 0; i < n; ++i)
      variants.emplace_back(
          MeshTemplate("r" + std::to_string(k) + "_" + std::to_string(i), holder->transform(), mesh));
    (*res.highLowPrefabMap)[k] = std::move(variants);
  }
  for (std::uint32_t k : {3u, 30u, 12u, 120u, 5u, 10u})
    (*res.slopePrefabMap)[k] = MeshTemplate("s" + std::to_string(k), holder->transform(), mesh);
  res.TerrainThemes.clear();
  for (int i = 0; i < 3; ++i) {
    auto theme = std::make_shared<TerrainTheme>();
    theme->name = "theme_" + std::to_string(i + 1);
    theme->fullGridMat = std::make_shared<engine::Material>(nullptr);
    theme->highLowMat = std::make_shared<engine::Material>(nullptr);
    theme->highLowPrefabMap = res.highLowPrefabMap;
    theme->slopePrefabMap = res.slopePrefabMap;
    res.TerrainThemes.push_back(theme);
  }
  res.WaterMaterial = std::make_shared<engine::Material>(nullptr);
  res.WaterEffect = std::make_shared<engine::JsonAsset>(
      engine::AssetKind::Prefab, "effect_lowItem_1",
      R"({"objects": [{"name": "effect_lowItem_1", "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"}]}]})");
  res.stageIndex = 0;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct World {
  engine::Camera* camera = nullptr;
  MyTerrain* view = nullptr;
  TerrainGroundMesh* ground = nullptr;
  TerrainManager* manager = nullptr;
  TerrainCacheManager* pools = nullptr;
  engine::GameObject* tileRoot = nullptr;
  int at = 0;  // the window's column offset from the centre

  // Camera and window one cell further along x (back and forth around the centre), then the pass.
  void Pan(int step = 1) {
    at += step;
    camera->transform()->set_position({580.0f + static_cast<float>(at), 16, 580});
    view->MoveTo(kCentre + static_cast<float>(at), kCentre);
    ground->MoveTo();
  }
  void Rebuild() {
    manager->Clear();
    ground->MoveTo();
  }
};

World& Shared() {
  static World world = [] {
    engine::MainThread::BindToCurrentThread();
    std::mt19937 random(20261228);
    std::vector<std::uint32_t> words(static_cast<std::size_t>(kMap) * kMap);
    for (auto& w : words) w = RandomCell(random);
    TerrainMapData::SetCurrentMapData(std::make_shared<TerrainMapData>(kMap, kMap, std::move(words)));
    TerrainUtils::SeedRandom(7);

    // The resources' own loading finds no bundles here (and says so); the bench fills them in.
    std::fprintf(stderr, "bench_terrain_pan: the terrain resources are filled by hand\n");
    FillResources(*engine::GameObject::Create("TerrainRes")->AddComponent<TerrainResManager>());

    const std::shared_ptr<engine::ObjectGraph> cacheGraph = engine::ObjectGraph::Parse(
        ReadFile(std::string(TORVIK_SOURCE_DIR) + "/content/bundles/terrain_p/TerrainCache.prefab"));
    TerrainManager::Services services;
    services.makeCacheObject = [cacheGraph] { return engine::Instantiate(*cacheGraph); };
    TerrainManager::SetServices(std::move(services));

    World w;
    const bench::TerrainView parts = bench::MakeTerrainView();
    w.camera = parts.camera;
    w.ground = parts.ground;
    w.view = parts.view;
    MyTerrain* view = parts.view;

    auto* managerObject = engine::GameObject::Create("TerrainManager");
    managerObject->SetActive(false);
    w.manager = managerObject->AddComponent<TerrainManager>();
    w.tileRoot = engine::GameObject::Create("autoGridRoot");
    w.manager->autoGridRoot = w.tileRoot;
    w.manager->decoRoot = engine::GameObject::Create("decoRoot");
    w.manager->terrain = view;
    managerObject->SetActive(true);
    w.pools = dynamic_cast<TerrainCacheManager*>(w.manager->cacheManager());
    w.manager->InitMap(kMap, 400, 0, 10, kWindow, 0.5f);
    w.manager->ShowMap_Normal();
    w.Pan(0);
    return w;
  }();
  return world;
}

// The id the next engine object would get: the difference counts the objects made in between.
int NextObjectId() {
  auto* probe = engine::GameObject::Create("probe");
  const int id = probe->GetInstanceID();
  engine::Object::DestroyImmediate(probe);
  return id;
}

void BM_Pan(benchmark::State& state) {
  World& w = Shared();
  for (int i = 0; i < 4; ++i) w.Pan(i % 2 == 0 ? 1 : -1);  // warm pools for both positions
  long pans = 0;
  const int firstProbe = NextObjectId();
  const int probeCost = NextObjectId() - firstProbe;  // the ids a probe takes itself
  const int before = NextObjectId();
  for (auto _ : state) w.Pan(pans++ % 2 == 0 ? 1 : -1);
  state.counters["objects_made_per_pan"] =
      static_cast<double>(NextObjectId() - before - probeCost) / static_cast<double>(std::max(pans, 1L));
  state.counters["tiles"] = static_cast<double>(w.manager->autoGrids.size());
  state.counters["quads"] = w.ground->gridCount;
}

void BM_Rebuild(benchmark::State& state) {
  World& w = Shared();
  w.Rebuild();
  for (auto _ : state) w.Rebuild();
  state.counters["tiles"] = static_cast<double>(w.manager->autoGrids.size());
}

BENCHMARK(BM_Rebuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pan)->Unit(benchmark::kMicrosecond);

std::size_t Total(const std::map<std::uint32_t, TerrainCacheManager::Pool>& pools) {
  std::size_t n = 0;
  for (const auto& [code, list] : pools) n += list.size();
  return n;
}

// Peak pool sizes over a 200-cell pan on the world map, then the heap over 1,000 one-cell pans.
void PoolsAndMemory(const bench::RatioReporter&) {
  World& w = Shared();
  TerrainCacheManager& p = *w.pools;
  w.manager->ToBigMap(true);
  std::map<std::string, std::size_t> peak;
  auto note = [&] {
    const std::pair<const char*, std::size_t> sizes[] = {
        {"tiles", p.autoGridCache.size()},           {"full-grid quads", p.fullGridCache.size()},
        {"water quads", p.waterCache.size()},        {"water effects", p.waterEffectCache.size()},
        {"decorations", p.decoCache.size()},         {"cliff edges", Total(p.highLowGridCache)},
        {"slopes", Total(p.slopeGridCache)},         {"high patches", Total(p.highlowPatchCache)},
        {"ground patches", Total(p.groupPatchCache)}};
    for (const auto& [name, n] : sizes) peak[name] = std::max(peak[name], n);
  };
  for (int i = 0; i < 200; ++i) {
    w.Pan(1);
    note();
  }
  std::printf("\nbench_terrain_pan: peak pool sizes after ToBigMap(true) and a 200-cell pan\n");
  for (const auto& [name, n] : peak) std::printf("  %-18s %zu\n", name.c_str(), n);

  for (int i = 0; i < 10; ++i) w.Pan(i % 2 == 0 ? 1 : -1);
  const std::size_t heapBefore = mallinfo2().uordblks;
  const auto objectsBefore = static_cast<std::size_t>(w.tileRoot->transform()->childCount());
  for (int i = 0; i < 1000; ++i) w.Pan(i % 2 == 0 ? 1 : -1);
  const std::size_t heapAfter = mallinfo2().uordblks;
  std::printf(
      "bench_terrain_pan: 1,000 one-cell pans: heap in use %zu -> %zu bytes (%+lld), tile objects %zu -> "
      "%zu\n",
      heapBefore, heapAfter, static_cast<long long>(heapAfter) - static_cast<long long>(heapBefore),
      objectsBefore, static_cast<std::size_t>(w.tileRoot->transform()->childCount()));
}

}  // namespace

int main(int argc, char** argv) {
  return bench::Main(argc, argv,
                     {{.label = "one-cell pan / full rebuild, 64-cell window, 30% tiles",
                       .run = "BM_Pan",
                       .baseline = "BM_Rebuild",
                       .goal = 0.10}},
                     &PoolsAndMemory);
}
