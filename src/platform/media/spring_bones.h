#pragma once
// The spring-bone package: bones of hair, cloth or tails that lag behind and swing back as their
// object moves. Each bone keeps the tip of its child point in the world and moves it as a damped
// particle pulled back toward the bone's rest direction and by a constant force (gravity); the
// bone is then turned to point at the tip. Colliders are spheres that push tips out. A manager
// steps its bones in order (parents before children) after each frame's update, and its
// `dynamicRatio` blends between the rest pose (0) and the full swing (1).
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/scene/object.h"

namespace engine {

class SpringCollider : public MonoBehaviour {
 public:
  float radius = 0.5f;  // world units, at the collider's position
};

class SpringBone : public MonoBehaviour {
 public:
  Ref<Transform> child;                 // the bone's tip; none: the bone stays still
  Vector3 boneAxis{0, 1, 0};            // local direction from the bone to its tip at rest
  float radius = 0.05f;                 // the tip's sphere, against colliders
  float stiffnessForce = 0.01f;         // pull back toward the rest direction, per step
  float dragForce = 0.4f;               // share of the tip's speed lost per step, 0..1
  Vector3 springForce{0, -0.0001f, 0};  // constant push on the tip per step (world)
  std::vector<Ref<SpringCollider>> colliders;

  // The simulated tip (world); the child's position until the first step.
  Vector3 tipPosition() const { return currTip_; }
  // One step of the tip, then the bone turned toward it, blended by `ratio` from the rest pose.
  void UpdateSpring(float ratio);
  // Forgets the motion: the tip goes back to the child's rest position.
  void ResetTip();

 protected:
  void Start() override;

 private:
  Quaternion restLocalRotation_;
  float length_ = 0;
  Vector3 currTip_, prevTip_;
  bool ready_ = false;
};

class SpringManager : public MonoBehaviour {
 public:
  float dynamicRatio = 1;
  std::vector<Ref<SpringBone>> springBones;

  // Takes every spring bone under this object (itself included), in hierarchy order; returns
  // how many were found.
  int FindSpringBones();
  // Steps every live, enabled bone once.
  void StepBones();

 protected:
  void LateUpdate() override { StepBones(); }
};

}  // namespace engine
