#pragma once
// The base of game-logic components: the full lifecycle plus frame tasks.
//
// Order for one behaviour: Awake, OnEnable (inside AddComponent / activation), Start (before its
// first Update, at the start of the next frame step), then every frame Update and LateUpdate while
// enabled and active in the hierarchy; OnDisable when disabled or deactivated; OnDisable and
// OnDestroy when destroyed. Start runs only once the behaviour is enabled. Pause, focus and quit
// notices reach every behaviour that is enabled and active in the hierarchy.
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/tasks/task.h"

namespace engine {

enum class FrameStep { Update, LateUpdate };

// A runner that does one frame step for many behaviours of one kind in a single go (script
// hosts: one entry into the script engine for a whole run of them). The runtime queues
// consecutive behaviours of the update order that share a runner and runs the queue before the
// next behaviour of another kind steps, so every behaviour is still called in the list's order.
class FrameBatch {
 public:
  // Steps what was queued, in order, and empties the queue.
  virtual void Run(FrameStep step) = 0;

 protected:
  ~FrameBatch() = default;
};

class MonoBehaviour : public Behaviour {
 public:
  ~MonoBehaviour() override;

  // Runs the task's first step inside the call. Refused (logged, invalid result) when the object is
  // inactive in the hierarchy.
  Coroutine StartCoroutine(Task task);
  void StopCoroutine(const Coroutine& coroutine);
  void StopAllCoroutines();

  bool started() const { return started_; }

  // Fallback receiver of SendMessage for methods the type registry does not list (script hosts
  // forward them to their script). Returns whether the message was taken.
  virtual bool ReceiveMessage(const std::string& method, const Value& arg) {
    (void)method;
    (void)arg;
    return false;
  }

 protected:
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationFocus(bool focused) { (void)focused; }
  virtual void OnApplicationQuit() {}
  // Queues this behaviour's Update or LateUpdate on a runner and returns the runner; null: the
  // runtime calls it itself. `due` tells whether the step is due now (enabled and active in the
  // hierarchy); an earlier behaviour of the same run may still change that, and the runner must
  // see the change (queued but not due yet is how a re-enabled one is still called).
  virtual FrameBatch* QueueFrameStep(FrameStep step, bool due) {
    (void)step;
    (void)due;
    return nullptr;
  }

 private:
  friend class SceneRuntime;
  bool started_ = false;
  std::size_t slot_ = static_cast<std::size_t>(-1);  // index in the runtime's behaviour list
};

}  // namespace engine
