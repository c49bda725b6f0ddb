/*
 * Sends a figure from point to point of its area, and the cycle feeds itself. Init puts the figure
 * on a born point and picks a target, which starts a path search; the finished path arrives in
 * OnPathComplete and lets DoUpdate move again. DoUpdate follows the path through Velocity and Turn
 * until Velocity sees the end reached and picks the next target. While a search runs _canMove is
 * false, so the figure stands still. A path is held by a claim in this figure's name, which
 * ReleasePath gives back.
 */
#include "movement/wander_agent.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "core/logger.h"
#include "movement/wander_update.h"
#include "platform/core/time.h"
#include "platform/scene/type_registry.h"
#include "worldmap/sequential_sprite.h"
#include "worldmap/sequential_sprite_group.h"

ENGINE_REGISTER_TYPE(WanderAgent, "WanderAgent", engine::MonoBehaviour, );
ENGINE_REGISTER_TYPE(WanderAreaDrawer, "WanderAreaDrawer", engine::MonoBehaviour, );
ENGINE_REGISTER_TYPE(WanderAreaExporter, "WanderAreaExporter", engine::MonoBehaviour, );

namespace {

float Limit01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The frame-set group and the frame-sequence sprite on the sprite object, held by handles so a
// destroyed sprite is simply no longer shown.
WanderSpriteView SpriteView(engine::GameObject* object) {
  engine::Ref<SequentialSpriteGroup> group = object->GetComponent<SequentialSpriteGroup>();
  engine::Ref<SequentialSprite> sprite = object->GetComponent<SequentialSprite>();
  WanderSpriteView view;
  view.setGroup = [group](int set) {
    if (SequentialSpriteGroup* g = group.get()) g->SetGroup(set);
  };
  view.flipX = [sprite](bool mirror) {
    if (SequentialSprite* s = sprite.get()) s->FlipX(mirror);
  };
  return view;
}

}  // namespace

// A replaced binder affects figures whose Init runs later; the others keep the view they were
// given. An empty binder yields an empty view, which Turn tolerates by testing both functions
// before calling them.
std::function<WanderSpriteView(engine::GameObject*)>& WanderAgent::SpriteBinder() {
  static std::function<WanderSpriteView(engine::GameObject*)> binder = &SpriteView;
  return binder;
}

void WanderAgent::Awake() { _seeker = GetComponent<engine::pathfind::Seeker>(); }

void WanderAgent::OnEnable() {
  if (_seeker) _seeker->AddPathCallback(this, [this](const auto& p) { OnPathComplete(p); });
  WanderUpdate::RegistUpdate(TorvikHot::Callback<>::Bind(this, &WanderAgent::DoUpdate));
}

void WanderAgent::OnDisable() {
  // A search still under way is failed while the callback is still registered; OnPathComplete
  // drops a path with an error without storing it.
  if (_seeker && !_seeker->IsDone()) _seeker->GetCurrentPath()->FailWithError("The figure was disabled");
  ReleasePath();
  if (_seeker) _seeker->RemovePathCallback(this);
  WanderUpdate::UnRegistUpdate(TorvikHot::Callback<>::Bind(this, &WanderAgent::DoUpdate));
}

void WanderAgent::OnDestroy() { ReleasePath(); }

// Resetting the pointer makes a second call harmless, as when OnDestroy follows OnDisable.
void WanderAgent::ReleasePath() {
  if (_path) _path->Release(this);
  _path.reset();
}

void WanderAgent::Init(std::shared_ptr<WanderArea> area, engine::GameObject* spriteObj, int index,
                       float moveSpeed, float turningSpeed, float spriteScale) {
  if (!area) throw std::invalid_argument("WanderAgent.Init: no area");
  // The index selects an entry of the born list, not a point: with a born list of 7, 2, index 1
  // places the figure on point 2. Both checks come before any member of the figure is changed.
  const std::vector<int>& born = area->BornList();
  if (index < 0 || index >= static_cast<int>(born.size()))
    throw std::out_of_range("WanderAgent.Init: index " + std::to_string(index) +
                            " is outside the born list of " + std::to_string(born.size()));
  // The born reference stays valid after this move, because _area now holds the same area.
  _area = std::move(area);
  _speed = moveSpeed;
  _turningSpeed = turningSpeed;
  _spriteScale = spriteScale;
  _lastIndex = born[index];
  _spriteObject = spriteObj;
  if (spriteObj) {
    _spriteEuler = spriteObj->transform()->eulerAngles();
    _sprite = SpriteBinder() ? SpriteBinder()(spriteObj) : WanderSpriteView{};
  }
  transform()->set_position(_area->Item(_lastIndex));
  PickTarget();
}

void WanderAgent::PickTarget() {
  int next = _area ? _area->RollIndex(_lastIndex) : -1;
  if (next < 0) {
    // No other point to go to: the figure stays where it is.
    if (!warnedSmallArea_)
      Logger::LogWarning("WanderAgent: area " + std::to_string(_area ? _area->_gid : -1) +
                         " has fewer than two points; the figure gets no target");
    warnedSmallArea_ = true;
    return;
  }
  // Remembered before the walk begins, so the next roll excludes the point the figure is heading
  // for.
  _lastIndex = next;
  SetTarget(_area->Item(next));
}

void WanderAgent::SetTarget(engine::Vector3 destination) {
  _target = destination;
  ReleasePath();
  // Cleared before StartPath, so that a completion arriving during the call could still set it to
  // true.
  _canMove = false;
  if (_seeker) _seeker->StartPath(transform()->position(), destination);
}

void WanderAgent::OnPathComplete(const std::shared_ptr<engine::pathfind::Path>& p) {
  if (!p || p->kind() != engine::pathfind::PathKind::PointToPoint) return;
  p->Claim(this);
  if (p->error()) {
    p->Release(this);
    return;
  }
  ReleasePath();
  _path = p;
  _currentWaypointIndex = 0;
  _targetReached = false;
  _canMove = true;
}

// Velocity runs first because it sets the targetDirection that Turn uses; the step therefore
// follows the facing from before this turn. waitFrame counts only steps with a usable path:
// starting at 3 it falls below zero on the fourth, when the sprite scale is applied once.
void WanderAgent::DoUpdate() {
  if (!_canMove || !_path || _path->error()) return;
  --waitFrame;
  engine::Vector3 v = Velocity(transform()->position());
  Turn(targetDirection);
  transform()->Translate(v * static_cast<float>(engine::Time::deltaTime()), engine::Space::World);
  if (waitFrame < 0 && _setSpriteScale) {
    if (_spriteObject) _spriteObject->transform()->set_localScale(engine::Vector3::one() * _spriteScale);
    _setSpriteScale = false;
  }
}

engine::Vector3 WanderAgent::Velocity(engine::Vector3 x) {
  if (!_path) return {};
  auto& w = _path->vectorPath();
  if (w.empty()) return {};
  // A single-point path gets the current position put in front, in the path's own list, so there
  // is a segment to follow.
  if (w.size() == 1) w.insert(w.begin(), x);
  const int count = static_cast<int>(w.size());
  _currentWaypointIndex = std::clamp(_currentWaypointIndex, 1, count - 1);
  // Waypoints closer than 1 unit are skipped, except the last, which has to be reached itself.
  while (_currentWaypointIndex < count - 1 && (w[_currentWaypointIndex] - x).sqrMagnitude() < 1)
    ++_currentWaypointIndex;
  engine::Vector3 a = w[_currentWaypointIndex - 1], b = w[_currentWaypointIndex];
  float len = (a - b).magnitude();
  if (len == 0) {
    targetPoint = a;
  } else {
    engine::Vector3 ab = b - a;
    // Aims ahead of the nearest point on the segment by 1 unit less the distance off the line. On
    // a segment of length 4, a figure 1 along and 0.5 off has t = 0.25 and aims at 0.375, which is
    // 1.5 along.
    float t = Limit01(engine::Vector3::Dot(x - a, ab) / ab.sqrMagnitude());
    engine::Vector3 nearest = a + ab * t;
    float t2 = Limit01(t + Limit01(1 - (nearest - x).magnitude()) / len);
    targetPoint = a + ab * t2;
  }
  targetDirection = targetPoint - x;
  float m = targetDirection.magnitude();
  if (_currentWaypointIndex == count - 1 && m <= _endReachedDistance) {
    // The flag lets one path trigger one pick, even when no new target is found. PickTarget may
    // release the path w refers to, so w must not be read after it.
    if (!_targetReached) {
      _targetReached = true;
      PickTarget();
    }
    return {};
  }
  engine::Vector3 forward = transform()->forward();
  // Speed falls off within 0.5 of the aim point and with the angle to it, but the floor keeps a
  // figure facing away creeping forward while it turns.
  float f = Limit01(2 * m) * _speed *
            std::max(engine::Vector3::Dot(targetDirection.normalized(), forward), _minMoveScale);
  float dt = static_cast<float>(engine::Time::deltaTime());
  // Limits a step to half the remaining distance, to prevent overshooting: with m = 0.25 and dt =
  // 0.1, a speed of 1.5 becomes 1.25.
  if (dt > 0) f = std::clamp(f, 0.0f, m / (2 * dt));
  return forward * f;
}

float WanderAgent::Constrain360(float angle) {
  float a = std::fmod(angle, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360, which has to become 0.
  return a >= 360.0f ? 0.0f : a;
}

// Steps of 15 degrees: 100 gives set 6 unmirrored, while 280 gives k = 18 and so set 6 mirrored.
std::pair<int, bool> WanderAgent::GetSpriteIndexByAngle(float angle) {
  int k = static_cast<int>(angle * 0.06666667f);
  return {k < 13 ? k : 24 - k, k > 12};
}

void WanderAgent::Turn(engine::Vector3 d) {
  if (d == engine::Vector3::zero()) return;
  engine::Transform* t = transform();
  engine::Quaternion r =
      engine::Quaternion::Slerp(t->rotation(), engine::Quaternion::LookRotation(d),
                                _turningSpeed * static_cast<float>(engine::Time::deltaTime()));
  r = engine::Quaternion::Euler(r.eulerAngles());
  t->set_rotation(r);
  // The sprite object keeps its angles from Init; the heading shows only through frame set and
  // mirror.
  if (_spriteObject) _spriteObject->transform()->set_eulerAngles(_spriteEuler);
  float heading = Constrain360(r.eulerAngles().y + 180);
  // The initial -1 is no possible heading, so the first turn gets past this test and sets both
  // frame set and mirror.
  if (heading == _spriteAngle) return;
  auto [set, mirror] = GetSpriteIndexByAngle(heading);
  if (set != _spriteIndex) {
    if (_sprite.setGroup) _sprite.setGroup(set);
    _spriteIndex = set;
  }
  if (!_spriteFlipX || *_spriteFlipX != mirror) {
    if (_sprite.flipX) _sprite.flipX(mirror);
    _spriteFlipX = mirror;
  }
  _spriteAngle = heading;
}
