#pragma once
// A simple scene figure that walks straight ahead: before its first frame it plays its animation
// state at a random speed in [0.5, 1) and takes a random size in [0.9, 1.1); then, every frame
// (its own step, not the crowd tick), it moves along its forward axis at moveSpeed times that speed.
#include <string>

#include "platform/media/animator.h"
#include "platform/scene/mono_behaviour.h"

class ZombieController : public engine::MonoBehaviour {
 public:
  std::string animName;  // authored
  float moveSpeed = 0;   // authored
  engine::Animator* animator = nullptr;
  float speedScale = 1;

 protected:
  void Start() override;
  void Update() override;
};
