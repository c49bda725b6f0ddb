#pragma once
// The scripts' entry for drawing march routes: makes a drawer object from "PathLine.prefab" under
// the root "Paths" and binds it to the route's path data, at once or on the background service.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace engine {
class Transform;
class ObjectGraph;
}  // namespace engine

namespace MarchSimulator {
class PathDrawer;
}

class MapPathUtil {
 public:
  // A path texture: its name and its height-to-width ratio in pixels.
  struct PathMatSetting {
    std::string TextureName;
    float _factor = 1.0f;
    PathMatSetting(std::string name, float factor) : TextureName(std::move(name)), _factor(factor) {}
    PathMatSetting(std::string name, int widthPixels, int heightPixels)
        : TextureName(std::move(name)),
          _factor(static_cast<float>(heightPixels) / static_cast<float>(widthPixels)) {}
    float GetXFactor(float width) const { return _factor / width; }
  };

  static constexpr float Y_SPACE = 0.01f;  // lift of path points above the ground
  static constexpr const char* kLineTemplate = "PathLine.prefab";
  static const std::vector<PathMatSetting>& _MAT_SETTINGS();

  // Script switch: build path data and recompute lines on worker tasks.
  static bool RunPathDrawersOnTask;

  // pt: cell pairs x0, z0, x1, z1, ...; endDatas: at least two small values, which only enter the
  // id. None (and nothing made) for fewer than 4 values, and, with one error line, for a list
  // that is not a route. Throws (the calling script's error) for short end data or a missing
  // template.
  static MarchSimulator::PathDrawer* Draw(std::span<const std::int32_t> pt,
                                          std::span<const std::int32_t> endDatas, bool isSelfArmy,
                                          bool isSpy);
  static MarchSimulator::PathDrawer* CreateDrawer(std::span<const std::int32_t> pt,
                                                  std::span<const std::int32_t> endDatas, bool isSelfArmy,
                                                  bool isSpy, bool onTask);

  // The "Paths" root, remade after a scene load.
  static engine::Transform* PathParent();
  // The loaded line template, reloaded when the loaded one is gone; none when it cannot be loaded.
  static const engine::ObjectGraph* LineRes();

  // y = ground height + Y_SPACE.
  static void CalY(engine::Vector3& point);
  static float GetXFactor(float width) { return _MAT_SETTINGS()[0].GetXFactor(width); }
  // Moves (x, z) along a direction code to the border of the rectangle.
  static void GetCrossPoint(float minX, float maxX, float minZ, float maxZ, std::int32_t direction, float& x,
                            float& z);

  // Forgets the root and the template (tests; a world reset).
  static void ResetForTests();
};
