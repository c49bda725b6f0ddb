#pragma once
// What the world, the crowd step and the agents share of a mesh: Detour objects, one per type.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathQueue.h>

#include <cstring>
#include <vector>

#include "platform/nav/nav_mesh_world.h"

namespace engine {

struct NavMeshWorld::Mesh {
  NavAgentSettings agent;
  dtNavMesh* nav = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtPathQueue queue;
  std::vector<bool> layers;  // layer slots in use
  ~Mesh();
};

struct NavCrowdState;

// What the crowd step works with, cleared and refilled each step: kept in the world so that a
// steady step allocates nothing.
struct NavMeshWorld::CrowdScratch {
  // An agent or an obstacle, as its neighbours see it.
  struct Member {
    NavMeshAgent* agent = nullptr;  // null for an obstacle
    NavCrowdState* s = nullptr;
    float* pos = nullptr;
    float obstaclePos[3] = {0, 0, 0};
    float radius = 0, height = 0;
    int priority = 0;
    const float* vel = nullptr;
    const float* dvel = nullptr;
  };
  // An agent waiting for the path queue: the longest waiting first, in list order among equals.
  struct Waiting {
    float since;
    std::size_t order;
    NavMeshAgent* agent;
  };
  std::vector<NavMeshAgent*> walking;
  std::vector<Waiting> waiting;
  std::vector<Member> members;
};

// Keeps the polygon nearest to a point by straight-line distance. Detour's own nearest-polygon
// search prefers a polygon under the point within climb height to a nearer one beside it, which
// is not what sampling asks.
class NearestPolyQuery : public dtPolyQuery {
 public:
  NearestPolyQuery(const dtNavMeshQuery* query, const float* center) : query_(query), center_(center) {}
  void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      float closest[3];
      if (dtStatusFailed(query_->closestPointOnPoly(refs[i], center_, closest, nullptr))) continue;
      float dx = closest[0] - center_[0], dy = closest[1] - center_[1], dz = closest[2] - center_[2];
      float d = dx * dx + dy * dy + dz * dz;
      if (!ref || d < bestSq) {
        ref = refs[i];
        bestSq = d;
        std::memcpy(point, closest, sizeof point);
      }
    }
  }
  dtPolyRef ref = 0;
  float bestSq = 0;
  float point[3] = {0, 0, 0};

 private:
  const dtNavMeshQuery* query_;
  const float* center_;
};

}  // namespace engine
