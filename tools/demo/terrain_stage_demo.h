#pragma once
// The world map demo's terrain: the sample themes, variants and decoration records, the terrain
// manager's passes over the sample map while a window pans 50 cells (tiles kept, new, made and
// recycled, decorations shown), its pools draining after ToBigMap(false), and a world-stage switch
// from the scripts.
#include "demo/demo_scenes.h"

namespace demo {

bool ShowTerrainPoolsAndStages(const SceneStage& stage);

}  // namespace demo
