#pragma once
// The terrain view of one world map: follows the map camera in whole-cell steps and decides
// which cells are on screen. From the camera's four screen corners cast onto the ground it keeps
// two camera-relative trapezoids (the view, and the wider ground one the ground mesh covers),
// so the visibility tests follow the camera by four subtractions instead of new casts. Every
// whole-cell move reports the window to the march update hub, scrolls the ground texture
// ("terrainUVOffset") and has the ground and build-grid meshes rebuilt once after the frame.
// Near the map's edge the build grid flashes; whether a cell takes a building is the module's
// "IsIntersect" answer outside the map's kingdom square.
//
//   view->Initiate(1200, 400, 0, 10, 40, 0.5f);   // window of 40 cells, view 20 cells in
//   view->MoveTo(600.9f, 300.2f);                 // true: the window moved to (580, 280)
//
// The view is a script host; its own after-frame step replaces the module's "LateUpdate".
// Main thread only.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/lua_behaviour.h"
#include "platform/core/math.h"
#include "platform/render/camera.h"
#include "worldmap/terrain_cell_pass.h"

class TerrainGroundMesh;
class TerrainGridMesh;

class MyTerrain : public LuaBehaviour {
 public:
  // Margins of the trapezoids (shared by every view; the ground ones change by UpdateGroundFix).
  static inline float _TFIX = 4.3f;
  static inline float _BFIX = -3.6f;
  static inline float _RLFIX = 2.9f;
  static inline float _RRFIX = -2.9f;
  static inline float _TLFIX = 2.9f;
  static inline float _TRFIX = -2.9f;
  static inline float _GTFIX = 12;
  static inline float _GBFIX = -12;
  static inline float _GLFIX = 12;
  static inline float _GRFIX = -12;
  // The largest window side a view accepts: the spans and meshes grow with its square.
  static constexpr std::int32_t kMaxScreenGridCount = 1024;

  // Set in the scene.
  engine::Ref<TerrainGroundMesh> groundMesh;
  engine::Ref<TerrainGridMesh> gridMesh;
  engine::Ref<engine::Camera> mapCamera;

  engine::Vector3 _trapeCenter;
  float scale = 1;
  std::int32_t screenGridCount = 0;
  std::int32_t offsetX = 0, offsetZ = 0;
  // Set by the terrain manager; cleared when it goes.
  TerrainCellPass* manager = nullptr;
  bool needRefresh = false;
  // Per window row: first and last ground column; made at the first reposition only.
  std::optional<std::vector<std::array<std::int32_t, 2>>> visibleSubs;
  bool activeGrid = false;
  std::int32_t configWidth = 0, configHeight = 0;
  std::int32_t kingdomLeft = 0, kingdomTop = 0, kingdomRight = 0, kingdomBottom = 0;
  float minLeft = 0, maxRight = 0, minTop = 0, maxBottom = 0;
  std::int32_t leftGrid = 0, topGrid = 0;
  std::array<engine::Vector3, 4> sc{};
  // Ground corners relative to the camera: bottom-left, top-left, top-right, bottom-right, the
  // mirror of top-left through the centre, the centre.
  std::array<engine::Vector3, 6> wc{};
  float minZMX = 0, maxZMX = 0, minZPX = 0, maxZPX = 0, minZPXG = 0, maxZPXG = 0;
  float minusFix = 0, plusFix = 0;
  float maxA = 0, maxB = 0, maxBG = 0, minA = 0, minB = 0, minBG = 0;
  float maxFix = 0, minFix = 0;
  float formerMapCameraY = 0;

  // Throws std::invalid_argument for a window side outside 1..1024, std::runtime_error without
  // the two meshes.
  void Initiate(std::int32_t mapSize, std::int32_t kingdomSize, std::int32_t blackAreaSize,
                std::int32_t margin, std::int32_t screenGridCount, float offsetScale);
  // y is the world z of the camera's target. True when the window moved.
  bool MoveTo(float x, float y) { return SetPosition(x, y, false); }
  void SetScale(float scale, float worldX, float worldZ);
  void ActiveGrids();
  void DeactiveGrids();
  void SwitchActiveGrids();
  void OnGridXZUpdate();
  bool IsRectVisible(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) const;
  static float CalY(float x, float z);
  // Throws std::runtime_error while no manager is set.
  bool IsGridXZCanBuild(std::int32_t x, std::int32_t z) const;
  void UpdateGroundFix(float top, float bottom, float left, float right);

  bool IsValidInRect(float x, float z, float fix = 0) const;
  bool IsValidInTrape(float x, float z, float fix = 0) const;
  bool IsGroundValidInTrape(float x, float z, float fix = 0) const;

  std::int32_t LeftGrid() const { return leftGrid; }
  std::int32_t TopGrid() const { return topGrid; }
  float MinLeft() const { return minLeft; }
  float MaxRight() const { return maxRight; }
  float MinTop() const { return minTop; }
  float MaxBottom() const { return maxBottom; }
  std::int32_t TrapeCenterX() const;
  std::int32_t TrapeCenterZ() const;

  // For the meshes.
  bool IsGridVisible(std::int32_t left, std::int32_t top) const { return IsGroundValidInTrape(left, top); }
  // Inside the map, outside the kingdom square, and the module's "IsIntersect" answered false.
  // A module that fails or gives no boolean makes the cell unavailable.
  bool IsGridAvailable(std::int32_t x, std::int32_t z);

  // Recomputes the corners when the camera height changed (or always with force). False without
  // a camera or when a corner ray runs parallel to the ground.
  bool ValidateRealCorners(bool force);
  bool SetPosition(float x, float z, bool forceUpdate);

 protected:
  void LateUpdate() override;
  engine::FrameBatch* QueueFrameStep(engine::FrameStep step, bool due) override;

 private:
  // An edge of the trapezoid that runs straight up the screen has no slope: it is kept as the
  // line x = lineX (camera-relative), and a point passes on the centre's side of it.
  struct VerticalEdge {
    bool vertical = false;
    float lineX = 0, lineXG = 0;  // view, ground
    float side = 1;               // +1: the centre lies at greater x
  };
  bool GetCastPoint(engine::Vector3& p) const;
  void CameraPosChanged();
  void UpdateVisibleArea();
  bool InLines(float x, float z, float fix, float upperB, float lowerB, bool ground) const;
  engine::Camera& RequireCamera() const;

  bool screenCornersMade_ = false;
  VerticalEdge maxEdge_, minEdge_;
  float cameraX_ = 0;
};
