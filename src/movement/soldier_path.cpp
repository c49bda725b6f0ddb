/*
 * Moves a follower along a path found by a Seeker, and sends edited scales to a camp script.
 * SearchPath starts a search, OnPathComplete claims its result, and Update moves along it each
 * frame with the velocity from CalculateVelocity. The held path stays claimed until ReleasePath,
 * which runs on arrival, on replacement and on destruction. CampResizer is separate: it remembers
 * one scale per category and calls the camp when the selected one changes.
 */
#include "movement/soldier_path.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/logger.h"
#include "core/math_utils.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/scene/type_registry.h"

ENGINE_REGISTER_TYPE(SoldierPath, "SoldierPath", LuaBehaviour,
                     .Field("canMove", &SoldierPath::canMove)
                         .Field("closestOnPathCheck", &SoldierPath::closestOnPathCheck)
                         .Field("endReachedDistance", &SoldierPath::endReachedDistance)
                         .Field("forwardLook", &SoldierPath::forwardLook)
                         .Field("minMoveScale", &SoldierPath::minMoveScale)
                         .Field("pickNextWaypointDist", &SoldierPath::pickNextWaypointDist)
                         .Field("slowdownDistance", &SoldierPath::slowdownDistance)
                         .Field("speed", &SoldierPath::speed)
                         .Field("target", &SoldierPath::target)
                         .Field("turningSpeed", &SoldierPath::turningSpeed)
                         .Field("searchOnEnabled", &SoldierPath::searchOnEnabled));
ENGINE_REGISTER_TYPE(CampResizer, "CampResizer", engine::MonoBehaviour,
                     .Field("_campBehavior", &CampResizer::_campBehavior));

namespace {
float Now() { return static_cast<float>(engine::Time::time()); }
float FrameTime() { return static_cast<float>(engine::Time::deltaTime()); }
}  // namespace

void SoldierPath::Awake() {
  // Null when the object has no Seeker; the uses below test for it.
  seeker = GetComponent<engine::pathfind::Seeker>();
  tr = transform();
  LuaBehaviour::Awake();
}

void SoldierPath::OnEnable() {
  lastRepath = -9999;
  canSearchAgain = true;
  lastFoundWaypointPosition = GetFeetPosition();
  // Subscribed before SearchPath so the result is not missed; this is also the key by which
  // OnDisable removes the callback.
  if (seeker) seeker->AddPathCallback(this, [this](const auto& p) { OnPathComplete(p); });
  LuaBehaviour::OnEnable();
  if (searchOnEnabled) SearchPath();
}

void SoldierPath::OnDisable() {
  if (seeker) {
    seeker->RemovePathCallback(this);
    // An unfinished search is failed and marked for a restart on the next enable. The callback is
    // already removed, so canSearchAgain has to be restored here. If the search was done, the held
    // path survives and is followed again after enabling.
    if (!seeker->IsDone()) {
      seeker->GetCurrentPath()->FailWithError("Canceled by the follower");
      canSearchAgain = true;
      searchOnEnabled = true;
      ReleasePath();
    }
  }
  LuaBehaviour::OnDisable();
}

void SoldierPath::OnDestroy() {
  LuaBehaviour::OnDestroy();
  ReleasePath();
}

// Balances the Claim in OnPathComplete; harmless when no path is held.
void SoldierPath::ReleasePath() {
  if (path) path->Release(this);
  path.reset();
}

// One search runs at a time: a request made during another is dropped. A request made while
// disabled is remembered in searchOnEnabled, and OnEnable carries it out.
void SoldierPath::SearchPath() {
  if (isActiveAndEnabled()) {
    if (canSearchAgain && seeker) {
      lastRepath = Now();
      canSearchAgain = false;
      seeker->StartPath(GetFeetPosition(), target);
    }
    searchOnEnabled = false;
  } else {
    searchOnEnabled = true;
  }
}

void SoldierPath::OnPathComplete(const std::shared_ptr<engine::pathfind::Path>& p) {
  if (p->kind() != engine::pathfind::PathKind::PointToPoint)
    throw std::runtime_error("SoldierPath only handles point-to-point paths");
  canSearchAgain = true;
  // The new path is claimed before the old one is released. A failed result gives its claim
  // straight back, and the follower keeps its previous path.
  p->Claim(this);
  if (p->error()) {
    p->Release(this);
    return;
  }
  ReleasePath();
  path = p;
  currentWaypointIndex = 0;
  // The follower may have moved while the search ran. These calls discard the velocity and serve
  // to advance currentWaypointIndex, starting from the last waypoint pass if it was under 0.3
  // seconds ago, otherwise from the path's start. A call can already count as arrival; the path is
  // then released and the remaining calls return zero.
  if (closestOnPathCheck) {
    engine::Vector3 s = Now() - lastFoundWaypointTime < 0.3f ? lastFoundWaypointPosition : p->startPoint();
    engine::Vector3 v = GetFeetPosition() - s;
    float m = v.magnitude();
    if (m > 0) {
      engine::Vector3 dir = v / m;
      int steps = static_cast<int>(m / pickNextWaypointDist);
      for (int i = 0; i <= steps; ++i) {
        CalculateVelocity(s);
        s += dir;
      }
    }
  }
}

engine::Vector3 SoldierPath::CalculateVelocity(engine::Vector3 current) {
  if (!path) return {};
  auto& points = path->vectorPath();
  if (points.empty()) return {};
  // A segment needs two points, so the current position becomes its start. This changes the path's
  // own list.
  if (points.size() == 1) points.insert(points.begin(), current);
  const int count = static_cast<int>(points.size());
  // Keeps both index - 1 and index valid; the 0 set for a new path becomes 1 here.
  currentWaypointIndex = std::clamp(currentWaypointIndex, 1, count - 1);
  // Skips waypoints that are near enough, ignoring height. With points at x = 0, 1, 2 and 10, a
  // follower at 0 and a pick distance of 2.5, the index goes from 1 to 3. The last point is never
  // skipped, since arrival is tested separately.
  while (currentWaypointIndex < count - 1 && XZSqrMagnitude(points[currentWaypointIndex], current) <
                                                 pickNextWaypointDist * pickNextWaypointDist) {
    lastFoundWaypointPosition = current;
    lastFoundWaypointTime = Now();
    ++currentWaypointIndex;
  }
  engine::Vector3 t =
      CalculateTargetPoint(current, points[currentWaypointIndex - 1], points[currentWaypointIndex]);
  engine::Vector3 dir = t - current;
  float dist = dir.magnitude();
  // Speed falls in proportion near the target: at distance 0.5 with a slowdownDistance of 2, a
  // quarter remains.
  float slow = std::clamp(dist / slowdownDistance, 0.0f, 1.0f);
  targetPoint = t;
  targetDirection = dir;
  if (currentWaypointIndex == count - 1 && dist <= endReachedDistance) {
    if (path) {
      // Released before the script is told, so this release cannot hit a path the handler obtains.
      // The points reference may be dead afterwards, hence the immediate return.
      ReleasePath();
      CallMethod("OnTargetReached");
    }
    return {};
  }
  engine::Vector3 n = dir.normalized();
  // Moving sideways or backwards is slower than moving forwards, but the factor does not fall
  // below minMoveScale.
  float sp = slow * speed * std::max(engine::Vector3::Dot(n, tr->forward()), minMoveScale);
  float dt = FrameTime();
  // Limits a frame's move to half the remaining distance, which prevents overshooting. At distance
  // 1 and dt 0.1 the cap is 5, a step of 0.5. A zero dt would divide by zero.
  if (dt > 0) sp = std::clamp(sp, 0.0f, dist / (2 * dt));
  return n * sp;
}

// Projects p onto the segment and aims further along it, less so the further p has strayed. For a
// at x = 0, b at x = 10, p at x = 4 but 1 to the side and forwardLook 3, f is 0.4 and look is 2,
// so the target is x = 6. A segment without length returns a.
engine::Vector3 SoldierPath::CalculateTargetPoint(engine::Vector3 p, engine::Vector3 a,
                                                  engine::Vector3 b) const {
  engine::Vector3 ab = b - a;
  float len = ab.magnitude();
  if (len == 0) return a;
  float f = std::clamp(engine::Vector3::Dot(p - a, ab) / (len * len), 0.0f, 1.0f);
  float d = (p - (a + ab * f)).magnitude();
  float look = std::clamp(forwardLook - d, 0.0f, forwardLook);
  return a + ab * std::clamp(f + look / len, 0.0f, 1.0f);
}

float SoldierPath::XZSqrMagnitude(engine::Vector3 a, engine::Vector3 b) {
  float dx = b.x - a.x, dz = b.z - a.z;
  return dx * dx + dz * dz;
}

void SoldierPath::RotateTowards(engine::Vector3 dir) {
  if (dir == engine::Vector3::zero()) return;
  engine::Quaternion r = engine::Quaternion::Slerp(tr->rotation(), engine::Quaternion::LookRotation(dir),
                                                   turningSpeed * FrameTime());
  // Keeps only the turn about the vertical axis, so the follower stays upright on slopes.
  tr->set_rotation(engine::Quaternion::Euler(0, r.eulerAngles().y, 0));
}

engine::FrameBatch* SoldierPath::QueueFrameStep(engine::FrameStep step, bool due) {
  if (step == engine::FrameStep::Update) return nullptr;  // our own step, below
  return LuaBehaviour::QueueFrameStep(step, due);
}

void SoldierPath::Update() {
  const float dt = FrameTime();
  if (canMove && path) {
    engine::Vector3 v = CalculateVelocity(GetFeetPosition());
    tr->Translate(v * dt, engine::Space::World);
  }
  accumulatedTime += dt;
  // Movement runs every frame, reports less often: starting from 0 with frames of 0.02 seconds,
  // the third frame reaches 0.06 and reports. The timer restarts even when update() declines the
  // report.
  if (accumulatedTime > 0.05f) {
    if (update()) {
      engine::Vector3 p = GetFeetPosition();
      CallMethod("Update", engine::lua::LuaValue(engine::lua::Vector3{p.x, p.y, p.z}));
    }
    // A random restart spreads the reports of many followers over frames.
    accumulatedTime = MathUtils::Random(1.0f) * 0.01f;
  }
}

// Names are looked up by enum value, so their order must match WType.
const char* WTypeName(WType type) {
  static const char* names[kWTypeCount] = {"All",      "FootMan",  "GunMan",   "RocketMan", "Sniper",
                                           "FlameCar", "Cannon",   "FightCar", "Moto",      "ArmorMan",
                                           "LaserGun", "TeslaMan", "ShieldCar"};
  int i = static_cast<int>(type);
  return i >= 0 && i < kWTypeCount ? names[i] : "?";
}

CampResizer::CampResizer() {
  // Gives every category an entry, which PrintResult relies on because at() throws for a missing
  // key.
  for (int i = 0; i < kWTypeCount; ++i)
    _cache[static_cast<WType>(i)] = WTypeScale(static_cast<WType>(i), 1, 1, 1);
}

void CampResizer::Start() { _scale = _lastScale = _cache[WType::All]; }

// A changed value within one category goes to the camp. A changed category sends nothing: the old
// category's values are stored and the new one's loaded, replacing whatever else _scale held.
// Leaving Sniper at 1.2 for an untouched Cannon stores 1.2 and shows 1, 1, 1.
void CampResizer::Update() {
  if (_scale._category == _lastScale._category) {
    if (_scale == _lastScale) return;
    if (LuaBehaviour* camp = _campBehavior.get()) {
      if (_scale._category == WType::All) camp->CallMethod("SetScale", _scale._s, _scale._xs, _scale._zs);
      else
        camp->CallMethod("SetWarriorScale", static_cast<int>(_scale._category), _scale._s, _scale._xs,
                         _scale._zs);
    }
    // Recorded even when the camp is gone, so the same change is not tried again each frame.
    _lastScale = _scale;
    return;
  }
  _cache[_lastScale._category] = _lastScale;
  _scale = _lastScale = _cache[_scale._category];
}

void CampResizer::PrintResult() const {
  std::string text = "<color=yellow>Scale Values:</color>";
  for (int i = 0; i < kWTypeCount; ++i) {
    const WTypeScale& s = _cache.at(static_cast<WType>(i));
    text += engine::Format("\n{0}: Scale={1} XS={2}, ZS={3}", WTypeName(s._category), s._s, s._xs, s._zs);
  }
  engine::Debug::Log(text);
}
