#pragma once
// Engine objects in the script state. Every engine object is one instance of the most derived
// script class registered for it, identified by its instance id: once the object is destroyed the
// instance reads as missing (nil to native code, an error on member access from scripts).
//
//   void RegisterPathDrawer(ClassRegistry& r) {
//     EngineClass<PathDrawer>(r, "MarchSimulator.PathDrawer").Base<engine::MonoBehaviour>()
//         .Method("Clear", &Clear);
//   }
//   ...
//   table.Set("target", ObjectValue(registry, someTransform));
//
// Classes of engine objects must be registered through EngineClass (not ClassRegistry::Class) so
// that an object reached through a base pointer is pushed as its own class.
#include <memory>
#include <string>
#include <typeindex>

#include "platform/lua/lua_class.h"
#include "platform/scene/object.h"

namespace engine::lua {

namespace detail {
// Remembers how to turn an engine::Object* into a T* (null when the object is not a T).
void RecordEngineCaster(std::type_index type, void* (*cast)(engine::Object*));
bool EngineObjectAlive(const ObjectHandle& handle);
}  // namespace detail

// Describes an engine-object class for scripts; registered when the builder goes out of scope.
template <class T>
ClassBuilder<T> EngineClass(ClassRegistry& registry, std::string fullName) {
  static_assert(std::is_base_of_v<engine::Object, T>, "engine classes derive from engine::Object");
  detail::RecordEngineCaster(typeid(T), [](engine::Object* o) -> void* { return dynamic_cast<T*>(o); });
  return ClassBuilder<T>(registry, std::move(fullName), &detail::EngineObjectAlive);
}

// The object as a script value of its most derived registered class; nil for null, a destroyed
// object or an object no registered class fits.
LuaValue ObjectValue(ClassRegistry& registry, engine::Object* object);
// Same, for the main state's classes (nil without a main state).
LuaValue ObjectValue(engine::Object* object);
// Pushes the object as ObjectValue does.
void PushEngineObject(lua_State* L, engine::Object* object);
// Pushes an engine object made for the script (constructors): the script's value keeps it alive.
void PushOwnedEngineObject(lua_State* L, std::shared_ptr<engine::Object> object);
// The engine object behind a script value (any registered engine class), or null.
engine::Object* ToEngineObject(const LuaValue& value);

}  // namespace engine::lua
