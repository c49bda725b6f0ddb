// Scene objects for scripts: objects, game objects, components, transforms and behaviours.
#include <lua.hpp>
#include <stdexcept>

#include "platform/lua/engine_classes.h"
#include "platform/lua/engine_object.h"
#include "platform/scene/game_object.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/scene/transform.h"

namespace engine::lua {

namespace {

// Puts a scene object on the Lua stack by raw pointer and reports one result. No ownership goes
// with it, so the script's handle is not what keeps the object alive.
int PushObjectOf(CallContext& c, engine::Object* object) {
  PushEngineObject(c.state(), object);
  return 1;
}

// --- Object ---

int ObjectName(CallContext& c) { return c.Push(c.Self<engine::Object>().name()); }
int ObjectSetName(CallContext& c) {
  c.Self<engine::Object>().set_name(c.String(2));
  return 0;
}
int ObjectInstanceId(CallContext& c) { return c.Push(c.Self<engine::Object>().GetInstanceID()); }
// Destroy(object): nothing for nil or an object already gone, as the engine does.
int ObjectDestroy(CallContext& c) {
  // The target is read as argument 1 with Object, not as Self. Both Object.Destroy(go) and
  // go:Destroy() put the object in that place.
  engine::Object::Destroy(c.Object<engine::Object>(1));
  return 0;
}
// Reads its target as ObjectDestroy does; the difference in timing is left entirely to the
// engine's DestroyImmediate.
int ObjectDestroyImmediate(CallContext& c) {
  engine::Object::DestroyImmediate(c.Object<engine::Object>(1));
  return 0;
}

// --- GameObject ---

int NewGameObject(CallContext& c) {
  // Only nil gets the default name. An empty string is a given name and is passed on as it is.
  std::string name = c.IsNil(1) ? "New Game Object" : c.String(1);
  GameObject* go = GameObject::Create(std::move(name));
  // Create can return null. Turning that into an error here means a constructor call either yields
  // an object or fails with a reason, instead of handing the script an empty result that breaks
  // later.
  if (go == nullptr) throw std::runtime_error("a game object can only be made on the main thread");
  return PushObjectOf(c, go);
}
// Called on the class, not on an object, so the name is argument 1; the methods below have the
// game object there and start their own arguments at 2.
int GameObjectFind(CallContext& c) { return PushObjectOf(c, GameObject::Find(c.String(1))); }
int GameObjectTransform(CallContext& c) { return PushObjectOf(c, c.Self<GameObject>().transform()); }
int GameObjectActiveSelf(CallContext& c) { return c.Push(c.Self<GameObject>().activeSelf()); }
int GameObjectActiveInHierarchy(CallContext& c) { return c.Push(c.Self<GameObject>().activeInHierarchy()); }
int GameObjectSetActive(CallContext& c) {
  c.Self<GameObject>().SetActive(c.Bool(2));
  return 0;
}
int GameObjectLayer(CallContext& c) { return c.Push(c.Self<GameObject>().layer()); }
int GameObjectSetLayer(CallContext& c) {
  c.Self<GameObject>().set_layer(static_cast<int>(c.Integer(2)));
  return 0;
}
int GameObjectTag(CallContext& c) { return c.Push(c.Self<GameObject>().tag()); }
int GameObjectSetTag(CallContext& c) {
  c.Self<GameObject>().set_tag(c.String(2));
  return 0;
}
int GameObjectCompareTag(CallContext& c) { return c.Push(c.Self<GameObject>().CompareTag(c.String(2))); }
int GameObjectGetComponent(CallContext& c) {
  return PushObjectOf(c, c.Self<GameObject>().GetComponent(c.String(2)));
}
// The component type is chosen by a string, and the pointer that AddComponent returns goes
// straight to the script, so it can be set up without a second lookup.
int GameObjectAddComponent(CallContext& c) {
  return PushObjectOf(c, c.Self<GameObject>().AddComponent(c.String(2)));
}

// --- Component ---

int ComponentGameObject(CallContext& c) { return PushObjectOf(c, c.Self<Component>().gameObject()); }
int ComponentTransform(CallContext& c) { return PushObjectOf(c, c.Self<Component>().transform()); }
int ComponentTag(CallContext& c) { return c.Push(c.Self<Component>().tag()); }
// Looks on the owning game object, not on the component itself, so transform:GetComponent(name)
// gives the same answer as transform.gameObject:GetComponent(name).
int ComponentGetComponent(CallContext& c) {
  return PushObjectOf(c, c.Self<Component>().gameObject()->GetComponent(c.String(2)));
}

// --- Transform ---

int TransformPosition(CallContext& c) { return PushVector(c, c.Self<Transform>().position()); }
int TransformSetPosition(CallContext& c) {
  c.Self<Transform>().set_position(VectorArg(c, 2));
  return 0;
}
int TransformLocalPosition(CallContext& c) { return PushVector(c, c.Self<Transform>().localPosition()); }
int TransformSetLocalPosition(CallContext& c) {
  c.Self<Transform>().set_localPosition(VectorArg(c, 2));
  return 0;
}
int TransformLocalScale(CallContext& c) { return PushVector(c, c.Self<Transform>().localScale()); }
int TransformSetLocalScale(CallContext& c) {
  c.Self<Transform>().set_localScale(VectorArg(c, 2));
  return 0;
}
int TransformEulerAngles(CallContext& c) { return PushVector(c, c.Self<Transform>().eulerAngles()); }
// Angles cross as a Vector3 while rotation crosses as a quaternion, so the two setters take
// different argument types and neither accepts the other's.
int TransformSetEulerAngles(CallContext& c) {
  c.Self<Transform>().set_eulerAngles(VectorArg(c, 2));
  return 0;
}
int TransformLocalEulerAngles(CallContext& c) {
  return PushVector(c, c.Self<Transform>().localEulerAngles());
}
int TransformSetLocalEulerAngles(CallContext& c) {
  c.Self<Transform>().set_localEulerAngles(VectorArg(c, 2));
  return 0;
}
int TransformRotation(CallContext& c) { return PushQuaternion(c, c.Self<Transform>().rotation()); }
int TransformSetRotation(CallContext& c) {
  c.Self<Transform>().set_rotation(QuaternionArg(c, 2));
  return 0;
}
int TransformLocalRotation(CallContext& c) { return PushQuaternion(c, c.Self<Transform>().localRotation()); }
int TransformSetLocalRotation(CallContext& c) {
  c.Self<Transform>().set_localRotation(QuaternionArg(c, 2));
  return 0;
}
int TransformForward(CallContext& c) { return PushVector(c, c.Self<Transform>().forward()); }
int TransformParent(CallContext& c) { return PushObjectOf(c, c.Self<Transform>().parent()); }
// Setter of the parent property. It leaves the second parameter of SetParent to the default
// declared by Transform, while the SetParent method below always passes a value for it.
int TransformSetParentProperty(CallContext& c) {
  c.Self<Transform>().SetParent(c.Object<Transform>(2));
  return 0;
}
int TransformChildCount(CallContext& c) { return c.Push(c.Self<Transform>().childCount()); }
// The index goes on unchanged, with no shift for Lua's habit of counting from 1, so GetChild(0)
// asks for index 0.
int TransformGetChild(CallContext& c) {
  return PushObjectOf(c, c.Self<Transform>().GetChild(static_cast<int>(c.Integer(2))));
}
int TransformFind(CallContext& c) { return PushObjectOf(c, c.Self<Transform>().Find(c.String(2))); }
int TransformSetParent(CallContext& c) {
  // Left out or nil counts as true, so t:SetParent(p) passes true and t:SetParent(p, false) passes
  // false. The nil test keeps a missing argument from being read as a boolean.
  bool worldPositionStays = c.IsNil(3) ? true : c.Bool(3);
  c.Self<Transform>().SetParent(c.Object<Transform>(2), worldPositionStays);
  return 0;
}
// Only the vector is read; further arguments from the script have no effect.
int TransformTranslate(CallContext& c) {
  c.Self<Transform>().Translate(VectorArg(c, 2));
  return 0;
}

// --- Behaviour ---

int BehaviourEnabled(CallContext& c) { return c.Push(c.Self<Behaviour>().enabled()); }
int BehaviourSetEnabled(CallContext& c) {
  c.Self<Behaviour>().set_enabled(c.Bool(2));
  return 0;
}
int BehaviourActiveAndEnabled(CallContext& c) { return c.Push(c.Self<Behaviour>().isActiveAndEnabled()); }

}  // namespace

// The root of the scene classes: it names no base, and the game object and component classes below
// build on it.
void RegisterEngineObject(ClassRegistry& r) {
  EngineClass<engine::Object>(r, "engine.Object")
      .Property("name", &ObjectName, &ObjectSetName)
      .Method("GetInstanceID", &ObjectInstanceId)
      .Method("Destroy", &ObjectDestroy)
      .Method("DestroyImmediate", &ObjectDestroyImmediate);
}

// Active state is split: activeSelf and activeInHierarchy are registered without setters, and a
// script changes the state through SetActive.
void RegisterEngineGameObject(ClassRegistry& r) {
  EngineClass<GameObject>(r, "engine.GameObject")
      .Base<engine::Object>()
      .Constructor(&NewGameObject)
      .Method("Find", &GameObjectFind)
      .Property("transform", &GameObjectTransform)
      .Property("activeSelf", &GameObjectActiveSelf)
      .Property("activeInHierarchy", &GameObjectActiveInHierarchy)
      .Method("SetActive", &GameObjectSetActive)
      .Property("layer", &GameObjectLayer, &GameObjectSetLayer)
      .Property("tag", &GameObjectTag, &GameObjectSetTag)
      .Method("CompareTag", &GameObjectCompareTag)
      .Method("GetComponent", &GameObjectGetComponent)
      .Method("AddComponent", &GameObjectAddComponent);
}

// The tag is read-only at this level. The writable tag property is on engine.GameObject, which a
// script reaches through gameObject.
void RegisterEngineComponent(ClassRegistry& r) {
  EngineClass<Component>(r, "engine.Component")
      .Base<engine::Object>()
      .Property("gameObject", &ComponentGameObject)
      .Property("transform", &ComponentTransform)
      .Property("tag", &ComponentTag)
      .Method("GetComponent", &ComponentGetComponent);
}

// Forward and childCount have no setters. Parent can be changed in two ways, by assignment or by
// SetParent, and only the method lets the script choose whether the world position stays.
void RegisterEngineTransform(ClassRegistry& r) {
  EngineClass<Transform>(r, "engine.Transform")
      .Base<Component>()
      .Property("position", &TransformPosition, &TransformSetPosition)
      .Property("localPosition", &TransformLocalPosition, &TransformSetLocalPosition)
      .Property("localScale", &TransformLocalScale, &TransformSetLocalScale)
      .Property("eulerAngles", &TransformEulerAngles, &TransformSetEulerAngles)
      .Property("localEulerAngles", &TransformLocalEulerAngles, &TransformSetLocalEulerAngles)
      .Property("rotation", &TransformRotation, &TransformSetRotation)
      .Property("localRotation", &TransformLocalRotation, &TransformSetLocalRotation)
      .Property("forward", &TransformForward)
      .Property("parent", &TransformParent, &TransformSetParentProperty)
      .Property("childCount", &TransformChildCount)
      .Method("GetChild", &TransformGetChild)
      .Method("Find", &TransformFind)
      .Method("SetParent", &TransformSetParent)
      .Method("Translate", &TransformTranslate);
}

// Scripts write enabled, but isActiveAndEnabled is a question answered by the behaviour and cannot
// be assigned.
void RegisterEngineBehaviour(ClassRegistry& r) {
  EngineClass<Behaviour>(r, "engine.Behaviour")
      .Base<Component>()
      .Property("enabled", &BehaviourEnabled, &BehaviourSetEnabled)
      .Property("isActiveAndEnabled", &BehaviourActiveAndEnabled);
}

// Adds no members of its own; it gives scripts the class name and links it to Behaviour, whose
// properties it takes over.
void RegisterEngineMonoBehaviour(ClassRegistry& r) {
  EngineClass<MonoBehaviour>(r, "engine.MonoBehaviour").Base<Behaviour>();
}

// Accepts a Vector3 only; a Vector2 is refused, not widened with z = 0. The index counts self as
// 1, so t:Translate(5) fails with "bad argument #2 (engine.Vector3 expected)". The value is held
// in a local because v points into it.
engine::Vector3 VectorArg(CallContext& c, int index) {
  LuaValue value = c.Value(index);
  const lua::Vector3* v = value.As<lua::Vector3>();
  if (v == nullptr)
    throw std::runtime_error("bad argument #" + std::to_string(index) + " (engine.Vector3 expected)");
  return {v->x, v->y, v->z};
}

// The reverse of VectorArg: builds a new lua::Vector3 from the engine's type, so the script gets a
// value with no link back to the object it came from.
int PushVector(CallContext& c, engine::Vector3 v) { return c.Push(lua::Vector3{v.x, v.y, v.z}); }

}  // namespace engine::lua
