/*
 * Runs bound calls and converts them to and from their authored form. A native callback takes
 * precedence; otherwise the method name is resolved at each call, first among the target's
 * registered methods, then through its message handler. The converted form carries just the target
 * and method name, so a native callback does not survive it.
 */
#include "platform/ui/event_delegate.h"

#include "platform/core/log.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/scene/type_registry.h"

namespace engine {

EventDelegate::EventDelegate(Component* target, std::string methodName)
    : target_(target), methodName_(std::move(methodName)) {}

bool EventDelegate::isValid() const {
  if (callback_) return true;
  return target_.get() != nullptr && !methodName_.empty();
}

bool EventDelegate::Execute() const {
  if (callback_) {
    callback_();
    return true;
  }
  Component* target = target_.get();
  if (!target || methodName_.empty()) return false;
  if (const TypeInfo* type = TypeRegistry::Of(*target)) {
    if (const MethodInfo* m = type->FindMethod(methodName_)) {
      m->invoke(*target, Value());
      return true;
    }
  }
  // Reached when the type is not registered or lacks the method. A target that is not a
  // MonoBehaviour goes straight to the warning.
  if (auto* behaviour = dynamic_cast<MonoBehaviour*>(target);
      behaviour && behaviour->ReceiveMessage(methodName_, Value()))
    return true;
  Debug::LogWarning("Event delegate: " + target->typeName() + " has no method " + methodName_,
                    target->name());
  return false;
}

void EventDelegate::Execute(const std::vector<EventDelegate>& list) {
  // A copy: a delegate may replace the list it belongs to (a tween's finish action often does).
  std::vector<EventDelegate> snapshot = list;
  // Validity is tested right before each call, because an earlier delegate may have destroyed a
  // later one's target.
  for (const EventDelegate& d : snapshot)
    if (d.isValid()) d.Execute();
}

void EventDelegate::Set(std::vector<EventDelegate>& list, EventDelegate del) {
  list.clear();
  list.push_back(std::move(del));
}

void EventDelegate::Add(std::vector<EventDelegate>& list, EventDelegate del) {
  list.push_back(std::move(del));
}

EventDelegate::operator Value() const {
  return Value(ValueArray{Value(Ref<Object>(target_.get())), Value(methodName_)});
}

// Needs exactly two elements, and leaves `out` untouched when it returns false. An object that is
// not a Component still returns true but is bound as a null target, which gives a delegate that
// isValid rejects.
bool FromValue(const Value& v, EventDelegate& out) {
  const ValueArray& a = v.array();
  if (v.kind() != ValueKind::Array || a.size() != 2 || a[1].kind() != ValueKind::String) return false;
  if (!a[0].isNone() && a[0].kind() != ValueKind::Object) return false;
  out = EventDelegate(dynamic_cast<Component*>(a[0].object()), a[1].string());
  return true;
}

}  // namespace engine
