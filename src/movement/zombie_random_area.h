#pragma once
// A rectangle on its object's local x-z plane from which figures are placed at random points.
// The object's world position and local-to-world matrix are taken when the component is made, so
// moving the object later does not move the points. The instance scene and the second crowd
// scene each have a class of their own; they behave the same.
#include "platform/scene/mono_behaviour.h"

class ZombieRandomAreaBase : public engine::MonoBehaviour {
 public:
  engine::Vector2 Size{1, 1};
  engine::Vector3 _worldPos;
  engine::Matrix4x4 _localToWorld;
  engine::Vector3 _pos;

  // A random world point of the area (also kept in _pos).
  engine::Vector3 Random();

 protected:
  void Awake() override;
};

class InZombieRandomArea : public ZombieRandomAreaBase {};
class Velmar_ZombieRandomArea : public ZombieRandomAreaBase {};
