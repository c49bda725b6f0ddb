/*
 * Holds a level's bounds and decides when its cell grid is shown. Initiate must come first, since
 * it sets the bounds and builds the meshes. After that the grid is either switched on, recorded in
 * activeGrid, or briefly flashed by MoveTo, which leaves that flag alone.
 */
#include "towerdefense/td_terrain.h"

#include <stdexcept>
#include <string>

#include "platform/render/camera.h"
#include "platform/scene/type_registry.h"
#include "towerdefense/td_dynamic_mesh.h"

ENGINE_REGISTER_TYPE(TDTerrain, "TDTerrain", LuaBehaviour,
                     .Field("groundMesh", &TDTerrain::groundMesh)
                         .Field("gridMesh", &TDTerrain::gridMesh)
                         .Field("myCamera", &TDTerrain::myCamera))

void TDTerrain::Initiate(int width, int height) {
  if (width < 0 || width > kMaxSize || height < 0 || height > kMaxSize)
    throw std::invalid_argument("TDTerrain: level size " + std::to_string(width) + " x " +
                                std::to_string(height) + " is outside 0 to " + std::to_string(kMaxSize));
  if (!groundMesh || !gridMesh)
    throw std::invalid_argument("TDTerrain: the template lacks its ground or grid mesh");
  // Size and bounds are stored before the meshes are built, because each mesh is handed this
  // terrain.
  configWidth = width;
  configHeight = height;
  minLeft = 0;
  maxRight = static_cast<float>(width);
  minTop = 0;
  maxBottom = static_cast<float>(height);
  groundMesh->Initiate(this);
  gridMesh->Initiate(this);
  gridMesh->gameObject()->SetActive(false);
}

void TDTerrain::ActiveGrids() {
  // Switching on twice does nothing the second time, so the fade is not restarted.
  if (activeGrid || !gridMesh) return;
  activeGrid = true;
  gridMesh->FadeIn(-1);
  gridMesh->MoveTo();
}

void TDTerrain::DeactiveGrids() {
  if (!activeGrid || !gridMesh) return;
  activeGrid = false;
  gridMesh->FadeOut();
}

void TDTerrain::SwitchActiveGrids() {
  if (activeGrid) DeactiveGrids();
  else ActiveGrids();
}

bool TDTerrain::MoveTo(float x, float y) {
  // For a level 10 cells wide the edge begins at x <= 0 and x >= 9. The flag stays false, so each
  // further move at the edge flashes the grid again.
  if (!activeGrid && gridMesh && (x <= minLeft || x >= maxRight - 1 || y <= minTop || y >= maxBottom - 1)) {
    gridMesh->FadeIn(0.2f);
    gridMesh->MoveTo();
  }
  return true;
}

// Answers false for every rectangle, so callers cannot use it to test visibility.
bool TDTerrain::IsRectVisible(int, int, int, int) const { return false; }
