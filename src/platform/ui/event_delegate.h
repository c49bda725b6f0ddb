#pragma once
// Event delegates: a bound call, either a method of a component by name (authored in templates as
// [{"local": component}, "MethodName"]) or a native function. Buttons, tweens and listeners keep
// lists of them and run them in order.
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/value.h"

namespace engine {

class EventDelegate {
 public:
  using Callback = std::function<void()>;

  EventDelegate() = default;
  EventDelegate(Component* target, std::string methodName);
  explicit EventDelegate(Callback callback) : callback_(std::move(callback)) {}

  Component* target() const { return target_.get(); }
  const std::string& methodName() const { return methodName_; }
  // The native function it calls (empty for a method delegate).
  const Callback& callback() const { return callback_; }
  // Bound to a live target with a method name, or to a native function.
  bool isValid() const;
  // Calls the method (a registered 0-argument method, else the behaviour's message fallback) or
  // the function. False when nothing could be called (logged for a method that does not exist).
  bool Execute() const;

  // Runs every valid delegate of the list in order; the list may change while it runs.
  static void Execute(const std::vector<EventDelegate>& list);
  // Replaces the list's content with one delegate.
  static void Set(std::vector<EventDelegate>& list, EventDelegate del);
  static void Add(std::vector<EventDelegate>& list, EventDelegate del);

  operator Value() const;  // the authored form, for the type registry

 private:
  Ref<Component> target_;
  std::string methodName_;
  Callback callback_;
};

// Reads [target, "Method"]; the type registry uses it for EventDelegate fields.
bool FromValue(const Value& v, EventDelegate& out);

}  // namespace engine
