/*
 * Keeps the transform tree and derives world placement from it. Only local position, rotation and
 * scale are stored; world values are computed on request by recursing through parent_, so no
 * cached copy can go stale. The setters for world position and rotation convert into the parent's
 * space and end in the local setters, which flag the whole subtree through Touch. A transform with
 * a parent is listed in that parent's children_, while one without is listed among its scene's
 * roots by SceneRuntime, so hierarchy edits must keep both sides in step.
 */
#include "platform/scene/transform.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_runtime.h"

namespace engine {

// Descendants are flagged too, because their world placement depends on this transform even though
// their local values stay the same.
void Transform::Touch() {
  hasChanged = true;
  for (Transform* c : children_) c->Touch();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // A subtree being torn down keeps its shape until it is freed.
  if (gameObject()->destroying_ || (newParent && newParent->gameObject()->destroying_)) {
    Debug::LogWarning("Cannot change the parent of '" + name() +
                      "' while an object involved is being destroyed");
    return;
  }
  // IsChildOf also returns true for the transform itself, so parenting to itself is refused here
  // as well. A cycle would leave every loop and recursion over parent_ without an end.
  if (newParent && newParent->IsChildOf(this)) {
    Debug::LogError("Cannot make '" + name() + "' a child of its own descendant '" + newParent->name() + "'");
    return;
  }
  GameObject* go = gameObject();
  bool wasActive = go->activeInHierarchy();
  // World values are computed through the current parent chain, so they have to be read before
  // parent_ changes.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();

  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  } else {
    SceneRuntime::RemoveRoot(go);
  }
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(this);
    int scene = newParent->gameObject()->sceneHandle_;
    // The whole subtree takes over the new parent's scene. With a null parent the handle is left
    // alone, so the object becomes a root of the scene it already belongs to.
    Walk([scene](Transform& t) { t.gameObject()->sceneHandle_ = scene; });
  } else {
    SceneRuntime::AddRoot(go);
  }

  if (worldPositionStays) {
    set_position(worldPos);
    set_rotation(worldRot);
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    // Solves parent scale times local scale = world scale per axis: a world scale of 6 under a
    // parent scale of 2 gives 3. On an axis where the parent's scale is 0 no local value can
    // reproduce it, so the world value is stored unchanged.
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
  }
  // Needed even after the setters above: localScale_ was written directly, and without
  // worldPositionStays no setter has run at all.
  Touch();

  // Activation changes come last, so whatever they trigger sees the new parent, scene and
  // placement. Nothing is dispatched when the active state is the same before and after the move.
  go->RefreshActiveInHierarchy();
  bool nowActive = go->activeInHierarchy();
  if (wasActive && !nowActive) SceneRuntime::Deactivate(go);
  else if (!wasActive && nowActive) SceneRuntime::Activate(go);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Debug::LogError("Transform child out of bounds");
    return nullptr;
  }
  return children_[static_cast<std::size_t>(index)];
}

// Each path part selects the first child of that name that is not being destroyed, then the search
// goes on below it: "arm/hand" finds arm among the children, then hand among arm's children. An
// empty path never leaves this transform and gives null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty() && at) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const Transform* next = nullptr;
    for (Transform* c : at->children_)
      if (!c->gameObject()->destroying_ && c->gameObject()->name() == part) {
        next = c;
        break;
      }
    at = next;
  }
  return at == this ? nullptr : const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    const auto& list = parent_->children_;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
  }
  auto* scene = SceneRuntime::FindScene(gameObject()->sceneHandle_);
  if (!scene) return 0;
  const auto& roots = scene->roots;
  auto it = std::find(roots.begin(), roots.end(), gameObject());
  return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) {
    SceneRuntime::RemoveRoot(gameObject());
    SceneRuntime::AddRoot(gameObject(), index);
    return;
  }
  auto& list = parent_->children_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // The index counts positions after removal. Moving A to 2 in [A, B, C] first leaves [B, C], then
  // inserts at the end, giving [B, C, A]. Clamping to the shortened size is what lets
  // SetAsLastSibling pass a huge index.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

void Transform::Walk(const std::function<void(Transform&)>& visit) {
  std::vector<Ref<Transform>> order;
  std::vector<Transform*> stack{this};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    order.emplace_back(t);
    // Children are pushed in reverse so that the first child is popped, and therefore visited,
    // first.
    for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it) stack.push_back(*it);
  }
  // The Ref entries are checked again here, so a transform destroyed by an earlier visit is
  // skipped. Children added during the walk are not visited.
  for (auto& r : order)
    if (Transform* t = r.get()) visit(*t);
}

std::string Transform::hierarchyPath() const {
  std::string path = gameObject()->name();
  for (const Transform* t = parent_; t; t = t->parent_) path = t->gameObject()->name() + "/" + path;
  return path;
}

void Transform::set_localPosition(Vector3 p) {
  localPosition_ = p;
  Touch();
}
void Transform::set_localRotation(Quaternion q) {
  localRotation_ = q.normalized();
  Touch();
}
void Transform::set_localScale(Vector3 s) {
  localScale_ = s;
  Touch();
}

Vector3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::set_position(Vector3 p) {
  set_localPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
  return parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
}

void Transform::set_rotation(Quaternion q) {
  set_localRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

// Applies scale, then rotation, then translation, and hands the result to the parent. With local
// scale 2, no rotation and local x position 1, x = 3 becomes 7.
Vector3 Transform::TransformPoint(Vector3 p) const {
  Vector3 local = localRotation_ * Vector3::Scale(localScale_, p) + localPosition_;
  return parent_ ? parent_->TransformPoint(local) : local;
}

// Undoes TransformPoint in the opposite order, outermost ancestor first: x = 7 from that example
// becomes (7 - 1) / 2 = 3. An axis with zero scale yields 0 instead of a division by zero.
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
  Vector3 v = Quaternion::Inverse(localRotation_) * (inParent - localPosition_);
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {div(v.x, localScale_.x), div(v.y, localScale_.y), div(v.z, localScale_.z)};
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

// A Self delta is rotated but not scaled, so its length is in world units whatever the parents'
// scale.
void Transform::Translate(Vector3 delta, Space relativeTo) {
  set_position(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo) {
  Quaternion q = Quaternion::Euler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes; multiplying the world rotation on
  // the left turns about the world axes.
  if (relativeTo == Space::Self) set_localRotation(localRotation_ * q);
  else set_rotation(q * rotation());
}

void Transform::RotateAround(Vector3 axis, float degrees, Space relativeTo) {
  Quaternion q = Quaternion::AngleAxis(degrees, relativeTo == Space::Self ? TransformDirection(axis) : axis);
  set_rotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
  Vector3 dir = worldPoint - position();
  // A target within about 1e-6 units gives no usable direction, so the rotation is kept.
  if (dir.sqrMagnitude() < 1e-12f) return;
  set_rotation(Quaternion::LookRotation(dir, worldUp));
}

}  // namespace engine
