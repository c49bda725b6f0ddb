#pragma once
// The world map's depth effects: fog beyond a range, a scanning ring that sweeps out from a
// point, and up to six range rings around a map resource. Each only writes values on the base's
// material; the base draws them (screen_depth_effect.h). Values stay on the material while the
// component is off.
#include <vector>

#include "platform/render/screen_depth_effect.h"

class TerrainScreen_Fog : public engine::ScreenDepthEffect {
 public:
  // range <= 0 switches the fog off and sets nothing; otherwise on, with "_FogRange" = range + 1.
  void SetFogRange(float range);
  void SetFogDesity(float desity);
};

class TerrainScreen_Scanner : public engine::ScreenDepthEffect {
 public:
  float scanDistance = 0;  // current ring radius
  float scanRange = 0;     // radius at which the ring starts again
  float scanSpeed = 1;     // growth per second

  void SetColor(engine::Color colour);
  // On, radius 0, colour green: a coloured scan calls SetColor after Show.
  void Show();
  void Hide() { set_enabled(false); }
  // Range and centre; the speed follows the range (range / 1.5 within [1, 2.8]). The radius is
  // not reset.
  void SetScanData(float range, float x, float z);

 protected:
  void Update() override;
};

class SubMapResource_Effect : public engine::ScreenDepthEffect {
 public:
  // "_Range1" ... "_Range6" = ranges[i] x scale; values past the sixth are ignored. A shorter
  // list sets what it has and then throws std::out_of_range (the script's index error).
  void SetRanges(const std::vector<float>& ranges, float scale);
};
