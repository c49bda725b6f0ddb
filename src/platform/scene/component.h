#pragma once
// Components: the parts of a game object. Component is the base of everything attached to an
// object (the transform included); Behaviour adds the enabled flag and the enable/disable notices.
//
// Lifecycle (driven by the scene runtime, never call these yourself):
//   Awake      once, when the object is first active in the hierarchy (inside AddComponent when it
//              already is), even when the behaviour is disabled
//   OnEnable   each time the behaviour becomes enabled while its object is active in the hierarchy
//   OnDisable  the reverse (also before OnDestroy)
//   OnDestroy  once, when destroyed, only if Awake ran
// Game-logic components derive from MonoBehaviour (mono_behaviour.h), which adds Start, Update,
// LateUpdate, the application notices and frame tasks.
#include <string>
#include <vector>

#include "platform/scene/object.h"
#include "platform/scene/value.h"

namespace engine {

class GameObject;
class Transform;
class SceneRuntime;

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

class Component : public Object {
 public:
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  // A component's name is its object's name.
  std::string name() const override;
  void set_name(std::string n) override;
  std::string typeName() const override;
  const std::string& tag() const;
  bool CompareTag(const std::string& t) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  bool SendMessage(const std::string& method, const Value& arg = {},
                   SendMessageOptions options = SendMessageOptions::RequireReceiver) const;

  // Whether the creation notice has run.
  bool awakened() const { return awake_; }

  // Serialization notices: before the fields are read into data (copies of live objects), and
  // after they were all set from data (before Awake).
  virtual void OnBeforeSerialize() {}
  virtual void OnAfterDeserialize() {}

 protected:
  Component() = default;
  virtual void Awake() {}
  virtual void OnDestroy() {}
  void DestroyNow() override;
  void DestroyLater() override;

 private:
  friend class GameObject;
  friend class SceneRuntime;
  GameObject* gameObject_ = nullptr;
  bool awake_ = false;
  bool destroyPending_ = false;
  bool destroying_ = false;
};

class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void set_enabled(bool value);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

 protected:
  virtual void OnEnable() {}
  virtual void OnDisable() {}

 private:
  friend class SceneRuntime;
  bool enabled_ = true;
  bool enableNotified_ = false;  // OnEnable ran without a matching OnDisable yet
};

}  // namespace engine
