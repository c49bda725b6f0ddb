/*
 * Packs the strips of many items into shared vertex arrays and one triangle list. Add and Refresh
 * write an item's slots at once, while Remove only empties its list entry and asks for a rebuild.
 * The after-frame step, registered while the component is enabled, compacts first and then uploads
 * if anything changed. Until that step runs, the arrays and triangles still hold the strips of
 * removed items.
 */
#include "worldmap/rects_group.h"

#include <cstring>
#include <stdexcept>

#include "assets/bundle_manager.h"
#include "platform/render/material.h"
#include "platform/scene/type_registry.h"
#include "worldmap/sequential_updater.h"

ENGINE_REGISTER_TYPE(RectsGroup, "RectsGroup", engine::MonoBehaviour, )

namespace {

// Add and Rebuild both size an item by this, so Segments() must not change while the item is
// listed; otherwise the compaction would move the wrong number of slots.
int SlotsOf(const IRects& item) { return item.Segments() * 2 + 2; }

template <class T>
void MoveRun(std::vector<T>& channel, int source, int destination, int count) {
  // A channel the group does not keep stays empty and is skipped. The copy is a memmove because a
  // run may shift by less than its own length, so source and destination overlap.
  if (channel.empty() || count <= 0) return;
  std::memmove(channel.data() + destination, channel.data() + source,
               sizeof(T) * static_cast<std::size_t>(count));
}

template <class T>
void Grow(std::vector<T>& channel, bool keep, int capacity) {
  if (!keep) return;
  channel.resize(static_cast<std::size_t>(capacity));
}

}  // namespace

RectsGroup* RectsGroup::Create(const std::string& matRes, bool hasUv, bool hasColor, bool hasUv2) {
  auto material = BundleManager::Instance().GetAsset<engine::Material>(matRes, engine::AssetKind::Material);
  if (!material) throw std::runtime_error("no material asset: " + matRes);
  // The material comes from BundleManager, so the group is told not to destroy it.
  return Create(std::move(material), false, hasUv, hasColor, hasUv2);
}

RectsGroup* RectsGroup::Create(std::shared_ptr<engine::Material> material, bool destroyMaterial, bool hasUv,
                               bool hasColor, bool hasUv2) {
  const std::string name = "batch_" + (material ? material->name() : std::string());
  engine::GameObject* object = engine::GameObject::Create(name);
  if (object == nullptr) return nullptr;
  auto* group = object->AddComponent<RectsGroup>();
  group->Initiate(std::move(material), destroyMaterial, hasUv, hasColor, hasUv2);
  return group;
}

void RectsGroup::Initiate(std::shared_ptr<engine::Material> material, bool destroyMaterial, bool hasUv,
                          bool hasColor, bool hasUv2) {
  if (destroyed_) return;
  material_ = std::move(material);
  // The channel flags below take effect when the arrays grow, so Initiate has to come before the
  // first Add.
  destroyMaterial_ = destroyMaterial;
  hasUv_ = hasUv;
  hasColor_ = hasColor;
  hasUv2_ = hasUv2;
}

std::vector<std::shared_ptr<IRects>> RectsGroup::items() const {
  std::vector<std::shared_ptr<IRects>> out;
  out.reserve(static_cast<std::size_t>(liveItems_));
  for (const auto& item : items_)
    if (item) out.push_back(item);
  return out;
}

void RectsGroup::Add(const std::shared_ptr<IRects>& item) {
  if (destroyed_ || !item) return;
  if (!mesh_) MakeMesh();
  // A start of 0 or more means the item already holds slots, so adding it twice changes nothing.
  if (item->Segments() <= 0 || item->StartIndex() >= 0) return;
  // New items go at the end even when removals have left gaps. The start is set before
  // AddTriangles and Refresh because both depend on it.
  item->SetStartIndex(verticesCount_);
  item->listedIn_ = engine::Ref<engine::Object>(this);
  item->listIndex_ = items_.size();
  items_.push_back(item);
  ++liveItems_;
  verticesCount_ += SlotsOf(*item);
  item->AddTriangles(triangleList_);
  if (verticesCount_ > capacity()) {
    // Starts from at least 1, since doubling 0 would never end. An empty group that needs 10 slots
    // grows through 2, 4 and 8 to 16.
    int c = capacity() > 1 ? capacity() : 1;
    while (c < verticesCount_) c *= 2;
    Resize(c);
  }
  // Runs after the growth because the item writes straight into the arrays; a non-empty array
  // marks a channel the group keeps.
  Refresh(item, true, !uv_.empty(), !colors_.empty(), !uv2_.empty());
}

void RectsGroup::Remove(IRects& item) {
  if (destroyed_ || item.listedIn() != this || item.StartIndex() < 0) return;
  if (item.listIndex_ >= items_.size() || items_[item.listIndex_].get() != &item) return;
  item.SetStartIndex(-1);
  item.listedIn_ = nullptr;
  // The entry is released last: it may hold the only reference to the item.
  std::shared_ptr<IRects> keep = std::move(items_[item.listIndex_]);
  --liveItems_;
  // The slot count and triangles stay as they are until Rebuild, so an item added again in the
  // same frame takes fresh slots at the end.
  rebuild_ = true;
}

void RectsGroup::Refresh(const std::shared_ptr<IRects>& item, bool updateVertices, bool updateUv,
                         bool updateColor, bool updateUv2) {
  if (destroyed_ || !item) return;
  if (item->StartIndex() < 0) {
    Add(item);
    return;
  }
  if (item->listedIn() != this) return;
  if (!(updateVertices || updateUv || updateColor || updateUv2)) return;
  redraw_ = true;
  if (updateVertices) item->FillVertices(vertices_);
  if (updateUv) item->FillUVs(uv_);
  if (updateColor) item->FillColor(colors_);
  if (updateUv2) item->FillUV2s(uv2_);
}

void RectsGroup::Destroy() {
  if (destroyed_ || gameObject() == nullptr) return;
  engine::Object::Destroy(gameObject());
}

bool RectsGroup::active() const { return !destroyed_ && gameObject()->activeSelf(); }

void RectsGroup::set_active(bool value) {
  if (destroyed_) return;
  gameObject()->SetActive(value);
}

void RectsGroup::SetHasNormal(bool value) {
  if (destroyed_ || value == hasNormal_) return;
  hasNormal_ = value;
  redraw_ = true;
}

void RectsGroup::OnEnable() {
  SequentialUpdater::RegistLateUpdate(SequentialUpdater::LateStep::Bind(this, &RectsGroup::OnLateUpdate));
}

void RectsGroup::OnDisable() {
  // Binds the same object and method as OnEnable, to name the entry made there. Pending redraw_
  // and rebuild_ flags survive, so the work is done once the group is enabled again.
  SequentialUpdater::UnRegistLateUpdate(SequentialUpdater::LateStep::Bind(this, &RectsGroup::OnLateUpdate));
}

void RectsGroup::OnDestroy() {
  destroyed_ = true;
  DestroyMesh();
  if (material_ && destroyMaterial_) {
    material_->Destroy();
    material_.reset();
  }
  // Listed items are not told (they keep their start); the group just lets go of them.
  items_.clear();
  liveItems_ = 0;
}

void RectsGroup::Resize(int c) {
  if (c <= capacity()) return;
  vertices_.resize(static_cast<std::size_t>(c));
  Grow(uv_, hasUv_, c);
  Grow(uv2_, hasUv2_, c);
  Grow(colors_, hasColor_, c);
}

// Closes the gaps by moving whole runs of adjacent items instead of refilling them. With A at 0 (4
// slots), a removed B at 4, C at 8 (4 slots) and D at 12 (6 slots), A stays and C and D move
// together: 10 slots from 8 to 4. Triangles are made anew from the new starts.
void RectsGroup::Rebuild() {
  verticesCount_ = 0;
  triangleList_.clear();
  std::size_t write = 0;
  std::size_t i = 0;
  const std::size_t n = items_.size();
  while (i < n) {
    if (!items_[i]) {
      ++i;
      continue;
    }
    const int destination = verticesCount_;
    const int source = items_[i]->StartIndex();
    for (;;) {
      IRects& item = *items_[i];
      const int oldStart = item.StartIndex();
      const int slots = SlotsOf(item);
      std::size_t next = i + 1;
      while (next < n && !items_[next]) ++next;
      // Compares old starts, so it has to be worked out before SetStartIndex overwrites this
      // item's; the next item still has its old one.
      const bool runGoesOn = next < n && items_[next]->StartIndex() - oldStart == slots;
      item.SetStartIndex(verticesCount_);
      verticesCount_ += slots;
      item.AddTriangles(triangleList_);
      item.listIndex_ = write;
      if (write != i) items_[write] = std::move(items_[i]);
      ++write;
      i = next;
      if (!runGoesOn) break;
    }
    if (source != destination) {
      // Runs are handled in slot order and only move down, so a move cannot overwrite a later run
      // that is still waiting.
      const int count = verticesCount_ - destination;
      MoveRun(vertices_, source, destination, count);
      MoveRun(uv_, source, destination, count);
      MoveRun(colors_, source, destination, count);
      MoveRun(uv2_, source, destination, count);
    }
  }
  items_.resize(write);
  redraw_ = true;
}

void RectsGroup::OnLateUpdate() {
  if (destroyed_) return;
  // Compaction comes before the redraw_ test because Rebuild sets that flag.
  if (rebuild_) {
    Rebuild();
    rebuild_ = false;
  }
  if (!redraw_) return;
  redraw_ = false;
  // SetHasNormal can ask for a redraw before the first Add has made the mesh.
  if (!mesh_) MakeMesh();
  Upload();
}
