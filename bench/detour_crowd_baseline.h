#pragma once
// The baseline of the crowd benchmarks: Detour's own crowd on the mesh our crowd runs on, its
// agents set up as ours are (the same radius, avoidance ranges and update flags), each sent to a
// random point of the mesh; the benchmark sends an agent on again once it arrives.
#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <random>

#include "platform/core/math.h"

namespace bench {

class DetourCrowdBaseline {
 public:
  using PointPicker = engine::Vector3 (*)(std::mt19937&);

  DetourCrowdBaseline(dtNavMesh* nav, int agents, float radius, float maxAcceleration, float maxSpeed,
                      PointPicker pick)
      : crowd_(dtAllocCrowd()), pick_(pick) {
    crowd_->init(agents, radius, nav);
    params_.radius = radius;
    params_.height = 1;
    params_.maxAcceleration = maxAcceleration;
    params_.maxSpeed = maxSpeed;
    params_.collisionQueryRange = radius * 12;
    params_.pathOptimizationRange = radius * 30;
    params_.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OBSTACLE_AVOIDANCE;
    query_ = crowd_->getNavMeshQuery();
    filter_ = crowd_->getFilter(0);
  }
  ~DetourCrowdBaseline() { dtFreeCrowd(crowd_); }
  DetourCrowdBaseline(const DetourCrowdBaseline&) = delete;
  DetourCrowdBaseline& operator=(const DetourCrowdBaseline&) = delete;

  // An agent at `at`, sent to a random point.
  void Add(engine::Vector3 at) {
    const float pos[3] = {at.x, at.y, at.z};
    Retarget(crowd_->addAgent(pos, &params_));
  }
  // Sends agent `idx` to a random point of the mesh (it stays put when the point finds no polygon).
  void Retarget(int idx) {
    const engine::Vector3 t = pick_(rng_);
    const float pt[3] = {t.x, t.y, t.z};
    const float ext[3] = {1, 1, 1};
    dtPolyRef ref;
    float nearest[3];
    query_->findNearestPoly(pt, ext, filter_, &ref, nearest);
    if (ref) crowd_->requestMoveTarget(idx, ref, nearest);
  }
  // True while the agent's path request is still on its way.
  bool Waiting(int idx) const {
    const dtCrowdAgent* a = crowd_->getAgent(idx);
    return a->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
  }

  dtCrowd* crowd() const { return crowd_; }
  // The query and filter the crowd itself uses, for the benchmarks' corner reads.
  dtNavMeshQuery* query() const { return const_cast<dtNavMeshQuery*>(query_); }
  const dtQueryFilter* filter() const { return filter_; }
  // The random source of the targets (seeded alike in every benchmark), for start points too.
  std::mt19937& rng() { return rng_; }

 private:
  dtCrowd* crowd_;
  PointPicker pick_;
  dtCrowdAgentParams params_{};
  const dtNavMeshQuery* query_ = nullptr;
  const dtQueryFilter* filter_ = nullptr;
  std::mt19937 rng_{5};
};

}  // namespace bench
