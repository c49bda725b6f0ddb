#pragma once
// The rectangle inside a start or exit decoration template: monsters are born at random points of
// a start area and walk towards the exit area's object. Half extents along world x and z are
// authored per template; the area does not turn with its object.
//
//   TDMapArea* area = deco->GetComponentInChildren<TDMapArea>();
//   engine::Vector3 p = area->RandomPos();   // height 0: the spawner snaps it to the nav mesh
#include "platform/scene/mono_behaviour.h"

class TDMapArea : public engine::MonoBehaviour {
 public:
  std::string typeName() const override { return "TDMapArea"; }

  float _x = 1;  // half extent along world x
  float _z = 1;  // half extent along world z

  float X() const { return _x; }
  float Z() const { return _z; }

  // A point drawn uniformly from [p.x - _x, p.x + _x] x [p.z - _z, p.z + _z] around the object's
  // world position p, from the engine's shared random generator; y is always 0.
  engine::Vector3 RandomPos() const;
};
