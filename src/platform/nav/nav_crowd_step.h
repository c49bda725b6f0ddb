#pragma once
// Placement helpers the agents share with the crowd step.
#include <DetourNavMesh.h>

#include "platform/core/math.h"

namespace engine {
class NavMeshAgent;
namespace crowd {

// Puts the agent on its type's mesh at the point nearest to `position`; false (agent off the
// mesh) when no polygon is near. A destination it had is planned again from there.
bool Place(NavMeshAgent& agent, Vector3 position);
// The agent's mesh point nearest to `point`, searched in a box around it sized by the agent.
bool FindNearest(NavMeshAgent& agent, Vector3 point, dtPolyRef* ref, float* nearest);
void WritePosition(NavMeshAgent& agent);

}  // namespace crowd
}  // namespace engine
