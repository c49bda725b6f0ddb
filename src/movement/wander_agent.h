#pragma once
// A wandering crowd figure: born on a point of its area, it picks another point at random, asks
// its seeker for a grid path there, walks it (always where it faces, turning smoothly, slowing
// when facing away), picks the next point on arrival, and shows a frame set of its sprite by its
// heading (sets 0 ... 12 over half a turn, mirrored for the other half). Stepped by the crowd
// tick (WanderUpdate) while enabled. Main thread only.
#include <functional>
#include <memory>
#include <optional>

#include "movement/wander_area.h"
#include "platform/pathfind/seeker.h"
#include "platform/scene/mono_behaviour.h"

// What a figure needs of its sprite object: show a frame set, mirror along x.
struct WanderSpriteView {
  std::function<void(int)> setGroup;
  std::function<void(bool)> flipX;
};

class WanderAgent : public engine::MonoBehaviour {
 public:
  static constexpr int ANGLE_COUNT = 12;

  engine::pathfind::Seeker* _seeker = nullptr;  // taken from the object when made
  engine::Vector3 _target;
  bool _canMove = true;
  float _speed = 3;
  float _turningSpeed = 5;
  float _endReachedDistance = 0.2f;
  float _minMoveScale = 0.05f;
  std::shared_ptr<WanderArea> _area;
  bool _targetReached = false;
  std::shared_ptr<engine::pathfind::Path> _path;
  int _currentWaypointIndex = 0;
  engine::Vector3 targetPoint;
  engine::Vector3 targetDirection;
  bool _isBorn = false;
  int _lastIndex = -1;
  engine::Ref<engine::GameObject> _spriteObject;
  WanderSpriteView _sprite;
  engine::Vector3 _spriteEuler;
  float _spriteAngle = -1;
  int _spriteIndex = -1;
  std::optional<bool> _spriteFlipX;
  bool _setSpriteScale = true;
  float _spriteScale = 1;
  int waitFrame = 3;

  // How a sprite object is shown; replaceable (tests). The default shows the frame set through
  // the object's SequentialSpriteGroup and mirrors its SequentialSprite.
  static std::function<WanderSpriteView(engine::GameObject*)>& SpriteBinder();

  // Throws std::out_of_range when index is outside the area's born list (the script's error).
  void Init(std::shared_ptr<WanderArea> area, engine::GameObject* spriteObj, int index, float moveSpeed,
            float turningSpeed, float spriteScale);
  bool TargetReached() const { return _targetReached; }
  void OnTargetReached() { PickTarget(); }
  static float Constrain360(float angle);
  // The frame set and the mirror flag for a heading in degrees.
  static std::pair<int, bool> GetSpriteIndexByAngle(float angle);

  void DoUpdate();
  void OnPathComplete(const std::shared_ptr<engine::pathfind::Path>& p);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void PickTarget();
  void SetTarget(engine::Vector3 destination);
  engine::Vector3 Velocity(engine::Vector3 x);
  void Turn(engine::Vector3 d);
  void ReleasePath();
  bool warnedSmallArea_ = false;
};

// Authoring helpers of the areas; no behaviour in the running game.
class WanderAreaDrawer : public engine::MonoBehaviour {};
class WanderAreaExporter : public engine::MonoBehaviour {};
