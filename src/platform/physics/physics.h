#pragma once
// Process-wide physics settings. Nothing here simulates: the automatic stepping switch is kept
// so that the boot and the scripts can turn it off and on and read it back.
namespace engine {

class Physics {
 public:
  // Whether the engine steps the physics world by itself after each fixed step (on at start).
  static bool autoSimulation();
  static void setAutoSimulation(bool on);
  static void Reset();  // tests
};

}  // namespace engine
