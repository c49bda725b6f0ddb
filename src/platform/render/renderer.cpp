/*
 * Implements the box arithmetic of Bounds, the per-renderer material copies and the registration
 * of renderer types. material() and materials() both go through InstanceAt, which puts the copy
 * into sharedMaterials itself, while instances_ remembers the copies weakly so that a later call
 * can tell them from authored assets.
 */
#include "platform/render/renderer.h"

#include <algorithm>

#include "platform/render/mesh.h"
#include "platform/scene/type_registry.h"

namespace engine {

void Bounds::Encapsulate(const Bounds& other) {
  const Vector3 a = min(), b = max(), c = other.min(), d = other.max();
  const Vector3 lo{std::min(a.x, c.x), std::min(a.y, c.y), std::min(a.z, c.z)};
  const Vector3 hi{std::max(b.x, d.x), std::max(b.y, d.y), std::max(b.z, d.z)};
  // On one axis, 0 to 2 joined with 5 to 6 gives lo 0 and hi 6, so center 3 and size 6.
  center = (lo + hi) * 0.5f;
  size = hi - lo;
}

bool Bounds::Contains(Vector3 p) const {
  const Vector3 lo = min(), hi = max();
  // Points exactly on a face count as inside.
  return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
  return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void Renderer::set_sharedMaterial(std::shared_ptr<Material> m) {
  if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(m));
  else sharedMaterials.front() = std::move(m);
}

std::shared_ptr<Material> Renderer::InstanceAt(std::size_t slot) {
  // A reference, so that the assignment below replaces the list's own entry; the slot must be in
  // range.
  auto& current = sharedMaterials[slot];
  if (!current) return nullptr;
  // Copies nobody holds any more are dropped, which keeps the list from growing as materials are
  // replaced.
  std::erase_if(instances_, [](const std::weak_ptr<Material>& w) { return w.expired(); });
  // Without this check each access would copy the previous copy and add another " (Instance)" to
  // its name. Only copies are compared, so one asset in two slots yields two separate instances.
  for (const auto& w : instances_)
    if (w.lock() == current) return current;
  auto copy = std::make_shared<Material>(*current);
  copy->set_name(current->name() + " (Instance)");
  instances_.push_back(copy);
  current = copy;
  return copy;
}

std::shared_ptr<Material> Renderer::material() {
  if (sharedMaterials.empty()) return nullptr;
  return InstanceAt(0);
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
  std::vector<std::shared_ptr<Material>> out;
  // Empty slots stay in the result as null, so its indices match those of sharedMaterials.
  for (std::size_t i = 0; i < sharedMaterials.size(); ++i) out.push_back(InstanceAt(i));
  return out;
}

}  // namespace engine

// The "materials" field is bound to sharedMaterials directly, so access through it makes no
// instances.
ENGINE_REGISTER_TYPE(engine::Renderer, "Renderer", engine::Component,
                     .Field("enabled", &engine::Renderer::enabled)
                         .Field("shadowCastingMode", &engine::Renderer::shadowCastingMode)
                         .Field("receiveShadows", &engine::Renderer::receiveShadows)
                         .Field("materials", &engine::Renderer::sharedMaterials))
ENGINE_REGISTER_TYPE(engine::MeshRenderer, "MeshRenderer", engine::Renderer, )
ENGINE_REGISTER_TYPE(engine::SkinnedMeshRenderer, "SkinnedMeshRenderer", engine::Renderer,
                     .Field("mesh", &engine::SkinnedMeshRenderer::sharedMesh)
                         .Field("updateWhenOffscreen", &engine::SkinnedMeshRenderer::updateWhenOffscreen))
ENGINE_REGISTER_TYPE(engine::MeshFilter, "MeshFilter", engine::Component,
                     .Field("mesh", &engine::MeshFilter::sharedMesh))
