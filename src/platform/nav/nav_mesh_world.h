#pragma once
// The navigation world: one multi-tile Detour mesh and query per agent type, the placed
// navigation data, nearest-point sampling and the crowd of agents and obstacles. Made on first
// use; the frame loop steps the crowd once a frame after the per-frame step (Step), with the
// scaled frame time. Main thread only.
//
// Placed data goes into its agent type's mesh as a tile of its own (its own layer at tile location
// 0, 0, the tiles spanning the whole world), so data placed anywhere, at any yaw, is found by
// every query. Polygon references are 32-bit: 8 bits of tile, 14 of polygon, 10 of salt, so a
// reference into removed data reads as invalid and the agents on it are placed again.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/nav/nav_mesh_data.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtPathQueue;
class dtQueryFilter;
class dtProximityGrid;
class dtObstacleAvoidanceQuery;

namespace engine {

class NavMeshAgent;
class NavMeshObstacle;

struct NavMeshHit {
  Vector3 position;
  float distance = 0;
  unsigned mask = 0;  // the area bit of the polygon found
  bool hit = false;
};

inline constexpr unsigned kNavAllAreas = 0xffffffffu;

class NavMeshWorld {
 public:
  static constexpr int kMaxTilesPerType = 256;
  static constexpr int kMaxPolysPerTile = 1 << 14;
  static constexpr int kMaxPathPolys = 256;

  static NavMeshWorld& Instance();
  // The world when it has been made, else null (never makes it).
  static NavMeshWorld* Existing();
  // Steps the crowd when the world exists (the frame loop's call).
  static void Step(double dt);
  // Drops every mesh, placed data and crowd member (tests).
  static void Reset();

  // Places the data at a position and yaw taken from `rotation`. Returns the placement's handle
  // (above 0), or 0 when the data cannot be placed (logged).
  int AddData(const std::shared_ptr<const NavMeshData>& data, Vector3 position, Quaternion rotation);
  void RemoveData(int handle);
  bool HasData(int handle) const;

  // The point of the agent type's mesh nearest to `point` (straight-line distance) among the
  // polygons whose area bit is in `areaMask`, within `maxDistance`.
  bool SamplePosition(Vector3 point, float maxDistance, unsigned areaMask, int agentTypeId, NavMeshHit* hit);

  // For the agents, obstacles and the crowd step.
  struct Mesh;
  struct CrowdScratch;
  Mesh* MeshOf(int agentTypeId);
  const dtQueryFilter* FilterFor(unsigned areaMask);
  void AddAgent(NavMeshAgent* agent);
  void RemoveAgent(NavMeshAgent* agent);
  void AddObstacle(NavMeshObstacle* obstacle);
  void RemoveObstacle(NavMeshObstacle* obstacle);
  std::size_t agentCount() const { return agents_.size(); }
  void StepCrowd(float dt);

  ~NavMeshWorld();

 private:
  NavMeshWorld();
  struct Placement {
    int agentTypeId;
    unsigned tileRef;
    int layer;
    std::shared_ptr<const NavMeshData> data;
  };
  Mesh* MakeMesh(const NavAgentSettings& agent);

  std::map<int, std::unique_ptr<Mesh>> meshes_;
  std::map<int, Placement> placements_;
  std::map<unsigned, std::unique_ptr<dtQueryFilter>> filters_;
  int nextHandle_ = 1;
  std::vector<NavMeshAgent*> agents_;
  std::vector<NavMeshObstacle*> obstacles_;
  dtProximityGrid* grid_ = nullptr;
  int gridCapacity_ = 0;
  float gridCellSize_ = 0;
  dtObstacleAvoidanceQuery* avoidance_ = nullptr;
  // The crowd step's working lists, kept from step to step (made on the first step).
  std::unique_ptr<CrowdScratch> crowdScratch_;
};

}  // namespace engine
