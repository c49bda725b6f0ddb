#include "platform/render/renderer.h"

#include <algorithm>

#include "platform/scene/type_registry.h"

namespace engine {

void Bounds::Encapsulate(const Bounds& other) {
  const Vector3 a = min(), b = max(), c = other.min(), d = other.max();
  const Vector3 lo{std::min(a.x, c.x), std::min(a.y, c.y), std::min(a.z, c.z)};
  const Vector3 hi{std::max(b.x, d.x), std::max(b.y, d.y), std::max(b.z, d.z)};
  center = (lo + hi) * 0.5f;
  size = hi - lo;
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::Renderer, "Renderer", engine::Component,
                     .Field("enabled", &engine::Renderer::enabled))
ENGINE_REGISTER_TYPE(engine::MeshRenderer, "MeshRenderer", engine::Renderer, )
ENGINE_REGISTER_TYPE(engine::SkinnedMeshRenderer, "SkinnedMeshRenderer", engine::Renderer, )
