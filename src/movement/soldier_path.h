#pragma once
// A script host that walks its object along a grid path to `target`: it asks its seeker for a
// path, follows the way points (slowing down over the last stretch, never turning the object),
// reports the position to its module's "Update" about twenty times a second and calls
// "OnTargetReached" once on arrival. One request runs at a time; disabling cancels it and
// releases the held path. Main thread only.
#include <map>
#include <memory>

#include "core/lua_behaviour.h"
#include "platform/pathfind/seeker.h"

class SoldierPath : public LuaBehaviour {
 public:
  bool canMove = true;
  bool canSearch = true;  // not used
  bool canSearchAgain = true;
  bool closestOnPathCheck = true;
  int currentWaypointIndex = 0;
  float endReachedDistance = 0.2f;
  float forwardLook = 1;
  engine::Vector3 lastFoundWaypointPosition;
  float lastFoundWaypointTime = -9999;
  float lastRepath = -9999;
  float minMoveScale = 0.7f;
  std::shared_ptr<engine::pathfind::Path> path;
  float pickNextWaypointDist = 2;
  engine::pathfind::Seeker* seeker = nullptr;
  float slowdownDistance = 0.6f;
  float speed = 3;
  engine::Vector3 target;
  engine::Vector3 targetDirection;
  engine::Vector3 targetPoint;
  engine::Transform* tr = nullptr;
  float turningSpeed = 5;
  bool searchOnEnabled = false;
  float accumulatedTime = 0;

  void SearchPath();
  void OnPathComplete(const std::shared_ptr<engine::pathfind::Path>& p);
  engine::Vector3 CalculateVelocity(engine::Vector3 current);
  engine::Vector3 CalculateTargetPoint(engine::Vector3 p, engine::Vector3 a, engine::Vector3 b) const;
  engine::Vector3 GetFeetPosition() const { return tr->position(); }
  static float XZSqrMagnitude(engine::Vector3 a, engine::Vector3 b);
  void RotateTowards(engine::Vector3 dir);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  engine::FrameBatch* QueueFrameStep(engine::FrameStep step, bool due) override;

 private:
  void ReleasePath();
};

// Unit types of the troop figures.
enum class WType {
  All = 0,
  FootMan = 1,
  GunMan = 2,
  RocketMan = 3,
  Sniper = 4,
  FlameCar = 5,
  Cannon = 6,
  FightCar = 7,
  Moto = 8,
  ArmorMan = 9,
  LaserGun = 10,
  TeslaMan = 11,
  ShieldCar = 12,
};
inline constexpr int kWTypeCount = 13;
const char* WTypeName(WType type);

struct WTypeScale {
  WType _category = WType::All;
  float _s = 1, _xs = 1, _zs = 1;
  WTypeScale() = default;
  WTypeScale(WType category, float s, float xs, float zs) : _category(category), _s(s), _xs(xs), _zs(zs) {}
  bool operator==(const WTypeScale&) const = default;
};

// Tuning of the troop figures' display scale per unit type: the record being edited is pushed to
// the camp's script host whenever it changes ("SetScale" for All, else "SetWarriorScale").
class CampResizer : public engine::MonoBehaviour {
 public:
  CampResizer();
  engine::Ref<LuaBehaviour> _campBehavior;
  WTypeScale _scale;
  WTypeScale _lastScale;
  std::map<WType, WTypeScale> _cache;

  void PrintResult() const;

 protected:
  void Start() override;
  void Update() override;
};
