#pragma once
// Placement of a game object and its place in the hierarchy: parent, ordered children, local and
// world position / rotation / scale. Every game object has exactly one transform, made with it.
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace engine {

enum class Space { World, Self };

class Transform final : public Component {
 public:
  std::string typeName() const override { return "Transform"; }

  // --- hierarchy ---
  Transform* parent() const { return parent_; }
  // Reparents; with worldPositionStays the world placement is kept, else the local values are.
  // A null parent moves the object to the root of its scene. Making an object its own descendant
  // is refused (logged).
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  Transform* root() const;
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;  // null (logged) when out of range
  const std::vector<Transform*>& children() const { return children_; }
  // Direct child by name, or a "/"-separated path of child names below this transform;
  // inactive children included. Null when not found.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform* ancestor) const;  // true for itself too
  // Depth-first, each transform before its children, starting with this one. The walk works on a
  // snapshot, so the visitor may reparent or destroy.
  void Walk(const std::function<void(Transform&)>& visit);
  // "Root/child/grandchild".
  std::string hierarchyPath() const;

  // --- placement ---
  Vector3 localPosition() const { return localPosition_; }
  void set_localPosition(Vector3 p);
  Quaternion localRotation() const { return localRotation_; }
  void set_localRotation(Quaternion q);
  Vector3 localScale() const { return localScale_; }
  void set_localScale(Vector3 s);
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void set_localEulerAngles(Vector3 e) { set_localRotation(Quaternion::Euler(e)); }

  Vector3 position() const;
  void set_position(Vector3 p);
  Quaternion rotation() const;
  void set_rotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void set_eulerAngles(Vector3 e) { set_rotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  Vector3 TransformPoint(Vector3 p) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

  void Translate(Vector3 delta, Space relativeTo = Space::Self);
  void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
  void RotateAround(Vector3 axis, float degrees, Space relativeTo = Space::Self);
  void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());

  // Set whenever this transform's placement changes; cleared by whoever reads it.
  bool hasChanged = false;

 private:
  friend class GameObject;
  friend class SceneRuntime;
  void Touch();  // marks this and the subtree changed
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace engine
