/*
 * Turns engine objects into script values and back. Engine classes record a caster for their C++
 * type, and an outgoing object gets the deepest class registered in the state that one of those
 * casters accepts. The value carries the cast pointer together with the instance id, and the id
 * decides whether the object still exists. On the way back the id is looked up and the cast
 * repeated, and both must lead to the same object. The casters and the registration count are
 * shared by all Lua states.
 */
#include "platform/lua/engine_object.h"

#include <lua.hpp>
#include <unordered_map>
#include <vector>

#include "platform/lua/lua_client.h"
#include "platform/lua/lua_state_core.h"

namespace engine::lua {

namespace {

// The cast returns null when the object is not of this type, which is how Resolve tests for a fit.
struct Caster {
  std::type_index type;
  void* (*cast)(engine::Object*);
};

std::vector<Caster>& Casters() {
  static std::vector<Caster> casters;
  return casters;
}

// Counts engine-class registrations in any state: a class registered after a lookup may fit
// better than what the lookup found.
std::size_t& Registrations() {
  static std::size_t count = 0;
  return count;
}

struct Resolved {
  const ClassInfo* cls = nullptr;
  void* (*cast)(engine::Object*) = nullptr;
};

// Per state (by generation) and dynamic type: the most derived registered class. Main thread.
struct ResolveCache {
  std::uint64_t generation = 0;
  std::size_t registrations = 0;
  std::unordered_map<std::type_index, Resolved> byType;
};

// Counts the class itself and its bases: a class without a base has depth 1, one derived directly
// from it 2.
int Depth(const ClassInfo* cls) {
  int depth = 0;
  for (; cls != nullptr; cls = cls->base) ++depth;
  return depth;
}

Resolved Resolve(ClassRegistry& registry, engine::Object* object) {
  static ResolveCache cache;
  StateCore* core = StateCore::Of(registry.state());
  std::uint64_t generation = core != nullptr ? core->generation : 0;
  // One cache serves whichever state asks, so a change of state empties it, as does a new
  // registration; class pointers of another state are never handed out.
  if (cache.generation != generation || cache.registrations != Registrations()) {
    cache.byType.clear();
    cache.generation = generation;
    cache.registrations = Registrations();
  }
  std::type_index dynamicType = typeid(*object);
  if (auto it = cache.byType.find(dynamicType); it != cache.byType.end()) return it->second;
  Resolved best;
  int bestDepth = 0;
  for (const Caster& caster : Casters()) {
    const ClassInfo* cls = registry.Find(caster.type);
    if (cls == nullptr || caster.cast(object) == nullptr) continue;
    int depth = Depth(cls);
    // The deepest fit wins: for a Font, engine::Object has depth 1 and Font 2. On equal depth the
    // caster recorded first stays.
    if (depth > bestDepth) {
      best = {cls, caster.cast};
      bestDepth = depth;
    }
  }
  // A type with no fitting class is cached too, and is tried again once another class is
  // registered.
  cache.byType.emplace(dynamicType, best);
  return best;
}

}  // namespace

namespace detail {

void RecordEngineCaster(std::type_index type, void* (*cast)(engine::Object*)) {
  // Counted even for a known type: a second state registering the same class adds no caster but
  // still makes cached lookups out of date.
  ++Registrations();
  for (const Caster& c : Casters())
    if (c.type == type) return;
  Casters().push_back({type, cast});
}

bool EngineObjectAlive(const ObjectHandle& handle) {
  return handle.id != 0 && engine::Object::FindByInstanceID(static_cast<int>(handle.id)) != nullptr;
}

}  // namespace detail

LuaValue ObjectValue(ClassRegistry& registry, engine::Object* object) {
  // An empty value also results when the id no longer leads to this very object.
  if (object == nullptr || engine::Object::FindByInstanceID(object->GetInstanceID()) != object) return {};
  Resolved resolved = Resolve(registry, object);
  if (resolved.cls == nullptr) return {};
  return NativeObject{
      resolved.cls->name,
      ObjectHandle{resolved.cast(object), static_cast<std::uint64_t>(object->GetInstanceID())},
      {}};
}

LuaValue ObjectValue(engine::Object* object) {
  LuaState* state = LuaClient::MainState();
  if (state == nullptr || state->disposed()) return {};
  return ObjectValue(state->Classes(), object);
}

void PushEngineObject(lua_State* L, engine::Object* object) {
  StateCore* core = StateCore::Of(L);
  if (core == nullptr || !core->classes) {
    lua_pushnil(L);
    return;
  }
  Push(L, ObjectValue(*core->classes, object));
}

void PushOwnedEngineObject(lua_State* L, std::shared_ptr<engine::Object> object) {
  StateCore* core = StateCore::Of(L);
  LuaValue value = core && core->classes ? ObjectValue(*core->classes, object.get()) : LuaValue();
  if (const auto* native = value.As<NativeObject>()) {
    // As gives read-only access into value, so the owner is added to a copy that then replaces it.
    NativeObject owned = *native;
    owned.owned = std::move(object);
    value = owned;
  }
  Push(L, value);
}

engine::Object* ToEngineObject(const LuaValue& value) {
  const NativeObject* native = value.As<NativeObject>();
  LuaState* state = LuaClient::MainState();
  if (native == nullptr || native->handle.id == 0 || state == nullptr || state->disposed()) return nullptr;
  // Only instances of engine classes carry instance ids; any other class's id means nothing here.
  const ClassInfo* cls = state->Classes().Find(native->className);
  if (cls == nullptr) return nullptr;
  engine::Object* object = engine::Object::FindByInstanceID(static_cast<int>(native->handle.id));
  if (object == nullptr) return nullptr;
  // Repeating the cast for the value's class must give the stored pointer; otherwise the id now
  // belongs to some other object and the result is null.
  for (const Caster& caster : Casters())
    if (caster.type == cls->type) return caster.cast(object) == native->handle.object ? object : nullptr;
  return nullptr;
}

}  // namespace engine::lua
