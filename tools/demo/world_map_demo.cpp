// The demo scene "WorldMapDemo": the sample world map from its bundle (or, on a second run, from
// the cache the first run wrote), its cells and ground heights, marches drawn on it (march_demo),
// border walls around its high ground, and an alliance territory query.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/lua_manager.h"
#include "core/string_bytes.h"
#include "demo/demo_scenes.h"
#include "demo/march_demo.h"
#include "demo/terrain_stage_demo.h"
#include "platform/core/format.h"
#include "platform/lua/lua_state.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/mono_behaviour.h"
#include "worldmap/alliance_map.h"
#include "worldmap/terrain_boundary.h"
#include "worldmap/terrain_map_data.h"
#include "worldmap/terrain_utils.h"

namespace demo {

namespace {

// The first property that applies wins: a decoration hides the terrain under it, high, slope or
// low terrain hides the block type, and the theme shows only on ground that is neither block nor
// road. A road cell with a decoration prints as T or o, not as =.
char CellChar(std::uint32_t word) {
  if (TerrainMapData::HasDecorate(word))
    return TerrainMapData::GetDecorateState(word) == DecorateState::eRoot ? 'T' : 'o';
  switch (TerrainMapData::GetTerrainType(word)) {
    case TerrainType::eHigh: return '^';
    case TerrainType::eSlope: return 's';
    case TerrainType::eLow: return TerrainMapData::GetLowType(word) == LowLandType::eWater ? '~' : '_';
    case TerrainType::eGround: break;
  }
  switch (TerrainMapData::GetBlockType(word)) {
    case BlockType::eBlock: return '#';
    case BlockType::eRoad: return '=';
    default:
      return TerrainMapData::GetTheme(word) == static_cast<std::uint32_t>(ThemeType::eDirt) ? ',' : '.';
  }
}

// The scripts' own way in: "Lua.SetBigMap_Default()" in the running script state.
bool SelectMapFromScript(const SceneStage& stage) {
  engine::lua::LuaState* state = LuaManager::Instance().GetMainState();
  if (state == nullptr) {
    stage.Print("WorldMapDemo: no script state");
    return false;
  }
  // This tells only whether DoString gave a value, so RunWorldMapDemo also checks that
  // TerrainMapData::Data() is set before it uses the map.
  return state->DoString("Lua.SetBigMap_Default()", "WorldMapDemo").has_value();
}

std::string Fixed(double v, int digits = 2) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", digits, v);
  return text;
}

// Runs the scene's frame tasks.
class DemoHost : public engine::MonoBehaviour {};

// Steps frames until `done`, at most `seconds` of real time (worker-pool jobs finish on their own
// threads meanwhile).
template <class Done>
bool StepUntil(const SceneStage& stage, Done done, double seconds) {
  // The condition is tested before the deadline, so one that already holds returns true without a
  // frame. The deadline is looked at only between frames, so a long Step can run past it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    stage.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Packs each point into 8 bytes, the 4 of x and then the 4 of y, in the machine's own byte order.
// Four corners make 32 bytes, and the second corner's y starts at byte 12.
std::shared_ptr<const TorvikHot::StringBytes> Polygon(const std::vector<engine::Vector2>& points) {
  std::vector<std::uint8_t> bytes(points.size() * 8);
  for (std::size_t i = 0; i < points.size(); ++i) {
    std::memcpy(&bytes[8 * i], &points[i].x, 4);
    std::memcpy(&bytes[8 * i + 4], &points[i].y, 4);
  }
  return std::make_shared<const TorvikHot::StringBytes>(std::move(bytes));
}

engine::MeshFilter* WallObject(const char* name, engine::Transform* parent) {
  engine::GameObject* go = engine::GameObject::Create(name);
  go->transform()->SetParent(parent);
  auto* filter = go->AddComponent<engine::MeshFilter>();
  auto* renderer = go->AddComponent<engine::MeshRenderer>();
  engine::ShaderProperties props;
  props.SetColor(TerrainBoundary::kColorProperty, engine::Color(1, 0.8f, 0, 1));
  renderer->set_sharedMaterial(std::make_shared<engine::Material>("border", "Custom/Wall", 3000, props));
  return filter;
}

// Walls around the two high plateaus of the sample map: vertex counts of both walls.
bool ShowBorders(const SceneStage& stage) {
  engine::GameObject* go = engine::GameObject::Create("Border");
  auto* border = go->AddComponent<TerrainBoundary>();
  border->outFilter = WallObject("Out", go->transform());
  border->inFilter = WallObject("In", go->transform());
  border->Initiate();
  // The rectangles span 12 to 17 by 1 to 3 and 4 to 8 by 11 to 13. Both list their corners in the
  // same turning direction, starting at the lowest pair.
  border->InitiateByBytes(
      {Polygon({{12, 1}, {12, 3}, {17, 3}, {17, 1}}), Polygon({{4, 11}, {4, 13}, {8, 13}, {8, 11}})});
  stage.Step();
  // The walls are built by a routine that goes on over several frames, so its end is polled for up
  // to 10 seconds. The vertex counts are read only when it ended in that time.
  const bool built = StepUntil(
      stage, [&] { return border->routine()->finished(); }, 10);
  stage.Step(2);
  if (built)
    stage.Print(
        engine::Format("WorldMapDemo: border walls of 2 plateaus: outer {0} vertices, inner {1} vertices",
                       border->outMesh()->vertexCount(), border->inMesh()->vertexCount()));
  else stage.Print("WorldMapDemo: the border walls were not built in time");
  engine::Object::Destroy(go);
  stage.Step();
  return built;
}

}  // namespace

// A map that does not load ends the demo at once. After that a failed part only turns the result
// false, and the parts behind it still run and print.
bool RunWorldMapDemo(const SceneStage& stage) {
  std::error_code ignored;
  // Asked before the map loads, because the first run writes this file while loading; asked later,
  // it would report the cache on that run too. With the error code, a file system error counts as
  // no cache instead of throwing.
  const bool cached = std::filesystem::exists(TerrainMapData::CachePath("map"), ignored);
  if (!SelectMapFromScript(stage) || !TerrainMapData::Data()) {
    stage.Print("WorldMapDemo: the sample map did not load");
    return false;
  }
  const TerrainMapData& map = *TerrainMapData::Data();
  stage.Print(engine::Format("WorldMapDemo: map {0} x {1} cells {2}", map.col(), map.row(),
                             cached ? "from cache" : "from bundle, cache written"));
  // Row 0 is printed first, so z grows down the output and x to the right.
  for (std::int32_t z = 0; z < map.row(); ++z) {
    std::string line;
    for (std::int32_t x = 0; x < map.col(); ++x) line += CellChar(map(x, z));
    stage.Print("  " + line);
  }
  // The third to fifth points keep x at 13.5 and move z through 3.1, 3.5 and 3.9, which shows how
  // the height changes between two whole z values.
  struct Point {
    float x, z;
  } points[] = {{1.5f, 1.5f},  {13.5f, 1.5f}, {13.5f, 3.1f}, {13.5f, 3.5f},
                {13.5f, 3.9f}, {20.5f, 5.5f}, {19.5f, 2.5f}};
  for (const Point& p : points)
    stage.Print("WorldMapDemo: height at (" + Fixed(p.x) + ", " + Fixed(p.z) +
                ") = " + Fixed(TerrainUtils::CalY(p.x, p.z), 4));
  // The root comes back through rx and rz. The message below has its cell coordinates written into
  // the text, so it must change together with the ones queried here.
  std::int32_t rx = 0, rz = 0;
  TerrainMapData::GetDecorateRootXZ(3, 5, rx, rz);
  stage.Print(engine::Format("WorldMapDemo: decoration id {0} at (2, 5) covers (3, 5), root ({1}, {2})",
                             TerrainMapData::GetDecorateID(2, 5), rx, rz));

  // Marches on the map, paced by the update hub, which runs while a main camera shows the map.
  engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject->set_tag("MainCamera");
  cameraObject->AddComponent<engine::Camera>();
  engine::GameObject* hostObject = engine::GameObject::Create("WorldMapDemo");
  auto* host = hostObject->AddComponent<DemoHost>();
  // The printer holds stage by reference. That works because stage outlives this call and the
  // coroutine's host is destroyed before it returns.
  engine::Coroutine marches =
      host->StartCoroutine(MarchDemo([&stage](const std::string& line) { stage.Print(line); }));
  const bool marched = StepUntil(
      stage, [&] { return marches.isDone(); }, 60);
  if (!marched) stage.Print("WorldMapDemo: the marches did not finish in time");
  const bool walled = ShowBorders(stage);

  // Two touching pieces of one alliance's territory, queried across the seam and at the edge.
  AllianceMap alliance(8, 8);
  // Two groups of four numbers, one for each piece. The query points at x 5.9 and 6.1 share z 3.5
  // and are the pair across the seam.
  std::vector<std::int32_t> pieces = {6, 2, 4, 4, 2, 2, 4, 4};
  alliance.Build(pieces);
  for (const Point& p :
       {Point{2.5f, 2.5f}, Point{5.9f, 3.5f}, Point{6.1f, 3.5f}, Point{4.5f, 2.2f}, Point{10.5f, 3.5f}})
    stage.Print("WorldMapDemo: alliance at (" + Fixed(p.x) + ", " + Fixed(p.z) +
                "): in = " + (alliance.IsInAlliance(p.x, p.z, 1) ? "yes" : "no") +
                ", alpha = " + Fixed(alliance.GetInAlliance(p.x, p.z, 1)));
  engine::Object::Destroy(hostObject);
  engine::Object::Destroy(cameraObject);
  stage.Step();
  // Kept in a variable so that it runs even when the marches or walls failed; placed directly in
  // the && below, it would be skipped.
  const bool terrain = ShowTerrainPoolsAndStages(stage);
  return marched && walled && terrain;
}

}  // namespace demo
