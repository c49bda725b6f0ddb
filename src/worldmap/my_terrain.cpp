/*
 * Moves a window of terrain cells along with the map camera and decides which cells and objects
 * are in view. The screen corners are cast onto the ground and turned into limits relative to the
 * camera, which change with its height; CameraPosChanged then adds the camera's position so that
 * world coordinates can be tested directly. Initiate must come first, then SetScale or SetPosition
 * as the camera zooms or moves. SetPosition snaps to whole cells and only marks the meshes, which
 * LateUpdate moves once per frame.
 */
#include "worldmap/my_terrain.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "core/truncate_to_int.h"
#include "movement/update_manager.h"
#include "platform/render/shader_globals.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"
#include "worldmap/terrain_grid_mesh.h"
#include "worldmap/terrain_ground_mesh.h"
#include "worldmap/terrain_utils.h"

ENGINE_REGISTER_TYPE(MyTerrain, "MyTerrain", LuaBehaviour,
                     .Field("groundMesh", &MyTerrain::groundMesh)
                         .Field("gridMesh", &MyTerrain::gridMesh)
                         .Field("mapCamera", &MyTerrain::mapCamera))

namespace {

// Single-precision equality with a relative tolerance, as camera heights are compared.
bool Approximately(float a, float b) {
  // The tolerance grows with the values: near 100 it is 0.0001, so 100.00005 matches and 100.001
  // does not. The tiny floor lets 0 equal 0 despite the strict comparison.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-45f * 8);
}

std::int32_t Trunc(float v) { return TorvikHot::TruncateToInt32(v); }

// An edge whose ends share x up to rounding runs straight up the screen (a camera looking
// straight down): its slope would be a division by (nearly) zero.
bool IsVertical(engine::Vector3 a, engine::Vector3 b) {
  // The tolerance follows the edge's length in z: for ends 200 apart in z, an x difference up to
  // 0.002 counts as vertical.
  return std::fabs(b.x - a.x) <= 1e-5f * std::max(1.0f, std::fabs(b.z - a.z));
}

}  // namespace

void MyTerrain::Initiate(std::int32_t mapSize, std::int32_t kingdomSize, std::int32_t blackAreaSize,
                         std::int32_t margin, std::int32_t gridCount, float offsetScale) {
  (void)blackAreaSize;
  if (gridCount <= 0 || gridCount > kMaxScreenGridCount)
    throw std::invalid_argument("screenGridCount " + std::to_string(gridCount) + " is not 1 to " +
                                std::to_string(kMaxScreenGridCount));
  if (!groundMesh || !gridMesh) throw std::runtime_error("MyTerrain needs its ground and grid meshes");
  configWidth = configHeight = mapSize;
  screenGridCount = gridCount;
  // Centres the kingdom on the map: sizes 1200 and 200 give 500 to 700, with the upper end
  // exclusive in IsGridAvailable.
  const std::int32_t k = (mapSize - kingdomSize) / 2;
  kingdomLeft = kingdomTop = k;
  kingdomRight = kingdomBottom = k + kingdomSize;
  MarchSimulator::UpdateManager::Instance()->Size = gridCount;
  // A quarter of the window is kept from each map border, then loosened by the margin. For 40
  // cells, margin 2 and map 1200, the limits are 8 and 1192.
  const float b = static_cast<float>(gridCount) * 0.25f;
  minLeft = minTop = b - static_cast<float>(margin);
  maxRight = static_cast<float>(configWidth) - b + static_cast<float>(margin);
  maxBottom = static_cast<float>(configHeight) - b + static_cast<float>(margin);
  // Adding 0.5 before truncation rounds a positive product to the nearest cell.
  offsetX = offsetZ = Trunc(static_cast<float>(gridCount) * offsetScale + 0.5f);
  // The meshes receive this terrain, so the sizes and offsets above are set before they are
  // initiated.
  groundMesh->Initiate(this);
  gridMesh->Initiate(this);
  gridMesh->gameObject()->SetActive(false);
  ValidateRealCorners(false);
}

void MyTerrain::SetScale(float newScale, float worldX, float worldZ) {
  scale = newScale;
  // The limits must be renewed before the move, because CameraPosChanged uses the slopes and the
  // centre. The move is forced since a zoom can leave the window on the same cell.
  ValidateRealCorners(false);
  SetPosition(worldX, worldZ, true);
}

bool MyTerrain::ValidateRealCorners(bool force) {
  engine::Camera* camera = mapCamera.get();
  if (camera == nullptr) return false;
  if (!screenCornersMade_) {
    // Made once and kept; the corners run bottom left, top left, top right, bottom right.
    const engine::Vector3 wh = camera->ViewportToScreenPoint({1, 1, 0});
    sc = {engine::Vector3{0, 0, 0}, engine::Vector3{0, wh.y, 0}, engine::Vector3{wh.x, wh.y, 0},
          engine::Vector3{wh.x, 0, 0}};
    screenCornersMade_ = true;
  }
  const engine::Vector3 cam = camera->transform()->position();
  // The limits are relative to the camera, so moving it sideways leaves them valid and only a new
  // height calls for more work. Pass force when something else about the view changed.
  if (!force && Approximately(cam.y, formerMapCameraY)) return true;
  for (int i = 0; i < 4; ++i) {
    // The depth of 300 only picks a point on the corner's ray; GetCastPoint then slides it along
    // that ray.
    wc[i] = camera->ScreenToWorldPoint({sc[i].x, sc[i].y, 300});
    if (!GetCastPoint(wc[i])) return false;
  }
  wc[5] = (wc[0] + wc[1] + wc[2] + wc[3]) * 0.25f;
  // Mirrors the top left corner through the centre, giving a lower limit for x + z opposite to the
  // upper one.
  wc[4] = wc[5] * 2.0f - wc[1];
  for (auto& p : wc) p = p - cam;

  const engine::Vector3 c0 = wc[0], c1 = wc[1], c2 = wc[2], c3 = wc[3], c4 = wc[4];
  maxZPX = c1.x + c1.z + _TFIX;
  minZPX = c4.x + c4.z + _BFIX;
  maxZMX = c1.z - c1.x + _RLFIX;
  minZMX = c4.z - c4.x + _RRFIX;
  maxZPXG = maxZPX + _GTFIX;
  minZPXG = minZPX + _GBFIX;
  // An edge straight up the screen has no slope; it becomes a vertical line (see InLines).
  maxEdge_ = {};
  minEdge_ = {};
  if (IsVertical(c0, c1)) {
    maxA = maxB = 0;
    maxEdge_ = {true, c1.x - _TLFIX, c1.x - _TLFIX - _GLFIX, 1};
    // The sign tells on which side of the line the view's centre lies, as a vertical line has no
    // above or below.
    maxEdge_.side = wc[5].x >= maxEdge_.lineX ? 1.0f : -1.0f;
  } else {
    maxA = (c1.z - c0.z) / (c1.x - c0.x);
    // The left edge is shifted along x. For ends (0, 0) and (10, 20) the slope is 2, and a shift
    // of 1 gives maxB = 2, so the line reaches z = 20 at x = 9. The right edge below is shifted
    // along z instead.
    maxB = c1.z - maxA * c1.x + maxA * _TLFIX;
  }
  if (IsVertical(c3, c2)) {
    minA = minB = 0;
    minEdge_ = {true, c2.x, c2.x, 1};
    minEdge_.side = wc[5].x >= minEdge_.lineX ? 1.0f : -1.0f;
  } else {
    minA = (c2.z - c3.z) / (c2.x - c3.x);
    minB = c2.z - minA * c2.x + _TRFIX;
  }
  maxBG = maxB + maxA * _GLFIX;
  minBG = minB + _GRFIX;
  // Stored only on success, so a failed attempt is repeated at the next call even at the same
  // height.
  formerMapCameraY = cam.y;
  return true;
}

bool MyTerrain::GetCastPoint(engine::Vector3& p) const {
  engine::Camera* camera = mapCamera.get();
  if (camera == nullptr) return false;
  const engine::Vector3 cam = camera->transform()->position();
  const engine::Vector3 d = p - cam;
  if (Approximately(d.y, 0)) return false;
  // Scales the ray from the camera to end at height 0. With the camera at height 10 and the point
  // at -290, d.y is -300, the factor is 1/30 and the result lies at y = 0. A level ray is refused
  // above, as it would divide by zero.
  p = cam + d * (std::fabs(cam.y) / std::fabs(d.y));
  return true;
}

engine::Camera& MyTerrain::RequireCamera() const {
  engine::Camera* camera = mapCamera.get();
  if (camera == nullptr) throw std::runtime_error("MyTerrain has no map camera");
  return *camera;
}

void MyTerrain::CameraPosChanged() {
  const engine::Vector3 cam = RequireCamera().transform()->position();
  cameraX_ = cam.x;
  // Folds the camera into one constant per test. With the camera at x 50, z 60, the point (53, 64)
  // gives 117 - 110 = 7, the same as its relative 3 + 4. These constants go stale when the camera
  // moves or the slopes change.
  plusFix = -cam.z - cam.x;
  minusFix = cam.x - cam.z;
  maxFix = cam.z - cam.x * maxA;
  minFix = cam.z - cam.x * minA;
  _trapeCenter = cam + wc[5];
}

// Applies new ground margins without casting the corners again, so the derived ground limits must
// follow the same formulas as in ValidateRealCorners.
void MyTerrain::UpdateGroundFix(float top, float bottom, float left, float right) {
  _GTFIX = top;
  _GBFIX = bottom;
  _GLFIX = left;
  _GRFIX = right;
  maxZPXG = maxZPX + _GTFIX;
  minZPXG = minZPX + _GBFIX;
  maxBG = maxB + _GLFIX * maxA;
  minBG = minB + _GRFIX;
  if (maxEdge_.vertical) maxEdge_.lineXG = maxEdge_.lineX - _GLFIX;
}

bool MyTerrain::InLines(float x, float z, float fix, float upperB, float lowerB, bool ground) const {
  const float relX = x - cameraX_;
  if (maxEdge_.vertical) {
    const float lineX = ground ? maxEdge_.lineXG : maxEdge_.lineX;
    // A positive fix widens the view. With side -1, the line at 10 and a point at 12, a fix of 3
    // gives -2 + 3 = 1, so the point still passes.
    if (!(maxEdge_.side * (relX - lineX) + fix > 0)) return false;
  } else if (!(z < maxA * x + upperB + maxFix + fix)) {
    return false;
  }
  if (minEdge_.vertical) {
    const float lineX = ground ? minEdge_.lineXG : minEdge_.lineX;
    return minEdge_.side * (relX - lineX) + fix > 0;
  }
  return minA * x + lowerB + minFix - fix < z;
}

bool MyTerrain::IsValidInRect(float x, float z, float fix) const {
  const float p = x + z + plusFix;
  const float m = z - x + minusFix;
  return minZPX < p + fix && p < maxZPX + fix && minZMX < m + fix && m < maxZMX + fix;
}

bool MyTerrain::IsValidInTrape(float x, float z, float fix) const {
  const float p = x + z + plusFix;
  return minZPX < p + fix && p < maxZPX + fix && InLines(x, z, fix, maxB, minB, false);
}

bool MyTerrain::IsGroundValidInTrape(float x, float z, float fix) const {
  const float p = x + z + plusFix;
  return minZPXG < p + fix && p < maxZPXG + fix && InLines(x, z, fix, maxBG, minBG, true);
}

bool MyTerrain::IsRectVisible(std::int32_t left, std::int32_t top, std::int32_t width,
                              std::int32_t height) const {
  // Tests the one corner (left, top) and uses the longer side as slack: a 3 x 5 rectangle is
  // tested as a point with fix 5.
  return IsValidInTrape(static_cast<float>(left), static_cast<float>(top),
                        static_cast<float>(std::max(width, height)));
}

float MyTerrain::CalY(float x, float z) { return TerrainUtils::CalY(x, z); }

bool MyTerrain::IsGridXZCanBuild(std::int32_t x, std::int32_t z) const {
  if (manager == nullptr) throw std::runtime_error("MyTerrain has no terrain manager");
  return manager->IsGridXZCanBuild(x, z);
}

std::int32_t MyTerrain::TrapeCenterX() const { return Trunc(_trapeCenter.x); }
std::int32_t MyTerrain::TrapeCenterZ() const { return Trunc(_trapeCenter.z); }

bool MyTerrain::SetPosition(float x, float z, bool forceUpdate) {
  // Near the map's border the grid fades in by itself, unless ActiveGrids has already switched it
  // on.
  if (!activeGrid && (x <= minLeft || x >= maxRight - 1 || z <= minTop || z >= maxBottom - 1)) {
    if (TerrainGridMesh* grid = gridMesh.get()) {
      grid->FadeIn(0.2f);
      grid->MoveTo();
    }
  }
  const std::int32_t left = Trunc(x - static_cast<float>(offsetX));
  const std::int32_t top = Trunc(z - static_cast<float>(offsetZ));
  // Within one cell nothing is done, not even the camera constants: with offset 20, both x = 30.2
  // and x = 30.9 give left 10. False tells the caller that the window stayed.
  if (!forceUpdate && left == leftGrid && top == topGrid) return false;
  leftGrid = left;
  topGrid = top;
  const float px = static_cast<float>(left + offsetX), pz = static_cast<float>(top + offsetZ);
  transform()->set_position({px, 0, pz});
  auto* hub = MarchSimulator::UpdateManager::Instance();
  hub->MinX = leftGrid;
  hub->MinZ = topGrid;
  std::int32_t u = 0, v = 0;
  TerrainUtils::GetUVOffset(px, pz, u, v);
  engine::ShaderGlobals::SetVector("terrainUVOffset", {static_cast<float>(u), static_cast<float>(v), 0, 0});
  needRefresh = true;
  UpdateVisibleArea();
  return true;
}

void MyTerrain::UpdateVisibleArea() {
  CameraPosChanged();
  // The spans are computed only while visibleSubs is empty; reset it to have them and the ground
  // mesh built anew.
  if (visibleSubs) return;
  std::vector<std::array<std::int32_t, 2>> spans(static_cast<std::size_t>(screenGridCount), {0, 0});
  for (std::int32_t r = 0; r < screenGridCount; ++r) {
    bool passed = false;
    std::array<std::int32_t, 2> span{0, 0};
    for (std::int32_t c = 0; c <= screenGridCount; ++c) {
      if (IsGroundValidInTrape(static_cast<float>(leftGrid + c), static_cast<float>(topGrid + r), 1)) {
        // A span holds the first and last visible column, both inclusive: columns 3 to 7 give {3,
        // 7}. A row with nothing in view keeps {0, 0}.
        if (!passed) span[0] = c;
        span[1] = c;
        passed = true;
      } else if (passed) {
        // The visible area is bounded by straight lines and so convex; once a row has left it, it
        // cannot enter again.
        break;
      }
    }
    if (passed) spans[static_cast<std::size_t>(r)] = span;
  }
  visibleSubs = std::move(spans);
  if (TerrainGroundMesh* ground = groundMesh.get()) ground->InitiateMesh();
}

engine::FrameBatch* MyTerrain::QueueFrameStep(engine::FrameStep step, bool due) {
  if (step == engine::FrameStep::LateUpdate) return nullptr;  // our own step, below
  return LuaBehaviour::QueueFrameStep(step, due);
}

void MyTerrain::LateUpdate() {
  // Several moves in one frame cost a single mesh move here. An inactive grid is skipped, which is
  // why the calls that fade it in also call MoveTo.
  if (!needRefresh) return;
  if (TerrainGroundMesh* ground = groundMesh.get()) ground->MoveTo();
  if (TerrainGridMesh* grid = gridMesh.get(); grid != nullptr && grid->isActiveAndEnabled()) grid->MoveTo();
  needRefresh = false;
}

void MyTerrain::ActiveGrids() {
  if (activeGrid) return;
  activeGrid = true;
  if (TerrainGridMesh* grid = gridMesh.get()) {
    grid->FadeIn(-1);
    grid->MoveTo();
  }
}

void MyTerrain::DeactiveGrids() {
  if (!activeGrid) return;
  activeGrid = false;
  if (TerrainGridMesh* grid = gridMesh.get()) grid->FadeOut();
}

void MyTerrain::SwitchActiveGrids() {
  if (activeGrid) DeactiveGrids();
  else ActiveGrids();
}

void MyTerrain::OnGridXZUpdate() {
  if (TerrainGroundMesh* ground = groundMesh.get()) ground->RefreshSelf();
}

bool MyTerrain::IsGridAvailable(std::int32_t x, std::int32_t z) {
  if (x < 0 || z < 0 || x >= configWidth || z >= configHeight) return false;
  // The kingdom is half open: with 500 to 700, cell 500 is refused and cell 700 may be free.
  if (kingdomLeft <= x && x < kingdomRight && kingdomTop <= z && z < kingdomBottom) return false;
  const MyLuaTable::Result answer = CallMethod("IsIntersect", x, z);
  const bool* intersects = answer.empty() ? nullptr : answer[0].As<bool>();
  // The Lua method is asked last, after the cheap tests. No answer, or one that is not a boolean,
  // counts as not available.
  return intersects != nullptr && !*intersects;
}
