// The crowd step: the update of a Detour crowd, done over our own agents so that avoidance can
// honour priorities (an agent ignores less important neighbours) and agents of every type share
// one neighbour grid while each plans on its own type's mesh. The parts are Detour's: path
// corridor, local boundary, proximity grid, obstacle avoidance and one path queue per mesh.
#include "platform/nav/nav_crowd_step.h"

#include <DetourCommon.h>
#include <DetourObstacleAvoidance.h>
#include <DetourProximityGrid.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/nav/nav_crowd_state.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/scene/game_object.h"

namespace engine {
namespace crowd {
namespace {

constexpr int kCheckLookahead = 10;
constexpr float kTargetReplanDelay = 1.0f;
constexpr int kQuickSearchIterations = 20;
constexpr int kQuickSearchResult = 32;
constexpr int kQueueIterations = 100;
constexpr float kCollisionResolveFactor = 0.7f;
constexpr int kCollisionIterations = 4;
constexpr float kReplaceReach = 3;

// Room to find the mesh under or beside an agent.
void HalfExtents(const NavMeshAgent& a, float* ext) {
  ext[0] = std::max(a.radius * 4, 2.0f);
  ext[1] = std::max(a.height, 2.0f);
  ext[2] = ext[0];
}

float CollisionRange(const NavMeshAgent& a) { return a.radius * 12; }
float OptimizationRange(const NavMeshAgent& a) { return a.radius * 30; }

// `reach` widens the box: an agent whose polygons went away (data removed or replaced) looks
// further for the new data than one placed where it stands.
bool NearestOnMesh(NavMeshAgent& a, const float* p, dtPolyRef* ref, float* nearest, float reach = 1) {
  NavCrowdState& s = a.crowd();
  *ref = 0;
  if (!s.mesh) return false;
  float ext[3];
  HalfExtents(a, ext);
  for (float& e : ext) e *= reach;
  NearestPolyQuery q(s.mesh->query, p);
  s.mesh->query->queryPolygons(p, ext, s.filter, &q);
  // Detour clamps a query box to each tile's bounds, so polygons at a tile's edge come back for
  // boxes that miss the tile: keep only a point inside the box.
  if (!q.ref || std::fabs(q.point[0] - p[0]) > ext[0] || std::fabs(q.point[1] - p[1]) > ext[1] ||
      std::fabs(q.point[2] - p[2]) > ext[2])
    return false;
  *ref = q.ref;
  dtVcopy(nearest, q.point);
  return true;
}

void RequestReplan(NavCrowdState& s, dtPolyRef ref, const float* pos) {
  s.targetRef = ref;
  dtVcopy(s.targetPos, pos);
  s.pathqRef = DT_PATHQ_INVALID;
  s.targetReplan = true;
  s.target = ref ? CrowdTarget::Requesting : CrowdTarget::Failed;
}

// Who takes part in this step: placed agents first, then obstacles.
using Member = NavMeshWorld::CrowdScratch::Member;

const float kZero[3] = {0, 0, 0};

void CheckPathValidity(NavMeshAgent& a, float dt) {
  NavCrowdState& s = a.crowd();
  bool replan = false;
  s.targetReplanTime += dt;
  dtNavMeshQuery* query = s.mesh->query;
  dtPolyRef agentRef = s.corridor.getFirstPoly();
  float agentPos[3];
  dtVcopy(agentPos, s.npos);
  if (!query->isValidPolyRef(agentRef, s.filter)) {
    // The polygon under the agent went away (its data was removed or replaced): place it again.
    float nearest[3];
    NearestOnMesh(a, agentPos, &agentRef, nearest, kReplaceReach);
    if (!agentRef) {
      s.corridor.reset(0, agentPos);
      s.partial = false;
      s.boundary.reset();
      s.placed = false;
      return;
    }
    dtVcopy(agentPos, nearest);
    s.corridor.fixPathStart(agentRef, agentPos);
    s.boundary.reset();
    dtVcopy(s.npos, agentPos);
    replan = true;
  }
  if (s.target == CrowdTarget::None) return;
  if (s.target != CrowdTarget::Failed) {
    if (!query->isValidPolyRef(s.targetRef, s.filter)) {
      float nearest[3];
      dtPolyRef ref = 0;
      NearestOnMesh(a, s.targetPos, &ref, nearest, kReplaceReach);
      s.targetRef = ref;
      if (ref) dtVcopy(s.targetPos, nearest);
      replan = true;
    }
    if (!s.targetRef) {
      s.corridor.reset(agentRef, agentPos);
      s.partial = false;
      s.target = CrowdTarget::None;
      return;
    }
  }
  bool broken = !s.corridor.isValid(kCheckLookahead, query, s.filter);
  if (broken && !a.autoRepath) {
    a.ResetPath();
    return;
  }
  if (broken) replan = true;
  // A long path is planned in pieces: near the end of a piece that stops short of the target,
  // plan the next one.
  if (s.target == CrowdTarget::Valid && s.targetReplanTime > kTargetReplanDelay &&
      s.corridor.getPathCount() < kCheckLookahead && s.corridor.getLastPoly() != s.targetRef)
    replan = true;
  if (replan && s.target != CrowdTarget::None) RequestReplan(s, s.targetRef, s.targetPos);
}

void QuickPlan(NavCrowdState& s) {
  dtNavMeshQuery* query = s.mesh->query;
  const dtPolyRef* path = s.corridor.getPath();
  const int npath = s.corridor.getPathCount();
  float reqPos[3];
  dtPolyRef reqPath[kQuickSearchResult];
  int reqPathCount = 0;
  query->initSlicedFindPath(path[0], s.targetRef, s.npos, s.targetPos, s.filter);
  query->updateSlicedFindPath(kQuickSearchIterations, nullptr);
  dtStatus status =
      s.targetReplan
          ? query->finalizeSlicedFindPathPartial(path, npath, reqPath, &reqPathCount, kQuickSearchResult)
          : query->finalizeSlicedFindPath(reqPath, &reqPathCount, kQuickSearchResult);
  if (!dtStatusFailed(status) && reqPathCount > 0) {
    if (reqPath[reqPathCount - 1] != s.targetRef) {
      // Partial: aim at the point of the last polygon nearest to the target.
      if (dtStatusFailed(query->closestPointOnPoly(reqPath[reqPathCount - 1], s.targetPos, reqPos, nullptr)))
        reqPathCount = 0;
    } else {
      dtVcopy(reqPos, s.targetPos);
    }
  } else {
    reqPathCount = 0;
  }
  if (!reqPathCount) {
    dtVcopy(reqPos, s.npos);
    reqPath[0] = path[0];
    reqPathCount = 1;
  }
  s.corridor.setCorridor(reqPos, reqPath, reqPathCount);
  s.boundary.reset();
  s.partial = false;
  if (reqPath[reqPathCount - 1] == s.targetRef) {
    s.target = CrowdTarget::Valid;
    s.targetReplanTime = 0;
  } else {
    s.target = CrowdTarget::WaitingForQueue;  // the rest through the path queue
  }
}

void TakeQueuedPath(NavCrowdState& s) {
  dtPathQueue& queue = s.mesh->queue;
  dtStatus status = queue.getRequestStatus(s.pathqRef);
  if (dtStatusFailed(status)) {
    s.pathqRef = DT_PATHQ_INVALID;
    s.target = s.targetRef ? CrowdTarget::Requesting : CrowdTarget::Failed;
    s.targetReplanTime = 0;
    return;
  }
  if (!dtStatusSucceed(status)) return;
  const dtPolyRef* path = s.corridor.getPath();
  const int npath = s.corridor.getPathCount();
  dtPolyRef res[NavMeshWorld::kMaxPathPolys];
  int nres = 0;
  bool valid = true;
  status = queue.getPathResult(s.pathqRef, res, &nres, NavMeshWorld::kMaxPathPolys);
  if (dtStatusFailed(status) || !nres) valid = false;
  s.partial = dtStatusDetail(status, DT_PARTIAL_RESULT);
  // The queued search started at the end of the corridor: join the two.
  if (valid && path[npath - 1] != res[0]) valid = false;
  if (valid) {
    if (npath > 1) {
      if ((npath - 1) + nres > NavMeshWorld::kMaxPathPolys) nres = NavMeshWorld::kMaxPathPolys - (npath - 1);
      std::memmove(res + npath - 1, res, sizeof(dtPolyRef) * nres);
      std::memcpy(res, path, sizeof(dtPolyRef) * (npath - 1));
      nres += npath - 1;
      for (int j = 0; j < nres; ++j)  // remove back-and-forth steps
        if (j - 1 >= 0 && j + 1 < nres && res[j - 1] == res[j + 1]) {
          std::memmove(res + (j - 1), res + (j + 1), sizeof(dtPolyRef) * (nres - (j + 1)));
          nres -= 2;
          j -= 2;
        }
    }
    float targetPos[3];
    dtVcopy(targetPos, s.targetPos);
    if (res[nres - 1] != s.targetRef) {
      float nearest[3];
      if (dtStatusSucceed(s.mesh->query->closestPointOnPoly(res[nres - 1], targetPos, nearest, nullptr)))
        dtVcopy(targetPos, nearest);
      else valid = false;
    }
    if (valid) {
      s.corridor.setCorridor(targetPos, res, nres);
      s.boundary.reset();
      s.target = CrowdTarget::Valid;
    }
  }
  if (!valid) s.target = CrowdTarget::Failed;
  s.targetReplanTime = 0;
}

void SmoothSteer(const NavCrowdState& s, float* dir) {
  if (!s.ncorners) {
    dtVset(dir, 0, 0, 0);
    return;
  }
  const float* p0 = &s.cornerVerts[0];
  const float* p1 = &s.cornerVerts[std::min(1, s.ncorners - 1) * 3];
  float dir0[3], dir1[3];
  dtVsub(dir0, p0, s.npos);
  dtVsub(dir1, p1, s.npos);
  dir0[1] = 0;
  dir1[1] = 0;
  float len0 = dtVlen(dir0), len1 = dtVlen(dir1);
  if (len1 > 0.001f) dtVscale(dir1, dir1, 1.0f / len1);
  dir[0] = dir0[0] - dir1[0] * len0 * 0.5f;
  dir[1] = 0;
  dir[2] = dir0[2] - dir1[2] * len0 * 0.5f;
  dtVnormalize(dir);
}

float DistanceToGoal(const NavCrowdState& s, float range) {
  if (!s.ncorners) return range;
  if (s.cornerFlags[s.ncorners - 1] & DT_STRAIGHTPATH_END)
    return std::min(dtVdist2D(s.npos, &s.cornerVerts[(s.ncorners - 1) * 3]), range);
  return range;
}

float DeltaYaw(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

}  // namespace

bool FindNearest(NavMeshAgent& agent, Vector3 point, dtPolyRef* ref, float* nearest) {
  const float p[3] = {point.x, point.y, point.z};
  return NearestOnMesh(agent, p, ref, nearest);
}

void WritePosition(NavMeshAgent& agent) {
  NavCrowdState& s = agent.crowd();
  agent.transform()->set_position({s.npos[0], s.npos[1], s.npos[2]});
  s.written = agent.transform()->position();
}

bool Place(NavMeshAgent& agent, Vector3 position) {
  NavCrowdState& s = agent.crowd();
  auto& world = NavMeshWorld::Instance();
  s.mesh = world.MeshOf(agent.agentTypeID());
  s.filter = world.FilterFor(agent.areaMask);
  dtVset(s.vel, 0, 0, 0);
  dtVset(s.dvel, 0, 0, 0);
  dtVset(s.nvel, 0, 0, 0);
  s.nneis = 0;
  s.ncorners = 0;
  dtPolyRef ref = 0;
  float nearest[3];
  if (!FindNearest(agent, position, &ref, nearest)) {
    s.placed = false;
    s.written = position;
    return false;
  }
  s.corridor.reset(ref, nearest);
  s.boundary.reset();
  s.partial = false;
  dtVcopy(s.npos, nearest);
  s.placed = true;
  if (s.target != CrowdTarget::None && s.target != CrowdTarget::Failed)
    RequestReplan(s, s.targetRef, s.targetPos);
  WritePosition(agent);
  return true;
}

}  // namespace crowd

void NavMeshWorld::StepCrowd(float dt) {
  using namespace crowd;
  // Moves made in code since the last step place the agent again; agents off the mesh try again
  // (their mesh may have come back).
  for (NavMeshAgent* a : agents_) {
    NavCrowdState& s = a->crowd();
    if (s.filter != FilterFor(a->areaMask)) s.filter = FilterFor(a->areaMask);
    Vector3 at = a->transform()->position();
    if (!s.placed || !s.mesh) {
      if (MeshOf(a->agentTypeID())) Place(*a, at);
    } else if ((at - s.written).sqrMagnitude() > 1e-8f) {
      Place(*a, at);
    }
  }
  if (!crowdScratch_) crowdScratch_ = std::make_unique<CrowdScratch>();
  std::vector<NavMeshAgent*>& walking = crowdScratch_->walking;
  walking.clear();
  walking.reserve(agents_.size());
  for (NavMeshAgent* a : agents_)
    if (a->crowd().placed) walking.push_back(a);
  if (dt <= 0) return;

  for (NavMeshAgent* a : walking) CheckPathValidity(*a, dt);
  std::erase_if(walking, [](NavMeshAgent* a) { return !a->crowd().placed; });

  // Paths: a short search at once, the rest through each mesh's queue, longest waiting first.
  // (A sort by waiting time, then list order: what a stable sort gives, without its buffer.)
  std::vector<CrowdScratch::Waiting>& waiting = crowdScratch_->waiting;
  waiting.clear();
  for (NavMeshAgent* a : walking) {
    NavCrowdState& s = a->crowd();
    if (s.target == CrowdTarget::Requesting) QuickPlan(s);
    if (s.target == CrowdTarget::WaitingForQueue) waiting.push_back({s.targetReplanTime, waiting.size(), a});
  }
  std::sort(waiting.begin(), waiting.end(),
            [](const CrowdScratch::Waiting& x, const CrowdScratch::Waiting& y) {
              return x.since != y.since ? x.since > y.since : x.order < y.order;
            });
  for (const CrowdScratch::Waiting& w : waiting) {
    NavCrowdState& s = w.agent->crowd();
    s.pathqRef = s.mesh->queue.request(s.corridor.getLastPoly(), s.targetRef, s.corridor.getTarget(),
                                       s.targetPos, s.filter);
    if (s.pathqRef != DT_PATHQ_INVALID) s.target = CrowdTarget::WaitingForPath;
  }
  for (auto& [type, mesh] : meshes_) mesh->queue.update(kQueueIterations);
  for (NavMeshAgent* a : walking)
    if (a->crowd().target == CrowdTarget::WaitingForPath) TakeQueuedPath(a->crowd());

  // The members and the neighbour grid over every agent type.
  std::vector<Member>& members = crowdScratch_->members;
  members.clear();
  members.reserve(walking.size() + obstacles_.size());
  float maxRadius = 0.01f;
  for (NavMeshAgent* a : walking) {
    Member m;
    m.agent = a;
    m.s = &a->crowd();
    m.pos = m.s->npos;
    m.radius = a->radius;
    m.height = a->height;
    m.priority = a->avoidancePriority;
    m.vel = m.s->vel;
    m.dvel = m.s->dvel;
    members.push_back(m);
    maxRadius = std::max(maxRadius, a->radius);
  }
  for (NavMeshObstacle* o : obstacles_) {
    Member m;
    Vector3 p = o->transform()->position();
    m.obstaclePos[0] = p.x;
    m.obstaclePos[1] = p.y;
    m.obstaclePos[2] = p.z;
    m.radius = o->radius;
    m.height = o->height;
    m.priority = -1;  // avoided by everyone
    m.vel = kZero;
    m.dvel = kZero;
    members.push_back(m);
    maxRadius = std::max(maxRadius, o->radius);
  }
  for (Member& m : members)
    if (!m.agent) m.pos = m.obstaclePos;
  const int count = static_cast<int>(std::min<std::size_t>(members.size(), 0xffff));
  if (!grid_ || gridCapacity_ < count * 4 || gridCellSize_ != maxRadius * 3) {
    dtFreeProximityGrid(grid_);
    grid_ = dtAllocProximityGrid();
    gridCapacity_ = std::max(64, count * 4);
    gridCellSize_ = maxRadius * 3;
    grid_->init(gridCapacity_, gridCellSize_);
  }
  grid_->clear();
  for (int i = 0; i < count; ++i) {
    const Member& m = members[i];
    grid_->addItem(static_cast<unsigned short>(i), m.pos[0] - m.radius, m.pos[2] - m.radius,
                   m.pos[0] + m.radius, m.pos[2] + m.radius);
  }

  const int nwalking = static_cast<int>(walking.size());
  unsigned short ids[32];
  for (int i = 0; i < nwalking; ++i) {
    NavMeshAgent& a = *walking[i];
    NavCrowdState& s = a.crowd();
    const float range = CollisionRange(a);
    if (dtVdist2DSqr(s.npos, s.boundary.getCenter()) > dtSqr(range * 0.25f) ||
        !s.boundary.isValid(s.mesh->query, s.filter))
      s.boundary.update(s.corridor.getFirstPoly(), s.npos, range, s.mesh->query, s.filter);
    // Neighbours: the nearest few within range, leaving out those less important than this agent.
    s.nneis = 0;
    int n = grid_->queryItems(s.npos[0] - range, s.npos[2] - range, s.npos[0] + range, s.npos[2] + range, ids,
                              32);
    for (int k = 0; k < n; ++k) {
      int j = ids[k];
      if (j == i) continue;
      const Member& m = members[j];
      if (m.agent && m.priority > a.avoidancePriority) continue;
      float diff[3];
      dtVsub(diff, s.npos, m.pos);
      if (std::fabs(diff[1]) >= (a.height + m.height) / 2.0f) continue;
      diff[1] = 0;
      float distSq = dtVlenSqr(diff);
      if (distSq > dtSqr(range)) continue;
      int at = s.nneis;
      while (at > 0 && s.neis[at - 1].distSq > distSq) --at;
      if (at >= kCrowdMaxNeighbours) continue;
      int last = std::min(s.nneis, kCrowdMaxNeighbours - 1);
      for (int q = last; q > at; --q) s.neis[q] = s.neis[q - 1];
      s.neis[at] = {j, distSq};
      s.nneis = std::min(s.nneis + 1, kCrowdMaxNeighbours);
    }
  }

  // Corners of the corridor, and a straighter corridor where the next corner is in sight.
  for (NavMeshAgent* a : walking) {
    NavCrowdState& s = a->crowd();
    if (s.target == CrowdTarget::None) {
      s.ncorners = 0;
      continue;
    }
    s.ncorners = s.corridor.findCorners(s.cornerVerts, s.cornerFlags, s.cornerPolys, kCrowdMaxCorners,
                                        s.mesh->query, s.filter);
    if (s.ncorners > 0) {
      const float* target = &s.cornerVerts[std::min(1, s.ncorners - 1) * 3];
      s.corridor.optimizePathVisibility(target, OptimizationRange(*a), s.mesh->query, s.filter);
    }
  }

  // Steering towards the corners, slowing down near the end.
  for (NavMeshAgent* a : walking) {
    NavCrowdState& s = a->crowd();
    if (s.target == CrowdTarget::None) continue;
    float dvel[3];
    SmoothSteer(s, dvel);
    float slowDown = a->radius * 2;
    float scale = slowDown > 0 ? DistanceToGoal(s, slowDown) / slowDown : 1.0f;
    dtVscale(s.dvel, dvel, std::max(a->speed, 0.0f) * scale);
  }

  // Velocity planning against the neighbours and the mesh's walls.
  static const dtObstacleAvoidanceParams params = [] {
    dtObstacleAvoidanceParams p{};
    p.velBias = 0.4f;
    p.weightDesVel = 2.0f;
    p.weightCurVel = 0.75f;
    p.weightSide = 0.75f;
    p.weightToi = 2.5f;
    p.horizTime = 2.5f;
    p.gridSize = 33;
    p.adaptiveDivs = 7;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 5;
    return p;
  }();
  for (NavMeshAgent* a : walking) {
    NavCrowdState& s = a->crowd();
    avoidance_->reset();
    for (int k = 0; k < s.nneis; ++k) {
      const Member& m = members[s.neis[k].index];
      avoidance_->addCircle(m.pos, m.radius, m.vel, m.dvel);
    }
    for (int k = 0; k < s.boundary.getSegmentCount(); ++k) {
      const float* seg = s.boundary.getSegment(k);
      if (dtTriArea2D(s.npos, seg, seg + 3) < 0.0f) continue;
      avoidance_->addSegment(seg, seg + 3);
    }
    avoidance_->sampleVelocityAdaptive(s.npos, a->radius, std::max(a->speed, 0.0f), s.vel, s.dvel, s.nvel,
                                       &params, nullptr);
  }

  // Integration under the acceleration limit.
  for (NavMeshAgent* a : walking) {
    NavCrowdState& s = a->crowd();
    const float maxDelta = std::max(a->acceleration, 0.0f) * dt;
    float dv[3];
    dtVsub(dv, s.nvel, s.vel);
    float ds = dtVlen(dv);
    if (ds > maxDelta) dtVscale(dv, dv, maxDelta / ds);
    dtVadd(s.vel, s.vel, dv);
    if (dtVlen(s.vel) > 0.0001f) dtVmad(s.npos, s.npos, s.vel, dt);
    else dtVset(s.vel, 0, 0, 0);
  }

  // Overlaps pushed apart, each agent taking half against its (important enough) neighbours.
  for (int iter = 0; iter < kCollisionIterations; ++iter) {
    for (int i = 0; i < nwalking; ++i) {
      NavMeshAgent& a = *walking[i];
      NavCrowdState& s = a.crowd();
      dtVset(s.disp, 0, 0, 0);
      float w = 0;
      for (int k = 0; k < s.nneis; ++k) {
        const int j = s.neis[k].index;
        const Member& m = members[j];
        float diff[3];
        dtVsub(diff, s.npos, m.pos);
        diff[1] = 0;
        float dist = dtVlenSqr(diff);
        if (dist > dtSqr(a.radius + m.radius)) continue;
        dist = std::sqrt(dist);
        float pen = (a.radius + m.radius) - dist;
        if (dist < 0.0001f) {
          if (i > j) dtVset(diff, -s.dvel[2], 0, s.dvel[0]);
          else dtVset(diff, s.dvel[2], 0, -s.dvel[0]);
          pen = 0.01f;
        } else {
          pen = (1.0f / dist) * (pen * 0.5f) * kCollisionResolveFactor;
        }
        dtVmad(s.disp, s.disp, diff, pen);
        w += 1.0f;
      }
      if (w > 0.0001f) dtVscale(s.disp, s.disp, 1.0f / w);
    }
    for (NavMeshAgent* a : walking) dtVadd(a->crowd().npos, a->crowd().npos, a->crowd().disp);
  }

  // Along the mesh surface, then onto the objects.
  for (NavMeshAgent* a : walking) {
    NavCrowdState& s = a->crowd();
    s.corridor.movePosition(s.npos, s.mesh->query, s.filter);
    dtVcopy(s.npos, s.corridor.getPos());
    if (s.target == CrowdTarget::None) {
      s.corridor.reset(s.corridor.getFirstPoly(), s.npos);
      s.partial = false;
    }
    WritePosition(*a);
    // Turning follows the direction of travel; below 0.1 units per second it is too unsteady.
    if (a->updateRotation && a->angularSpeed > 0 && dtSqr(s.vel[0]) + dtSqr(s.vel[2]) > 0.01f) {
      Transform* t = a->transform();
      float current = t->eulerAngles().y;
      float wanted = std::atan2(s.vel[0], s.vel[2]) * Mathf::Rad2Deg;
      float step = a->angularSpeed * dt;
      float turn = std::clamp(DeltaYaw(current, wanted), -step, step);
      t->set_rotation(Quaternion::Euler(0, current + turn, 0));
    }
  }
}

}  // namespace engine
