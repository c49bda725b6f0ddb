/*
 * Connects components and behaviours to their game object, the scene runtime and the task
 * scheduler. Naming and messaging calls are passed on to the object, destruction and enable
 * notices to the runtime, and coroutines to the scheduler with the behaviour as owner.
 */
#include "platform/scene/component.h"

#include "platform/core/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/scene/scene_runtime.h"
#include "platform/scene/type_registry.h"

namespace engine {

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

std::string Component::name() const { return gameObject_ ? gameObject_->name() : Object::name(); }

void Component::set_name(std::string n) {
  if (gameObject_) gameObject_->set_name(std::move(n));
  else Object::set_name(std::move(n));
}

std::string Component::typeName() const {
  const TypeInfo* t = TypeRegistry::Of(*this);
  return t ? t->name : "Component";
}

// These need an attached component: unlike name(), they dereference gameObject_ directly.
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(const std::string& t) const { return gameObject_->CompareTag(t); }

bool Component::SendMessage(const std::string& method, const Value& arg, SendMessageOptions options) const {
  return gameObject_->SendMessage(method, arg, options);
}

void Component::DestroyLater() { SceneRuntime::QueueDestroy(this); }
void Component::DestroyNow() { SceneRuntime::DestroyComponentNow(this); }

void Behaviour::set_enabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // The flag is already stored here. A notice goes only to an awakened behaviour on an active
  // object; otherwise just the flag changes.
  if (!gameObject() || !awakened() || !gameObject()->activeInHierarchy()) return;
  if (value) SceneRuntime::EnableBehaviour(this);
  else SceneRuntime::DisableBehaviour(this);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

// Ends the behaviour's tasks so that none resumes with a destroyed owner.
MonoBehaviour::~MonoBehaviour() { TaskScheduler::StopAll(this); }

Coroutine MonoBehaviour::StartCoroutine(Task task) {
  // Only the object's state counts: a disabled behaviour on an active object can still start one.
  if (!gameObject() || !gameObject()->activeInHierarchy()) {
    Debug::LogError("Coroutine couldn't be started because the the game object '" + name() +
                    "' is inactive!");
    return {};
  }
  return TaskScheduler::Start(this, std::move(task));
}

void MonoBehaviour::StopCoroutine(const Coroutine& coroutine) { TaskScheduler::Stop(coroutine); }
void MonoBehaviour::StopAllCoroutines() { TaskScheduler::StopAll(this); }

}  // namespace engine
