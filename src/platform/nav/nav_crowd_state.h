#pragma once
// The crowd's working state of one agent (the parts of a Detour crowd agent that our crowd step
// uses), kept by its NavMeshAgent.
#include <DetourLocalBoundary.h>
#include <DetourPathCorridor.h>
#include <DetourPathQueue.h>

#include "platform/nav/nav_mesh_world_internal.h"

namespace engine {

inline constexpr int kCrowdMaxNeighbours = 6;
inline constexpr int kCrowdMaxCorners = 4;

enum class CrowdTarget { None, Failed, Valid, Requesting, WaitingForQueue, WaitingForPath };

struct CrowdNeighbour {
  int index;  // into the step's member list
  float distSq;
};

struct NavCrowdState {
  bool placed = false;  // on a mesh polygon (walking), else not on the mesh
  NavMeshWorld::Mesh* mesh = nullptr;
  const dtQueryFilter* filter = nullptr;
  dtPathCorridor corridor;
  dtLocalBoundary boundary;
  bool partial = false;

  CrowdTarget target = CrowdTarget::None;
  dtPolyRef targetRef = 0;
  float targetPos[3] = {0, 0, 0};
  dtPathQueueRef pathqRef = DT_PATHQ_INVALID;
  bool targetReplan = false;
  float targetReplanTime = 0;
  Vector3 destination;  // as asked

  float npos[3] = {0, 0, 0};
  float vel[3] = {0, 0, 0};
  float dvel[3] = {0, 0, 0};
  float nvel[3] = {0, 0, 0};
  float disp[3] = {0, 0, 0};
  Vector3 written;  // the position last written to the object, to see moves made in code

  CrowdNeighbour neis[kCrowdMaxNeighbours];
  int nneis = 0;
  float cornerVerts[kCrowdMaxCorners * 3];
  unsigned char cornerFlags[kCrowdMaxCorners];
  dtPolyRef cornerPolys[kCrowdMaxCorners];
  int ncorners = 0;

  NavCrowdState() { corridor.init(NavMeshWorld::kMaxPathPolys); }
};

}  // namespace engine
