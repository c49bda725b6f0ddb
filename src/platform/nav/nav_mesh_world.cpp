/*
 * Keeps the single navigation world: a Detour mesh per agent type, made when the first data of
 * that type is placed. Placing data moves a copy of its tile into position, gives it a free layer
 * and hands it to the mesh; the returned handle is what later removes it. Sampling reads those
 * meshes through filters cached by area mask. Agents and obstacles are registered as plain
 * pointers for the crowd step, so they must be removed before they die.
 */
#include "platform/nav/nav_mesh_world.h"

#include <DetourAlloc.h>
#include <DetourObstacleAvoidance.h>
#include <DetourProximityGrid.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/log.h"
#include "platform/nav/nav_crowd_state.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_world_internal.h"
#include "platform/nav/nav_tile_transform.h"

namespace engine {
namespace {

std::unique_ptr<NavMeshWorld>& worldSlot() {
  static std::unique_ptr<NavMeshWorld> world;
  return world;
}

}  // namespace

NavMeshWorld::Mesh::~Mesh() {
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(nav);
}

// Room for the crowd's neighbours as circles and for 8 wall segments.
NavMeshWorld::NavMeshWorld() {
  avoidance_ = dtAllocObstacleAvoidanceQuery();
  avoidance_->init(kCrowdMaxNeighbours, 8);
}

// Agents can outlive the world, so their crowd state is cleared here; otherwise they would keep
// pointers to meshes that are about to be freed.
NavMeshWorld::~NavMeshWorld() {
  for (NavMeshAgent* a : agents_) {
    a->crowd().placed = false;
    a->crowd().mesh = nullptr;
    a->crowd().target = CrowdTarget::None;
  }
  dtFreeProximityGrid(grid_);
  dtFreeObstacleAvoidanceQuery(avoidance_);
}

NavMeshWorld& NavMeshWorld::Instance() {
  auto& w = worldSlot();
  // The constructor is private, which rules out make_unique.
  if (!w) w.reset(new NavMeshWorld());
  return *w;
}

NavMeshWorld* NavMeshWorld::Existing() { return worldSlot().get(); }

void NavMeshWorld::Step(double dt) {
  if (auto& w = worldSlot()) w->StepCrowd(static_cast<float>(dt));
}

void NavMeshWorld::Reset() { worldSlot().reset(); }

// The mesh keeps the agent settings of the data that first created it; later data of the same type
// joins it without changing them.
NavMeshWorld::Mesh* NavMeshWorld::MakeMesh(const NavAgentSettings& agent) {
  auto mesh = std::make_unique<Mesh>();
  mesh->agent = agent;
  mesh->nav = dtAllocNavMesh();
  dtNavMeshParams params{};
  // One tile location spans the world; placed data differs by layer.
  params.orig[0] = -5e6f;
  params.orig[1] = 0;
  params.orig[2] = -5e6f;
  params.tileWidth = 1e7f;
  params.tileHeight = 1e7f;
  // 256 tiles take 8 bits and 16384 polygons 14, leaving 10 of 32 for the salt. Detour's init
  // refuses fewer than 10, so neither limit can be doubled alone.
  params.maxTiles = kMaxTilesPerType;
  params.maxPolys = kMaxPolysPerTile;
  mesh->query = dtAllocNavMeshQuery();
  // On failure the local owner frees what was made and nothing enters the map, so the next AddData
  // for this type tries again.
  if (!mesh->nav || dtStatusFailed(mesh->nav->init(&params)) || !mesh->query ||
      dtStatusFailed(mesh->query->init(mesh->nav, 4096)) ||
      !mesh->queue.init(kMaxPathPolys, 4096, mesh->nav)) {
    Debug::LogError("NavMesh: could not make the mesh of agent type " + std::to_string(agent.agentTypeId));
    return nullptr;
  }
  mesh->layers.assign(kMaxTilesPerType, false);
  Mesh* raw = mesh.get();
  meshes_[agent.agentTypeId] = std::move(mesh);
  return raw;
}

NavMeshWorld::Mesh* NavMeshWorld::MeshOf(int agentTypeId) {
  auto it = meshes_.find(agentTypeId);
  return it == meshes_.end() ? nullptr : it->second.get();
}

// Filters are made once per mask and kept in the map, so the returned pointer stays good while the
// world lives. A mask of 5 admits areas 0 and 2.
const dtQueryFilter* NavMeshWorld::FilterFor(unsigned areaMask) {
  auto& f = filters_[areaMask];
  if (!f) {
    f = std::make_unique<dtQueryFilter>();
    f->setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    f->setExcludeFlags(0);
  }
  return f.get();
}

// The layer and the handle are taken only after Detour accepts the tile, so a refused placement
// uses up neither.
int NavMeshWorld::AddData(const std::shared_ptr<const NavMeshData>& data, Vector3 position,
                          Quaternion rotation) {
  if (!data) {
    Debug::LogError("NavMesh: no navigation data to add");
    return 0;
  }
  Mesh* mesh = MeshOf(data->agentTypeId());
  if (!mesh) mesh = MakeMesh(data->agent());
  if (!mesh) return 0;
  // Detour refuses two tiles at the same location and layer, so each placement needs a layer of
  // its own; the lowest free one is reused.
  auto free = std::find(mesh->layers.begin(), mesh->layers.end(), false);
  if (free == mesh->layers.end()) {
    Debug::LogError("NavMesh: too many navigation data placed for agent type " +
                    std::to_string(data->agentTypeId()));
    return 0;
  }
  nav::TilePlacement placement;
  placement.position = position;
  placement.yawDegrees = rotation.eulerAngles().y;
  placement.layer = static_cast<int>(free - mesh->layers.begin());
  std::string error;
  int size = 0;
  unsigned char* tile = nav::PlaceTile(data->tile(), placement, &size, &error);
  if (!tile) {
    Debug::LogError("NavMesh: cannot add navigation data: " + error);
    return 0;
  }
  // Polygon indices have 14 bits: 16384 polygons use 0 to 16383 and still fit.
  if (reinterpret_cast<const dtMeshHeader*>(tile)->polyCount > kMaxPolysPerTile) {
    dtFree(tile);
    Debug::LogError("NavMesh: navigation data with more polygons than a tile holds");
    return 0;
  }
  dtTileRef ref = 0;
  // With DT_TILE_FREE_DATA the mesh owns the tile once it is added and frees it on removal. On
  // failure it is still ours to free.
  if (dtStatusFailed(mesh->nav->addTile(tile, size, DT_TILE_FREE_DATA, 0, &ref))) {
    dtFree(tile);
    Debug::LogError("NavMesh: Detour refused the navigation data");
    return 0;
  }
  *free = true;
  // Handles count up and are not reused, so an old handle cannot remove a later placement.
  int handle = nextHandle_++;
  placements_[handle] = {data->agentTypeId(), static_cast<unsigned>(ref), placement.layer, data};
  return handle;
}

// An unknown or already removed handle is ignored. Removing the tile changes its salt, which makes
// old polygon references to it invalid.
void NavMeshWorld::RemoveData(int handle) {
  auto it = placements_.find(handle);
  if (it == placements_.end()) return;
  if (Mesh* mesh = MeshOf(it->second.agentTypeId)) {
    mesh->nav->removeTile(it->second.tileRef, nullptr, nullptr);
    mesh->layers[it->second.layer] = false;
  }
  placements_.erase(it);
}

bool NavMeshWorld::HasData(int handle) const { return placements_.count(handle) != 0; }

bool NavMeshWorld::SamplePosition(Vector3 point, float maxDistance, unsigned areaMask, int agentTypeId,
                                  NavMeshHit* hit) {
  if (hit) *hit = {};
  Mesh* mesh = MeshOf(agentTypeId);
  // Written as a negation so that NaN is refused along with negative distances.
  if (!mesh || !(maxDistance >= 0)) return false;
  const float center[3] = {point.x, point.y, point.z};
  const float extents[3] = {maxDistance, maxDistance, maxDistance};
  NearestPolyQuery nearest(mesh->query, center);
  mesh->query->queryPolygons(center, extents, FilterFor(areaMask), &nearest);
  // The search box is a cube, whose corners reach beyond the radius: with maxDistance 1 a point
  // 0.9 away in both x and z is inside it, but 0.81 + 0.81 = 1.62 is above 1.
  if (!nearest.ref || nearest.bestSq > maxDistance * maxDistance) return false;
  if (hit) {
    hit->position = {nearest.point[0], nearest.point[1], nearest.point[2]};
    hit->distance = std::sqrt(nearest.bestSq);
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusSucceed(mesh->nav->getTileAndPolyByRef(nearest.ref, &tile, &poly))) hit->mask = poly->flags;
    hit->hit = true;
  }
  return true;
}

// Adding an agent twice keeps one entry, so it is not stepped twice.
void NavMeshWorld::AddAgent(NavMeshAgent* agent) {
  if (std::find(agents_.begin(), agents_.end(), agent) == agents_.end()) agents_.push_back(agent);
}

void NavMeshWorld::RemoveAgent(NavMeshAgent* agent) { std::erase(agents_, agent); }

void NavMeshWorld::AddObstacle(NavMeshObstacle* obstacle) {
  if (std::find(obstacles_.begin(), obstacles_.end(), obstacle) == obstacles_.end())
    obstacles_.push_back(obstacle);
}

void NavMeshWorld::RemoveObstacle(NavMeshObstacle* obstacle) { std::erase(obstacles_, obstacle); }

}  // namespace engine
