#include "platform/physics/physics.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<bool> autoSimulationOn{true};
}  // namespace

bool Physics::autoSimulation() { return autoSimulationOn.load(); }
void Physics::setAutoSimulation(bool on) { autoSimulationOn.store(on); }
void Physics::Reset() { autoSimulationOn.store(true); }

}  // namespace engine
