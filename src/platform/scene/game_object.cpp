/*
 * Builds game objects, attaches their components, and handles activation, messages and lookups.
 * The scene runtime owns the objects and runs the notices, while an object owns its components,
 * with the transform first. Activity is a cached flag that must be refreshed down the subtree
 * before the runtime is told about a change. The Find functions walk the runtime's object list and
 * skip objects that are inactive or waiting to be destroyed.
 */
#include "platform/scene/game_object.h"

#include "platform/core/log.h"
#include "platform/core/main_thread.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/scene/scene_runtime.h"
#include "platform/scene/type_registry.h"

namespace engine {

GameObject::GameObject(std::string name) { set_name(std::move(name)); }

// The loop is explicit because std::vector does not promise an order in which it destroys its
// elements.
GameObject::~GameObject() {
  // Components go in reverse order of addition; the transform (first) last.
  while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name) {
  if (!MainThread::IsMainThread()) {
    Debug::LogError("GameObject '" + name + "' can only be created on the main thread");
    return nullptr;
  }
  auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  // The runtime takes ownership before the transform exists, so transform_ is still null during
  // Adopt.
  GameObject* raw = SceneRuntime::Adopt(std::move(go));
  auto t = std::unique_ptr<Transform>(new Transform());
  t->gameObject_ = raw;
  // Set by hand, since the transform bypasses Attach and its Awake step.
  t->awake_ = true;
  raw->transform_ = t.get();
  raw->components_.push_back(std::move(t));
  return raw;
}

void GameObject::RefreshActiveInHierarchy() {
  // A child's flag reads its parent's, so parents must be computed first; the stack ensures this
  // because children are pushed only after their parent is done.
  std::vector<Transform*> stack{transform_};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    GameObject* go = t->gameObject();
    Transform* parent = t->parent();
    go->activeInHierarchy_ = go->activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy_);
    for (Transform* child : t->children()) stack.push_back(child);
  }
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  bool before = activeInHierarchy();
  activeSelf_ = value;
  RefreshActiveInHierarchy();
  bool after = activeInHierarchy();
  // Notices go out only when the effective state changed. Under an inactive parent, before and
  // after are both false, so SetActive(true) just stores the flag.
  if (before && !after) SceneRuntime::Deactivate(this);
  else if (!before && after) SceneRuntime::Activate(this);
}

// The component is already constructed by now; a refusal frees it with the unique_ptr.
Component* GameObject::Attach(std::unique_ptr<Component> component) {
  if (!MainThread::IsMainThread()) {
    Debug::LogError("Components can only be added to '" + name() + "' on the main thread");
    return nullptr;
  }
  if (destroying_) {
    Debug::LogError("Cannot add a component to '" + name() + "' while it is being destroyed");
    return nullptr;
  }
  Component* c = component.get();
  // The back-pointer and the list entry come first, so that Awake can already use the object and
  // find this component on it.
  c->gameObject_ = this;
  components_.push_back(std::move(component));
  SceneRuntime::Register(c);
  if (activeInHierarchy()) SceneRuntime::AwakeAndEnable(c);
  // The notices may have destroyed it.
  Ref<Component> alive(c);
  return alive.get();
}

Component* GameObject::AddComponent(std::string_view typeName) {
  const TypeInfo* t = TypeRegistry::Find(typeName);
  if (!t || !t->factory) {
    Debug::LogError("AddComponent: unknown or abstract component type '" + std::string(typeName) + "'");
    return nullptr;
  }
  return Attach(t->factory());
}

Component* GameObject::GetComponent(std::string_view typeName) const {
  for (const auto& c : components_) {
    if (c->destroying_) continue;
    const TypeInfo* t = TypeRegistry::Of(*c);
    if (t && t->IsA(typeName)) return c.get();
  }
  return nullptr;
}

bool GameObject::SendMessage(const std::string& method, const Value& arg, SendMessageOptions options) {
  bool received = false;
  if (activeInHierarchy() && !destroying_) {
    std::vector<Ref<Component>> targets;
    // Handlers may add or destroy components, so the loop below works on a copy: added ones get no
    // message, and destroyed ones are skipped.
    for (const auto& c : components_) targets.emplace_back(c.get());
    for (auto& ref : targets) {
      Component* c = ref.get();
      if (!c || c->destroying_) continue;
      if (const TypeInfo* t = TypeRegistry::Of(*c))
        if (const MethodInfo* m = t->FindMethod(method)) {
          // A registered method wins; ReceiveMessage is tried only when there is none.
          m->invoke(*c, arg);
          received = true;
          continue;
        }
      if (auto* mb = dynamic_cast<MonoBehaviour*>(c); mb && mb->ReceiveMessage(method, arg)) received = true;
    }
  }
  // An inactive object counts as a miss too, so it is logged under RequireReceiver.
  if (!received && options == SendMessageOptions::RequireReceiver)
    Debug::LogError("SendMessage " + method + " has no receiver!", name());
  return received;
}

namespace {

bool Usable(GameObject* go) { return go && !go->destroyPending() && go->activeInHierarchy(); }

GameObject* FindByName(std::string_view name) {
  for (GameObject* go : SceneRuntime::AllObjects())
    if (Usable(go) && go->name() == name) return go;
  return nullptr;
}

}  // namespace

// For "/Root/a/b", `first` is "Root" and `rest` is "a/b"; the inner loop then matches "a" and "b",
// one level at a time.
GameObject* GameObject::Find(std::string_view path) {
  if (path.find('/') == std::string_view::npos) return FindByName(path);
  bool anchored = path.front() == '/';
  if (anchored) path.remove_prefix(1);
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (GameObject* go : SceneRuntime::AllObjects()) {
    if (!Usable(go) || go->name() != first) continue;
    if (anchored && go->transform()->parent()) continue;
    if (rest.empty()) return go;
    // Walk the remaining names through active children only.
    Transform* at = go->transform();
    std::string_view remaining = rest;
    while (at && !remaining.empty()) {
      auto s = remaining.find('/');
      std::string_view part = remaining.substr(0, s);
      remaining = s == std::string_view::npos ? std::string_view{} : remaining.substr(s + 1);
      Transform* next = nullptr;
      for (Transform* c : at->children())
        if (Usable(c->gameObject()) && c->gameObject()->name() == part) {
          next = c;
          break;
        }
      // No match leaves null, which ends the walk; the outer loop then tries the next object with
      // the first name.
      at = next;
    }
    if (at) return at->gameObject();
  }
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  for (GameObject* go : SceneRuntime::AllObjects())
    if (Usable(go) && go->tag() == tag) return go;
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (GameObject* go : SceneRuntime::AllObjects())
    if (Usable(go) && go->tag() == tag) out.push_back(go);
  return out;
}

void GameObject::DestroyLater() { SceneRuntime::QueueDestroy(this); }
void GameObject::DestroyNow() { SceneRuntime::DestroyObjectNow(this); }

namespace detail {
// Unlike the Find functions, this keeps inactive objects; FindObjectsOfType filters them itself.
std::vector<GameObject*> AllGameObjects() {
  std::vector<GameObject*> out;
  for (GameObject* go : SceneRuntime::AllObjects())
    if (!go->destroyPending()) out.push_back(go);
  return out;
}
}  // namespace detail

void DontDestroyOnLoad(Object* target) {
  GameObject* go = dynamic_cast<GameObject*>(target);
  // A component stands for its object, which must itself be a root: for a child, neither it nor
  // its root is moved.
  if (auto* c = dynamic_cast<Component*>(target)) go = c->gameObject();
  if (!go) return;
  if (go->transform()->parent()) {
    Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.",
                      go->name());
    return;
  }
  SceneRuntime::MoveToScene(go, SceneRuntime::persistentScene());
}

}  // namespace engine
