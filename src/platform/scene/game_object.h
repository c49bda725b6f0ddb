#pragma once
// Game objects: named, layered, tagged holders of components, always with a Transform.
//
//   GameObject* go = GameObject::Create("Network");      // at the root of the active scene
//   auto* p = go->AddComponent<NetworkProcessor>();       // Awake (+ OnEnable) run inside the call
//   go->SetActive(false);                                 // OnDisable; its frame tasks stop
//   Object::Destroy(go);                                  // gone at the end of the frame
//
// Objects are owned by the scene runtime; keep Ref<GameObject> across frames, not raw pointers.
// Scene objects live on the main thread: creating, adding to or destroying them elsewhere is
// refused (logged; null result).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace engine {

class GameObject final : public Object {
 public:
  // A new active object at the root of the active scene, with a default transform.
  static GameObject* Create(std::string name = "New Game Object");
  ~GameObject() override;

  std::string typeName() const override { return "GameObject"; }

  Transform* transform() const { return transform_; }
  bool activeSelf() const { return activeSelf_; }
  // Kept per object (set when it or an ancestor is activated, deactivated or re-parented), so
  // the frame's walks over every behaviour read a flag instead of the transform chain.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activation sends Awake (first time) and OnEnable down the newly active subtree; deactivation
  // sends OnDisable and stops the frame tasks of its behaviours.
  void SetActive(bool value);

  int layer() const { return layer_; }
  void set_layer(int layer) { layer_ = layer; }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(const std::string& t) const { return tag_ == t; }
  Scene scene() const { return Scene{sceneHandle_}; }
  // True from Destroy until the object is gone.
  bool destroyPending() const { return destroyPending_; }

  // --- components ---
  template <class T>
  T* AddComponent();
  // Adds a registered component type by name; null (logged) for an unknown or abstract type.
  Component* AddComponent(std::string_view typeName);
  template <class T>
  T* GetComponent() const;
  Component* GetComponent(std::string_view typeName) const;  // registered name, base types match
  template <class T>
  std::vector<T*> GetComponents() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  // Calls the method of that name on every component of this object that has it (registered
  // methods with 0 or 1 argument, then MonoBehaviour::ReceiveMessage). Not delivered to inactive
  // objects. Returns whether any component received it; with RequireReceiver a miss is logged.
  bool SendMessage(const std::string& method, const Value& arg = {},
                   SendMessageOptions options = SendMessageOptions::RequireReceiver);

  // --- lookups over all loaded scenes ---
  // First active object of that name; a name with "/" is a path of names ("/Root/a/b" anchors at
  // a scene root, "a/b" starts at any active object). Null when none.
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

 private:
  friend class SceneRuntime;
  friend class Transform;
  friend class Component;
  explicit GameObject(std::string name);
  Component* Attach(std::unique_ptr<Component> component);
  void DestroyNow() override;
  void DestroyLater() override;
  // Sets the flag of this object and its subtree from the parent's and their own.
  void RefreshActiveInHierarchy();

  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  bool destroying_ = false;
  int layer_ = 0;
  std::string tag_ = "Untagged";
  int sceneHandle_ = 0;
};

// Every live object whose components include a T (or the objects themselves for GameObject),
// in creation order; inactive objects only when asked.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <class T>
T* FindObjectOfType(bool includeInactive = false);
// Moves a root object (or the root of a component's object) out of its scene into the scene that
// survives single scene loads.
void DontDestroyOnLoad(Object* target);

// ---- templates ----

template <class T>
T* GameObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T> && !std::is_same_v<T, Transform>);
  return static_cast<T*>(Attach(std::make_unique<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  auto all = GetComponentsInChildren<T>(includeInactive);
  return all.empty() ? nullptr : all.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  std::vector<const Transform*> stack{transform_};
  while (!stack.empty()) {
    const Transform* t = stack.back();
    stack.pop_back();
    GameObject* go = t->gameObject();
    if (!includeInactive && !go->activeInHierarchy()) continue;
    for (T* c : go->GetComponents<T>()) out.push_back(c);
    for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const Transform* t = transform_; t; t = t->parent()) {
    GameObject* go = t->gameObject();
    if (!includeInactive && !go->activeInHierarchy()) continue;
    if (T* c = go->GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}

namespace detail {
std::vector<GameObject*> AllGameObjects();  // creation order, pending destruction excluded
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  for (GameObject* go : detail::AllGameObjects()) {
    if (!includeInactive && !go->activeInHierarchy()) continue;
    if constexpr (std::is_same_v<T, GameObject>) out.push_back(go);
    else
      for (T* c : go->GetComponents<T>()) out.push_back(c);
  }
  return out;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
  auto all = FindObjectsOfType<T>(includeInactive);
  return all.empty() ? nullptr : all.front();
}

}  // namespace engine
