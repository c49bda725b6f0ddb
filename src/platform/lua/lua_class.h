#pragma once
// Registration of native classes in a script state. A native class knows nothing of Lua; its
// wrapper file has a registration function that describes it here:
//
//   void RegisterTimer(ClassRegistry& r) {
//     r.Class<Timer>("TorvikHot.Timer").Base<Clock>().Constructor(&NewTimer)
//         .Method("Start", &Start).Property("elapsed", &Elapsed, &SetElapsed);
//   }
//
// Classes live under their full dotted name (namespaces become nested tables of the globals).
// Instances are userdata holding a weak ObjectHandle; the class's alive check decides whether the
// object still exists, and a destroyed object reads as nil to native code.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/lua/lua_value.h"

namespace engine::lua {

class CallContext;
// An exported function: reads its arguments from the context, pushes its results and returns
// their count. Exceptions it throws become Lua errors of the calling script.
using NativeFunction = int (*)(CallContext&);
using AliveCheck = bool (*)(const ObjectHandle&);

struct ClassInfo {
  std::string name;
  std::type_index type = typeid(void);
  const ClassInfo* base = nullptr;
  void* (*toBase)(void*) = nullptr;  // this class's pointer to its base's
  AliveCheck alive = nullptr;        // null: inherit the base's, or alive while non-null
  int metatableRef = -2;             // registry references of the instance metatable,
  int classTableRef = -2;            // the class table,
  int gettersRef = -2;               // and the instance property accessors
  int settersRef = -2;
};

struct ClassDef {
  std::string name;
  std::type_index type = typeid(void);
  std::type_index baseType = typeid(void);
  std::string baseName;
  void* (*toBase)(void*) = nullptr;
  AliveCheck alive = nullptr;
  NativeFunction constructor = nullptr;
  std::vector<std::pair<std::string, NativeFunction>> methods;
  struct Property {
    std::string name;
    NativeFunction getter = nullptr;
    NativeFunction setter = nullptr;
    bool isStatic = false;
  };
  std::vector<Property> properties;
};

class ClassRegistry;

template <class T>
class ClassBuilder {
 public:
  ClassBuilder(ClassRegistry& registry, std::string fullName, AliveCheck alive = nullptr)
      : registry_(registry) {
    def_.name = std::move(fullName);
    def_.type = typeid(T);
    def_.alive = alive;
  }
  ClassBuilder(const ClassBuilder&) = delete;
  ClassBuilder& operator=(const ClassBuilder&) = delete;
  ~ClassBuilder();

  template <class B>
  ClassBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>, "a base must be a base of the native class");
    def_.baseType = typeid(B);
    def_.toBase = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
    return *this;
  }
  // A base known only by its script name (classes with no native type of their own).
  ClassBuilder& Base(std::string baseName) {
    def_.baseName = std::move(baseName);
    return *this;
  }
  ClassBuilder& Method(std::string name, NativeFunction fn) {
    def_.methods.emplace_back(std::move(name), fn);
    return *this;
  }
  ClassBuilder& Property(std::string name, NativeFunction getter, NativeFunction setter = nullptr) {
    def_.properties.push_back({std::move(name), getter, setter, false});
    return *this;
  }
  ClassBuilder& StaticProperty(std::string name, NativeFunction getter, NativeFunction setter = nullptr) {
    def_.properties.push_back({std::move(name), getter, setter, true});
    return *this;
  }
  // Reachable as Class(...) and Class.New(...).
  ClassBuilder& Constructor(NativeFunction fn) {
    def_.constructor = fn;
    return *this;
  }
  ClassBuilder& Alive(AliveCheck check) {
    def_.alive = check;
    return *this;
  }

 private:
  ClassRegistry& registry_;
  ClassDef def_;
};

class ClassRegistry {
 public:
  explicit ClassRegistry(lua_State* L) : L_(L) {}
  ClassRegistry(const ClassRegistry&) = delete;
  ClassRegistry& operator=(const ClassRegistry&) = delete;

  lua_State* state() const { return L_; }

  // Describes the class; it is registered when the builder goes out of scope.
  template <class T>
  ClassBuilder<T> Class(std::string fullName) {
    return ClassBuilder<T>(*this, std::move(fullName));
  }
  // A class of static members only (no native type).
  ClassBuilder<void> StaticClass(std::string fullName) {
    return ClassBuilder<void>(*this, std::move(fullName));
  }

  // Creates the class table (and the namespaces on its path), its members and its instance
  // metatable. Throws LuaException for a base that is not registered.
  void Register(const ClassDef& def);
  // Register, logging the error instead of throwing (builders register from their destructor).
  void RegisterOrLog(const ClassDef& def) noexcept;

  // Adds methods to a registered class as if they were its own, so that scripts call them on its
  // instances (operations another library offers on this class). Throws LuaException when the
  // class is not registered; an existing member of the same name is replaced.
  void Extend(const std::string& name, const std::vector<std::pair<std::string, NativeFunction>>& methods);

  const ClassInfo* Find(const std::string& name) const;
  const ClassInfo* Find(std::type_index type) const;

  // Pushes an engine object as an instance of `cls` (the same userdata for the same live
  // object). A null object pushes nil.
  void PushObject(lua_State* L, const ClassInfo& cls, ObjectHandle handle, std::shared_ptr<void> owned = {});

  // The registered instance at `index`, or null when it is none of ours.
  struct Box;
  static Box* ToBox(lua_State* L, int index);
  static bool IsAlive(const Box& box);
  // The object at `index` as a pointer to `type` (following base classes), null when the
  // value is nil or its object is destroyed; throws for a value of another class.
  void* ToObject(lua_State* L, int index, std::type_index type, const char* what) const;

 private:
  lua_State* L_;
  std::deque<ClassInfo> classes_;
  std::deque<NativeFunction> functions_;  // stable slots, reached from closures
  std::unordered_map<std::string, const ClassInfo*> byName_;
  std::unordered_map<std::type_index, const ClassInfo*> byType_;
  // Pushes a closure that runs `fn` through `runner` (the plain call when null).
  void PushFunction(NativeFunction fn, int (*runner)(lua_State*) = nullptr);
  // The steps of Register: the checked name and base, the class table with its static side
  // and constructor, then the instances' accessors and metatable.
  const ClassInfo* CheckedBase(const ClassDef& def) const;
  void BuildClassTable(const ClassDef& def, ClassInfo& info);
  void BuildInstanceTables(const ClassDef& def, ClassInfo& info);
  void SetProperties(const ClassDef& def, bool isStatic, int getters, int setters);
};

struct ClassRegistry::Box {
  const ClassInfo* cls;
  ObjectHandle handle;
  std::shared_ptr<void> owned;
};

template <class T>
ClassBuilder<T>::~ClassBuilder() {
  registry_.RegisterOrLog(def_);
}

// Argument reading and result pushing for exported functions. Reads throw on a wrong type with
// the usual "bad argument" wording; the throw becomes a Lua error at the script's line.
class CallContext {
 public:
  explicit CallContext(lua_State* L);
  lua_State* state() const { return L_; }
  int ArgCount() const;
  bool IsNil(int index) const;
  // Nil, or an engine object that has been destroyed (the scripts' null check).
  bool IsNullObject(int index) const;

  double Number(int index) const;
  std::int64_t Integer(int index) const;
  bool Bool(int index) const;
  std::string String(int index) const;
  Bytes ByteString(int index) const;
  LuaValue Value(int index) const;
  LuaTable Table(int index) const;
  LuaFunction Function(int index) const;

  // The object at `index`; null for nil or a destroyed object.
  template <class T>
  T* Object(int index) const {
    return static_cast<T*>(Registry().ToObject(L_, index, typeid(T), "object"));
  }
  // The object at `index` together with its ownership, for one the scripts hold shared (made by
  // a constructor or pushed with PushOwned); null for nil, a destroyed object or a borrowed one.
  template <class T>
  std::shared_ptr<T> SharedObject(int index) const {
    T* object = Object<T>(index);
    std::shared_ptr<void> owner = OwnerAt(index);
    if (object == nullptr || owner == nullptr) return nullptr;
    return std::shared_ptr<T>(std::move(owner), object);
  }
  // The instance a method was called on; throws when it is missing or destroyed.
  template <class T>
  T& Self() const {
    T* self = Object<T>(1);
    if (self == nullptr) ThrowNoSelf();
    return *self;
  }

  int Push(const LuaValue& value) const;  // returns 1
  // Pushes an object of a registered native type (nil when null).
  template <class T>
  int PushObject(T* object, std::uint64_t id = 0) const {
    PushObjectAs(typeid(T), ObjectHandle{static_cast<void*>(object), id}, {});
    return 1;
  }
  // Pushes an object that the script owns from now on (constructors).
  template <class T>
  int PushOwned(std::shared_ptr<T> object) const {
    void* raw = object.get();
    PushObjectAs(typeid(T), ObjectHandle{raw, 0}, std::move(object));
    return 1;
  }

  ClassRegistry& Registry() const;

 private:
  lua_State* L_;
  void PushObjectAs(std::type_index type, ObjectHandle handle, std::shared_ptr<void> owned) const;
  std::shared_ptr<void> OwnerAt(int index) const;
  [[noreturn]] void ThrowNoSelf() const;
};

// Runs in a registry, in order, to register a list of classes.
using RegisterFunction = void (*)(ClassRegistry&);

}  // namespace engine::lua
