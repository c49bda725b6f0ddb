#include "platform/render/static_batching.h"

#include <unordered_set>

#include "platform/render/renderer.h"

namespace engine {

namespace {

// Instance ids, so that a destroyed renderer (or one made at a reused address) is never batched.
std::unordered_set<int>& batched() {
  static std::unordered_set<int> ids;
  return ids;
}

}  // namespace

int StaticBatchingUtility::Combine(GameObject* root) {
  if (root == nullptr) return 0;
  int marked = 0;
  for (MeshRenderer* renderer : root->GetComponentsInChildren<MeshRenderer>(true)) {
    const MeshFilter* filter = renderer->gameObject()->GetComponent<MeshFilter>();
    if (filter == nullptr || filter->sharedMesh == nullptr) continue;
    if (batched().insert(renderer->GetInstanceID()).second) ++marked;
  }
  return marked;
}

bool StaticBatchingUtility::IsBatched(const Renderer* renderer) {
  if (renderer == nullptr || Object::FindByInstanceID(renderer->GetInstanceID()) != renderer) return false;
  return batched().count(renderer->GetInstanceID()) != 0;
}

void StaticBatchingUtility::Reset() { batched().clear(); }

}  // namespace engine
