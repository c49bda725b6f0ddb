/*
 * Rebuilds one shared list of draw calls from the renderers in the scene. Record empties it, fills
 * it and sorts it by queue. Current returns that same list by reference, so what a caller holds
 * changes at the next Record or Reset.
 */
#include "platform/render/draw_list.h"

#include <algorithm>

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"

namespace engine {

namespace {

DrawList& Slot() {
  static DrawList list;
  return list;
}

// A renderer that is neither skinned nor a MeshRenderer, such as a LineRenderer, gives null and so
// is left out by Record.
std::shared_ptr<Mesh> MeshOf(Renderer& renderer) {
  if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(&renderer)) return skinned->sharedMesh;
  if (dynamic_cast<MeshRenderer*>(&renderer) == nullptr) return nullptr;
  auto* filter = renderer.gameObject()->GetComponent<MeshFilter>();
  return filter ? filter->sharedMesh : nullptr;
}

}  // namespace

void DrawList::Record() {
  DrawList& list = Slot();
  list.calls.clear();
  for (Renderer* renderer : FindObjectsOfType<Renderer>()) {
    if (!renderer->enabled) continue;
    std::shared_ptr<Mesh> mesh = MeshOf(*renderer);
    std::shared_ptr<Material> material = renderer->sharedMaterial();
    if (!mesh || !material) continue;
    list.calls.push_back({renderer, material, material->renderQueue(), mesh->indexCount()});
  }
  // Stable, so equal queues keep the order in which the renderers were found.
  std::stable_sort(list.calls.begin(), list.calls.end(),
                   [](const DrawCall& a, const DrawCall& b) { return a.queue < b.queue; });
}

const DrawList& DrawList::Current() { return Slot(); }

void DrawList::Reset() { Slot().calls.clear(); }

}  // namespace engine
