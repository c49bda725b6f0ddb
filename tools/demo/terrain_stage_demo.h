#pragma once
// The world map demo's terrain resources: the sample themes, variants and decoration records, the
// pools draining after ToBigMap(false), and a world-stage switch from the scripts.
#include "demo/demo_scenes.h"

namespace demo {

bool ShowTerrainPoolsAndStages(const SceneStage& stage);

}  // namespace demo
