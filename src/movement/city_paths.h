#pragma once
// Paths baked into the city scene and the scene's one service that places objects on them.
//
// CityPaths (a data asset "CityPaths") holds the distinct points and, per path, its run of point
// slots; CityPathManager (a component with baked arrays) places a transform at a distance along
// a path and turns it to the path's baked facing. Scripts reach two static entries, which answer
// -1 outside the city scene (no manager). Baked arrays are authored content: an index in them
// that leads outside another array is treated as inconsistent data, logged and raised to the
// script, never read. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/callbacks.h"
#include "platform/assets/asset.h"
#include "platform/scene/mono_behaviour.h"

class CityPaths {
 public:
  std::vector<engine::Vector3> _data;
  std::vector<int> _pathData;
  int _pathCount = 0;
  std::vector<int> _indexData;

  // None when the bytes hold no "CityPaths" record of the right shape.
  static std::shared_ptr<CityPaths> FromBytes(std::string_view bytes);

  int Count() const { return _pathCount; }
  // The path's point count. Both indexers throw std::out_of_range on indices the arrays lack.
  int operator[](int pathIndex) const;
  engine::Vector3 operator()(int pathIndex, int pointIndex) const;
  int GetPointDataIndex(int pathIndex, int pointIndex) const;
};

class CityPathManager : public engine::MonoBehaviour {
 public:
  // Authored: the paths (set in code, or read from `pathsAsset` when created) and the baked arrays.
  std::shared_ptr<CityPaths> _paths;
  std::shared_ptr<engine::TextAsset> pathsAsset;
  std::vector<engine::Vector3> _direcCollection;
  std::vector<int> _direction;
  std::vector<float> _totalLength;
  std::vector<float> _distance;

  static CityPathManager* _INSTANCE();

  static float GetTotalTime(int pathIndex, float speed);
  static float SetGameObject(engine::Transform* transform, float y, int pathIndex, float speed,
                             float timePassed, bool isMesh);
  // Places the transform `distance` along the path; the facing's yaw, or -1 for bad arguments.
  // Throws std::runtime_error("Something goes wrong!") on inconsistent baked data (logged first);
  // the transform then stays where it was.
  float SetGameObject(engine::Transform* transform, float y, int pathIndex, float distance, bool isMesh);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

// Script-facing interface of march path jobs; inert in this client (nothing computes them).
namespace TorvikJobs::Path {
class PathManager {
 public:
  static constexpr bool AVAILABLE = false;
  static void Init(const std::vector<int>& blackAreaData, float blackAreaFactor, float pathTurningPhysical,
                   const TorvikHot::Callback<std::int64_t>& calFinishCallback);
  static bool NeedCalculate(std::int64_t id);
  static void Schedule(std::int64_t id, const std::vector<int>& pathNodes, const std::vector<int>& ends,
                       bool ignoreBlackArea, bool checkSideCity);
  static void GetPosAngleByRate(std::int64_t id, float rate, float& x, float& z, float& angle, bool& isBlack,
                                bool& success);
};
}  // namespace TorvikJobs::Path
