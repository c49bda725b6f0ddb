#pragma once
// Renderers as data: nothing is drawn, but each renderer holds the world-space box of what it
// shows, as a device's renderer reports it. Mesh and skinned-mesh renderers are told apart from
// other renderers by their type.
#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace engine {

// An axis-aligned box.
struct Bounds {
  Vector3 center;
  Vector3 size;
  Vector3 min() const { return center - size * 0.5f; }
  Vector3 max() const { return center + size * 0.5f; }
  // Grows the box to hold the other box too.
  void Encapsulate(const Bounds& other);
  bool operator==(const Bounds& o) const { return center == o.center && size == o.size; }
};

class Renderer : public Component {
 public:
  bool enabled = true;
  Bounds bounds;  // world space
};

class MeshRenderer : public Renderer {};
class SkinnedMeshRenderer : public Renderer {};

}  // namespace engine
