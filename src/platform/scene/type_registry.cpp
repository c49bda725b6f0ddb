/*
 * Holds the process-wide table of component types and answers queries that follow inheritance.
 * Types are stored by name, with a second index from C++ type to name, so a lookup by type takes
 * two steps. Base links are kept as type indexes and resolved anew on each query, so a type may be
 * registered before its base; until the base is present, the chain simply ends there.
 */
#include "platform/scene/type_registry.h"

#include <map>
#include <unordered_map>

#include "platform/scene/mono_behaviour.h"

namespace engine {
namespace {

// The transparent comparator std::less<> lets byName be searched with a string_view without
// building a string.
struct Store {
  std::map<std::string, TypeInfo, std::less<>> byName;
  std::unordered_map<std::type_index, std::string> nameOf;
};

void AddTo(Store& s, TypeInfo info) {
  s.nameOf[info.type] = info.name;
  std::string name = info.name;
  s.byName[name] = std::move(info);
}

// The engine's own component types, bases before the types built on them. None has a factory:
// scenes and scripts cannot make them by name.
struct BuiltInType {
  const char* name;
  std::type_index type;
  std::optional<std::type_index> base;
};

// Built on first use, so registrations running during static initialisation in other source files
// find it ready, with the built-in types already present.
Store& store() {
  static Store s = [] {
    const BuiltInType builtIn[] = {
        {"Component", typeid(Component), std::nullopt},
        {"Transform", typeid(Transform), typeid(Component)},
        {"Behaviour", typeid(Behaviour), typeid(Component)},
        {"MonoBehaviour", typeid(MonoBehaviour), typeid(Behaviour)},
    };
    Store b;
    for (const BuiltInType& t : builtIn) {
      TypeInfo info;
      info.name = t.name;
      info.type = t.type;
      info.base = t.base;
      AddTo(b, std::move(info));
    }
    return b;
  }();
  return s;
}

}  // namespace

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto& s = store();
  auto it = s.byName.find(name);
  return it == s.byName.end() ? nullptr : &it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
  auto& s = store();
  auto it = s.nameOf.find(type);
  return it == s.nameOf.end() ? nullptr : Find(it->second);
}

// Looks up the exact runtime class only; an unregistered class gives null even if its base is
// registered.
const TypeInfo* TypeRegistry::Of(const Object& object) { return Find(std::type_index(typeid(object))); }

std::vector<std::string> TypeRegistry::Names() {
  std::vector<std::string> out;
  for (auto& [name, info] : store().byName) out.push_back(name);
  return out;
}

TypeInfo& TypeRegistry::Add(TypeInfo info) {
  auto& s = store();
  // The name is copied first because info is moved away on the next line.
  std::string name = info.name;
  AddTo(s, std::move(info));
  return s.byName[name];
}

const TypeInfo* TypeInfo::baseType() const { return base ? TypeRegistry::Find(*base) : nullptr; }

std::string TypeInfo::baseName() const {
  const TypeInfo* b = baseType();
  return b ? b->name : std::string();
}

bool TypeInfo::IsA(std::string_view typeName) const {
  for (const TypeInfo* t = this; t; t = t->baseType())
    if (t->name == typeName) return true;
  return false;
}

// The most derived declaration wins when a base has a field of the same name.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  for (const TypeInfo* t = this; t; t = t->baseType())
    for (const auto& f : t->fields)
      if (f.name == fieldName) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
  for (const TypeInfo* t = this; t; t = t->baseType())
    for (const auto& m : t->methods)
      if (m.name == methodName) return &m;
  return nullptr;
}

// The chain is collected from derived to base and then read backwards. A field name declared at
// two levels appears twice. The pointers refer into the registry's own entries, so replacing a
// type through Add invalidates those to its fields.
std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t; t = t->baseType()) chain.push_back(t);
  std::vector<const FieldInfo*> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const auto& f : (*it)->fields) out.push_back(&f);
  return out;
}

}  // namespace engine
