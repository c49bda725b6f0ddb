#pragma once
// The host component of the guide's frame tasks (on the guide root and on each click arrow).
// Its one operation runs a task guarded: a step of the task that throws stops it and hands the
// error to the completion callback; a task that ends hands it none. Tasks the guarded task
// starts on their own are not guarded by it.
#include <exception>
#include <functional>

#include "platform/scene/mono_behaviour.h"

namespace Guide {

class GuideBehaviour : public engine::MonoBehaviour {
 public:
  using Done = std::function<void(std::exception_ptr)>;
  engine::Coroutine StartGuarded(engine::Task task, Done done);

 protected:
  void OnDestroy() override;
};

}  // namespace Guide
