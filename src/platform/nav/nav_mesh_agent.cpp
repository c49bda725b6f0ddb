/*
 * Turns calls on an agent into changes of its crowd state, which NavMeshWorld::StepCrowd later
 * acts on. Enabling registers the agent and places it on the mesh, and SetDestination and Move
 * need that placement. SetDestination only records a request; the path is planned in a later step,
 * so the path queries report what the last step or call left. Obstacles just join and leave the
 * world's list.
 */
#include "platform/nav/nav_mesh_agent.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/log.h"
#include "platform/nav/nav_crowd_state.h"
#include "platform/nav/nav_crowd_step.h"
#include "platform/scene/game_object.h"
#include "platform/scene/type_registry.h"

namespace engine {

ENGINE_REGISTER_TYPE(NavMeshAgent, "NavMeshAgent", engine::Behaviour,
                     .Field("speed", &NavMeshAgent::speed)
                         .Field("angularSpeed", &NavMeshAgent::angularSpeed)
                         .Field("acceleration", &NavMeshAgent::acceleration)
                         .Field("radius", &NavMeshAgent::radius)
                         .Field("height", &NavMeshAgent::height)
                         .Field("avoidancePriority", &NavMeshAgent::avoidancePriority)
                         .Field("autoRepath", &NavMeshAgent::autoRepath)
                         .Field("updateRotation", &NavMeshAgent::updateRotation));
ENGINE_REGISTER_TYPE(NavMeshObstacle, "NavMeshObstacle", engine::Behaviour,
                     .Field("radius", &NavMeshObstacle::radius).Field("height", &NavMeshObstacle::height));

NavMeshAgent::NavMeshAgent() : state_(std::make_unique<NavCrowdState>()) {}

NavMeshAgent::~NavMeshAgent() {
  // The world's list holds plain pointers that StepCrowd follows, so an agent must leave it before
  // it goes.
  if (auto* w = NavMeshWorld::Existing()) w->RemoveAgent(this);
}

void NavMeshAgent::OnEnable() {
  auto& world = NavMeshWorld::Instance();
  world.AddAgent(this);
  // A failed placement only warns: the agent stays registered, and StepCrowd tries again from its
  // current position.
  if (!crowd::Place(*this, transform()->position()))
    Debug::LogWarning("Failed to create agent because it is not close enough to the NavMesh", name());
}

void NavMeshAgent::OnDisable() {
  if (auto* w = NavMeshWorld::Existing()) w->RemoveAgent(this);
  state_->placed = false;
  // Without this, the Place in OnEnable would plan the old destination again.
  state_->target = CrowdTarget::None;
  state_->pathqRef = DT_PATHQ_INVALID;
}

void NavMeshAgent::set_agentTypeID(int id) {
  if (id == agentTypeId_) return;
  agentTypeId_ = id;
  // A disabled agent needs no placing here, since OnEnable picks the mesh by the new id.
  if (isActiveAndEnabled()) crowd::Place(*this, transform()->position());
}

bool NavMeshAgent::SetDestination(Vector3 target) {
  NavCrowdState& s = *state_;
  if (!s.placed) {
    Debug::LogError(
        "\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.",
        name());
    return false;
  }
  dtPolyRef ref = 0;
  float nearest[3];
  // Failing here leaves the state untouched, so an agent already on its way keeps its earlier
  // destination.
  if (!crowd::FindNearest(*this, target, &ref, nearest)) return false;
  s.destination = target;
  s.targetRef = ref;
  std::copy(nearest, nearest + 3, s.targetPos);
  // Dropping the reference keeps a queued result for the former target from being taken as this
  // one's.
  s.pathqRef = DT_PATHQ_INVALID;
  // Makes QuickPlan search afresh instead of building on the corridor to the former target.
  s.targetReplan = false;
  s.target = CrowdTarget::Requesting;
  return true;
}

// Gives the point on the mesh that was found for the target, which can differ from the point asked
// for.
Vector3 NavMeshAgent::destination() const {
  if (state_->target == CrowdTarget::None) return transform()->position();
  return {state_->targetPos[0], state_->targetPos[1], state_->targetPos[2]};
}

void NavMeshAgent::Move(Vector3 offset) {
  NavCrowdState& s = *state_;
  if (!s.placed) return;
  const float to[3] = {s.npos[0] + offset.x, s.npos[1] + offset.y, s.npos[2] + offset.z};
  s.corridor.movePosition(to, s.mesh->query, s.filter);
  dtVcopy(s.npos, s.corridor.getPos());
  // Also records the written position; otherwise the next step would see a move made in code and
  // place the agent again, clearing its velocity.
  crowd::WritePosition(*this);
}

// Velocity is cleared and a live destination is planned again from the new place. On failure the
// object does not move, but the agent counts as off the mesh until it is placed again.
bool NavMeshAgent::Warp(Vector3 position) { return crowd::Place(*this, position); }

// Also called by the crowd step when a path breaks and autoRepath is off.
void NavMeshAgent::ResetPath() {
  NavCrowdState& s = *state_;
  s.target = CrowdTarget::None;
  s.targetRef = 0;
  s.pathqRef = DT_PATHQ_INVALID;
  s.partial = false;
  // Steering skips agents without a target, so an old desired velocity would go on driving this
  // one.
  dtVset(s.dvel, 0, 0, 0);
  if (s.placed) s.corridor.reset(s.corridor.getFirstPoly(), s.npos);
}

bool NavMeshAgent::isOnNavMesh() const {
  const NavCrowdState& s = *state_;
  // The polygon is checked too, because mesh data may have gone since the step that set `placed`.
  return s.placed && s.mesh && s.mesh->nav->isValidPolyRef(s.corridor.getFirstPoly());
}

bool NavMeshAgent::pathPending() const {
  CrowdTarget t = state_->target;
  return t == CrowdTarget::Requesting || t == CrowdTarget::WaitingForQueue ||
         t == CrowdTarget::WaitingForPath;
}

bool NavMeshAgent::hasPath() const { return state_->placed && state_->target == CrowdTarget::Valid; }

// A pending path, or none at all, also reads as PathComplete; use pathPending or hasPath to tell
// them apart.
NavMeshPathStatus NavMeshAgent::pathStatus() const {
  if (state_->target == CrowdTarget::Failed) return NavMeshPathStatus::PathInvalid;
  if (state_->target == CrowdTarget::Valid && state_->partial) return NavMeshPathStatus::PathPartial;
  return NavMeshPathStatus::PathComplete;
}

Vector3 NavMeshAgent::velocity() const { return {state_->vel[0], state_->vel[1], state_->vel[2]}; }

int NavMeshAgent::GetCornersNonAlloc(Vector3* corners, int capacity) const {
  NavCrowdState& s = *state_;
  if (capacity <= 0 || !hasPath()) return 0;
  corners[0] = {s.npos[0], s.npos[1], s.npos[2]};
  // Detour writes into buffers of its own layout; reused ones keep the call free of allocation.
  thread_local std::vector<float> verts;
  thread_local std::vector<unsigned char> flags;
  thread_local std::vector<dtPolyRef> polys;
  if (static_cast<int>(flags.size()) < capacity) {
    verts.resize(static_cast<std::size_t>(capacity) * 3);
    flags.resize(capacity);
    polys.resize(capacity);
  }
  // The corridor's corners leave out the agent's own position, which the path's start takes.
  int n = s.corridor.findCorners(verts.data(), flags.data(), polys.data(), capacity, s.mesh->query, s.filter);
  // Slot 0 holds the agent's position, so with capacity 4 and 4 corners found, 3 are kept and 4 is
  // returned.
  n = std::min(n, capacity - 1);
  for (int i = 0; i < n; ++i) corners[i + 1] = {verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]};
  return n + 1;
}

// Infinity while planning keeps a pending path from looking like an arrival, whereas no path or a
// failed one gives 0. Otherwise the legs between corners are summed, so legs of 3 and 4 give 7; a
// partial path is measured to its own end.
float NavMeshAgent::remainingDistance() const {
  if (pathPending()) return std::numeric_limits<float>::infinity();
  if (!hasPath()) return 0;
  thread_local std::vector<Vector3> corners(NavMeshWorld::kMaxPathPolys + 1);
  int n = GetCornersNonAlloc(corners.data(), static_cast<int>(corners.size()));
  float d = 0;
  for (int i = 1; i < n; ++i) d += Vector3::Distance(corners[i - 1], corners[i]);
  return d;
}

NavMeshObstacle::~NavMeshObstacle() {
  if (auto* w = NavMeshWorld::Existing()) w->RemoveObstacle(this);
}

// Obstacles need no placement: StepCrowd reads their positions afresh and never leaves them out as
// less important.
void NavMeshObstacle::OnEnable() { NavMeshWorld::Instance().AddObstacle(this); }

void NavMeshObstacle::OnDisable() {
  if (auto* w = NavMeshWorld::Existing()) w->RemoveObstacle(this);
}

}  // namespace engine
