#pragma once
// The physics world: every box collider (the colliders in memory), ray casts against them and the
// trigger-enter notices.
//
// A cast sees colliders that are enabled, on an object active in the hierarchy and on a layer of
// the mask; a ray starting inside a box does not hit that box. The nearest entry within the
// maximum distance wins; of equal distances the collider made first (lower instance id).
//
// Simulate() is the physics step: it finds the pairs of colliders that overlap now and did not at
// the previous step, where at least one of the two is a trigger and they sit on different
// objects, and sends "OnTriggerEnter" with the other collider to each of the two objects (no
// receiver needed). The frame loop runs the step once per frame while automatic simulation is on.
// Main thread only.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace engine {

class BoxCollider;

struct RaycastHit {
  BoxCollider* collider = nullptr;
  Vector3 point;
  float distance = 0;
};

class Physics {
 public:
  // Every layer but "Ignore Raycast" (2).
  static constexpr std::uint32_t DefaultRaycastLayers = ~(std::uint32_t{1} << 2);

  // Whether the frame loop runs the physics step by itself each frame (on at start).
  static bool autoSimulation();
  static void setAutoSimulation(bool on);

  // The ray (origin, direction; the direction need not be unit) within maxDistance.
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask = DefaultRaycastLayers);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask = DefaultRaycastLayers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask);
  }
  // One physics step: the trigger-enter notices (above).
  static void Simulate();

  // Automatic simulation on again, no overlaps remembered (tests).
  static void Reset();
};

}  // namespace engine
