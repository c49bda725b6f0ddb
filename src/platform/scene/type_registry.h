#pragma once
// The type registry: component types by name, with their factory, base type, authored fields
// (typed get/set through Value, with defaults) and the methods SendMessage can call.
//
// A component's .cpp registers it once, at static initialisation:
//
//   ENGINE_REGISTER_TYPE(PathDrawer, "MarchSimulator.PathDrawer", engine::MonoBehaviour,
//       .Field("width", &PathDrawer::width)
//       .Field("target", &PathDrawer::target)            // T*, Ref<T>: {"local": id} in data
//       .Field("material", &PathDrawer::material)        // shared_ptr<T>: {"asset": ...}
//       .Method("OnClick", &PathDrawer::OnClick)         // void() or void(Arg)
//   );
//
// With no fields or methods, leave the last argument empty: ENGINE_REGISTER_TYPE(T, "T", Base, ).
// Field types: bool, integers, enums, float, double, std::string, Vector2/3/4, Quaternion, Color,
// Value, pointers / Ref<T> to scene objects, shared_ptr<T> to assets, and std::vector of these.
// A reference field of a component type accepts a reference to its game object (the component
// of that type on it) and vice versa.
//
// Static registration runs only for object files the linker keeps: a component that nothing but
// data refers to must be linked in whole (see the engine build notes) or registered explicitly.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/value.h"

namespace engine {

struct FieldInfo {
  std::string name;
  std::function<Value(const Component&)> get;
  std::function<bool(Component&, const Value&)> set;  // false when the value does not fit
  std::function<Value()> makeDefault;                 // the value a new instance holds
};

struct MethodInfo {
  std::string name;
  int argumentCount = 0;  // 0 or 1
  std::function<void(Component&, const Value&)> invoke;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::optional<std::type_index> base;
  std::function<std::unique_ptr<Component>()> factory;  // empty for abstract types
  std::vector<FieldInfo> fields;                        // declared by this type only
  std::vector<MethodInfo> methods;                      // declared by this type only

  const TypeInfo* baseType() const;
  std::string baseName() const;  // empty for a root type
  bool IsA(std::string_view typeName) const;
  // Searched from this type up through its bases.
  const FieldInfo* FindField(std::string_view fieldName) const;
  const MethodInfo* FindMethod(std::string_view methodName) const;
  // Base fields first.
  std::vector<const FieldInfo*> AllFields() const;
};

class TypeRegistry {
 public:
  static const TypeInfo* Find(std::string_view name);
  static const TypeInfo* Find(std::type_index type);
  // The registered type of an object (its most derived registered class), or null.
  static const TypeInfo* Of(const Object& object);
  static std::vector<std::string> Names();
  // Adds or replaces a type; returns the stored entry.
  static TypeInfo& Add(TypeInfo info);
};

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
  using Element = T;
};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class M>
struct RefTarget {
  using Type = std::remove_pointer_t<M>;
};
template <class T>
struct RefTarget<Ref<T>> {
  using Type = T;
};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {
  using Target = T;
};

// An object reference adapted to the wanted type (game object <-> its components).
template <class T>
T* AdaptReference(Object* o) {
  if (!o) return nullptr;
  if (auto* t = dynamic_cast<T*>(o)) return t;
  if constexpr (std::is_same_v<T, GameObject>) {
    if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
  } else if constexpr (std::is_base_of_v<Component, T>) {
    if (auto* go = dynamic_cast<GameObject*>(o)) return go->GetComponent<T>();
    if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject()->GetComponent<T>();
  }
  return nullptr;
}
}  // namespace detail

template <class M>
Value ToValueOf(const M& v) {
  if constexpr (detail::IsVector<M>::value) {
    ValueArray a;
    a.reserve(v.size());
    for (const auto& e : v) a.push_back(ToValueOf(e));
    return Value(std::move(a));
  } else if constexpr (detail::IsRef<M>::value) {
    return Value(Ref<Object>(static_cast<Object*>(v.get())));
  } else if constexpr (detail::IsShared<M>::value) {
    return Value(std::static_pointer_cast<Object>(v));
  } else if constexpr (std::is_pointer_v<M>) {
    return Value(Ref<Object>(static_cast<Object*>(v)));
  } else {
    return Value(v);
  }
}

template <class M>
bool FromValueOf(const Value& v, M& out) {
  if constexpr (detail::IsVector<M>::value) {
    const auto* a = v.as<ValueArray>();
    if (!a) return false;
    M result;
    for (const auto& e : *a) {
      typename detail::IsVector<M>::Element item{};
      if (!FromValueOf(e, item)) return false;
      result.push_back(std::move(item));
    }
    out = std::move(result);
    return true;
  } else if constexpr (detail::IsRef<M>::value || std::is_pointer_v<M>) {
    using T = typename detail::RefTarget<M>::Type;
    if (!v.isNone() && v.kind() != ValueKind::Object && v.kind() != ValueKind::Asset) return false;
    out = detail::AdaptReference<T>(v.object());
    return true;
  } else if constexpr (detail::IsShared<M>::value) {
    using T = typename detail::IsShared<M>::Target;
    if (v.isNone()) {
      out = nullptr;
      return true;
    }
    const auto* a = v.as<std::shared_ptr<Object>>();
    if (!a) return false;
    out = std::dynamic_pointer_cast<T>(*a);
    return *a == nullptr || out != nullptr;
  } else {
    return FromValue(v, out);
  }
}

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(std::string name) {
    info_.name = std::move(name);
    info_.type = typeid(T);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      info_.factory = [] { return std::unique_ptr<Component>(new T()); };
  }
  template <class Base>
  TypeBuilder& BaseType() {
    static_assert(std::is_base_of_v<Base, T>);
    info_.base = std::type_index(typeid(Base));
    return *this;
  }
  template <class M>
  TypeBuilder& Field(std::string name, M T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.get = [member](const Component& c) { return ToValueOf(static_cast<const T&>(c).*member); };
    f.set = [member](Component& c, const Value& v) { return FromValueOf(v, static_cast<T&>(c).*member); };
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      f.makeDefault = [member] {
        T sample;
        return ToValueOf(sample.*member);
      };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  TypeBuilder& Method(std::string name, void (T::*method)()) {
    info_.methods.push_back(
        {std::move(name), 0, [method](Component& c, const Value&) { (static_cast<T&>(c).*method)(); }});
    return *this;
  }
  template <class A>
  TypeBuilder& Method(std::string name, void (T::*method)(A)) {
    using Arg = std::remove_cvref_t<A>;
    info_.methods.push_back({std::move(name), 1, [method](Component& c, const Value& v) {
                               Arg arg{};
                               FromValueOf(v, arg);
                               (static_cast<T&>(c).*method)(arg);
                             }});
    return *this;
  }
  bool Done() {
    TypeRegistry::Add(std::move(info_));
    return true;
  }

 private:
  TypeInfo info_;
};

#define ENGINE_REGISTER_CONCAT2(a, b) a##b
#define ENGINE_REGISTER_CONCAT(a, b) ENGINE_REGISTER_CONCAT2(a, b)
#define ENGINE_REGISTER_TYPE(Type, Name, Base, ...)                                   \
  namespace {                                                                         \
  [[maybe_unused]] const bool ENGINE_REGISTER_CONCAT(engine_registered_, __LINE__) =  \
      ::engine::TypeBuilder<Type>(Name).template BaseType<Base>() __VA_ARGS__.Done(); \
  }

}  // namespace engine
