#pragma once
// The scene's render settings (fog, ambient light) and the device's quality settings (named
// levels, the current level and the values it sets), as the scripts' quality code reads and
// writes them. Headless nothing is drawn with them; the draw list and hosts read them. Main thread.
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace engine {

class RenderSettings {
 public:
  static bool fog;
  static Color fogColor;
  static float fogDensity;
  static float fogStartDistance;
  static float fogEndDistance;
  static Color ambientLight;
  static void Reset();  // tests
};

class QualitySettings {
 public:
  // The levels from lowest to highest ("Low", "Medium", "High" unless a host sets others).
  static const std::vector<std::string>& names();
  static void setNames(std::vector<std::string> names);
  static int GetQualityLevel();
  // Clamped to the levels there are; the level's own values replace the current ones.
  static void SetQualityLevel(int index, bool applyExpensiveChanges = true);

  // The values a level sets; a script may change them afterwards.
  static int vSyncCount;    // 0 off, 1 every blank, 2 every second blank
  static int antiAliasing;  // 0, 2, 4 or 8 samples
  static float shadowDistance;
  static float lodBias;
  static int masterTextureLimit;  // 0 full size, 1 half, 2 quarter

  static void Reset();  // tests
};

}  // namespace engine
