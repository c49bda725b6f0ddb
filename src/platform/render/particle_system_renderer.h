#pragma once
// How a particle system's particles are drawn: facing the camera, stretched along their motion,
// or as a mesh. Data only; nothing is drawn headless.
#include <memory>

#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace engine {

class ParticleSystemRenderer : public Renderer {
 public:
  static constexpr int kBillboard = 0, kStretch = 1, kMesh = 4;  // the engine's render modes
  std::string typeName() const override { return "ParticleSystemRenderer"; }
  int renderMode = kBillboard;
  float lengthScale = 2;
  float velocityScale = 0;
  std::shared_ptr<Mesh> mesh;  // drawn for each particle in the mesh mode
};

}  // namespace engine
