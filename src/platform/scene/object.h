#pragma once
// Base of every engine object (game objects, components, assets) and the weak handle that reads
// as missing once its object is gone.
//
//   engine::Ref<Transform> t = go->transform();
//   engine::Object::Destroy(go);          // deferred to the end of the frame
//   ... after the frame: t == nullptr, t.get() == nullptr
//
// Every object has a process-unique instance id (never reused); objects may be made on any thread,
// but scene objects and handles are used on the main thread only. A Ref holds a shared "life" cell
// that the object clears in its destructor, so a handle may outlive its object safely; native code
// and script bindings both keep Refs, never raw pointers, across frames.
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object;
class SceneRuntime;

// Editor-facing flags the engine keeps on objects; queries may filter on them.
enum class HideFlags : unsigned {
  None = 0,
  HideInHierarchy = 1,
  HideInInspector = 2,
  DontSaveInEditor = 4,
  NotEditable = 8,
  DontSaveInBuild = 16,
  DontUnloadUnusedAsset = 32,
  DontSave = 52,
  HideAndDontSave = 61,
};
inline HideFlags operator|(HideFlags a, HideFlags b) {
  return static_cast<HideFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
inline bool HasAny(HideFlags value, HideFlags test) {
  return (static_cast<unsigned>(value) & static_cast<unsigned>(test)) != 0;
}

namespace detail {
struct ObjectLife {
  Object* object = nullptr;
};
}  // namespace detail

class Object {
 public:
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int GetInstanceID() const { return id_; }
  virtual std::string name() const { return name_; }
  virtual void set_name(std::string n) { name_ = std::move(n); }

  HideFlags hideFlags() const { return hideFlags_; }
  void set_hideFlags(HideFlags f) { hideFlags_ = f; }

  // Type name as the type registry knows it ("GameObject", "Transform", "MarchSimulator.PathDrawer").
  virtual std::string typeName() const { return "Object"; }

  // Destruction of scene objects and components is deferred to the end of the frame; the object
  // still reads as present until then. Destroying a game object destroys its children.
  static void Destroy(Object* object);
  // Same, at once (lifecycle notices run inside the call).
  static void DestroyImmediate(Object* object);

  // The live object with this id, or null.
  static Object* FindByInstanceID(int id);

  const std::shared_ptr<detail::ObjectLife>& life() const { return life_; }

 protected:
  Object();
  // Called by Destroy/DestroyImmediate; scene objects override to unlink and free themselves.
  // The default (assets owned elsewhere) only makes every handle read as missing.
  virtual void DestroyNow();
  virtual void DestroyLater() { DestroyNow(); }
  // Handles read as missing from now on (the memory may live on with its owner).
  void MarkDead();

 private:
  friend class SceneRuntime;
  int id_;
  std::string name_;
  HideFlags hideFlags_ = HideFlags::None;
  std::shared_ptr<detail::ObjectLife> life_;
};

// Weak handle: compares equal to nullptr once its object has been destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {  // NOLINT: implicit like a pointer
    if (object) life_ = object->life();
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : life_(o.life_) {}

  T* get() const {
    if (!life_ || !life_->object) return nullptr;
    return Cast(life_->object);
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  template <class U>
  bool operator==(const Ref<U>& o) const {
    return get() == o.get();
  }
  bool operator==(const T* o) const { return get() == o; }

  // A handle that once pointed at something (even if that is gone now).
  bool wasSet() const { return life_ != nullptr; }

 private:
  template <class U>
  friend class Ref;
  // A Ref<T> is only ever made from a T* (or a Ref of a derived type), so the cell holds a T.
  static T* Cast(Object* o) { return static_cast<T*>(o); }
  std::shared_ptr<detail::ObjectLife> life_;
};

// Script-style "is null": null pointer or destroyed.
template <class T>
bool IsNull(const Ref<T>& r) {
  return r.get() == nullptr;
}

}  // namespace engine
