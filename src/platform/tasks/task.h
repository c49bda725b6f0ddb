#pragma once
// Frame tasks: C++20 coroutines advanced by the frame loop.
//
//   engine::Task Download(MyBehaviour* self) {
//     co_await engine::WaitForSeconds(2);          // scaled time; never runs out at time scale 0
//     co_await engine::NextFrame{};
//     co_await engine::WaitUntil([&] { return ready; });
//     co_await someAsyncOperation;                  // AsyncOperation& or shared_ptr<AsyncOperation>
//     co_await Other();                             // nested: runs now, resumes here when it ends
//     co_await engine::WaitForEndOfFrame{};
//   }
//   Coroutine c = behaviour->StartCoroutine(Download(behaviour));   // first step runs in the call
//
// Rules: a task belongs to the MonoBehaviour that started it and stops (its frame is destroyed,
// locals and all) when that object is destroyed or deactivated, or by StopCoroutine /
// StopAllCoroutines; disabling only the component does not stop it. Waits other than nested tasks
// resume no earlier than the next frame's task step (end-of-frame waits: this frame's end); a
// predicate or custom wait that is already satisfied when awaited does not suspend. An exception
// escaping a nested task is rethrown at the co_await; escaping the outermost task it is logged and
// the task ends.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

#include "platform/core/async_operation.h"

namespace engine {

class MonoBehaviour;
namespace detail {
struct Routine;
Routine* CurrentRoutine();
void WaitNextFrame(Routine* r);
void WaitSeconds(Routine* r, double seconds);
void WaitEndOfFrame(Routine* r);
void WaitPoll(Routine* r, std::function<bool()> ready);
}  // namespace detail

class [[nodiscard]] Task {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;  // the task awaiting this one, if nested
    std::exception_ptr error;
    detail::Routine* routine = nullptr;

    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  Task(Task&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Task& operator=(Task&& o) noexcept;
  ~Task();

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }

  // Nested await.
  bool await_ready() const noexcept { return done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept;
  void await_resume();

 private:
  friend struct detail::Routine;
  friend class TaskScheduler;
  explicit Task(Handle h) : h_(h) {}
  Handle h_;
};

// What StartCoroutine returns: identifies the running task for StopCoroutine, tells whether it has
// ended, and can be awaited by another task (resumes on the frame after it ends).
class Coroutine {
 public:
  Coroutine() = default;
  bool valid() const { return routine_ != nullptr; }
  bool isDone() const;
  bool await_ready() const { return isDone(); }
  void await_suspend(std::coroutine_handle<>) const;
  void await_resume() const {}

 private:
  friend class TaskScheduler;
  explicit Coroutine(std::shared_ptr<detail::Routine> r) : routine_(std::move(r)) {}
  std::shared_ptr<detail::Routine> routine_;
};

// Resume at the next frame's task step.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) const { detail::WaitNextFrame(detail::CurrentRoutine()); }
  void await_resume() const noexcept {}
};

// The physics-step wait. This loop has no separate fixed step, so it resumes with the next frame's
// tasks, as NextFrame does.
struct WaitForFixedUpdate : NextFrame {};

// Resume once this many seconds of scaled time have passed.
struct WaitForSeconds {
  explicit WaitForSeconds(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) const {
    detail::WaitSeconds(detail::CurrentRoutine(), seconds);
  }
  void await_resume() const noexcept {}
};

// Resume after this frame's after-frame and render steps.
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) const { detail::WaitEndOfFrame(detail::CurrentRoutine()); }
  void await_resume() const noexcept {}
};

// Custom wait polled once per frame: the task resumes on the first frame keepWaiting() is false.
class CustomYieldInstruction {
 public:
  virtual ~CustomYieldInstruction() = default;
  virtual bool keepWaiting() = 0;

  bool await_ready() { return !keepWaiting(); }
  void await_suspend(std::coroutine_handle<>) {
    detail::WaitPoll(detail::CurrentRoutine(), [this] { return !keepWaiting(); });
  }
  void await_resume() const noexcept {}
};

class WaitUntil : public CustomYieldInstruction {
 public:
  explicit WaitUntil(std::function<bool()> predicate) : predicate_(std::move(predicate)) {}
  bool keepWaiting() override { return !predicate_(); }

 private:
  std::function<bool()> predicate_;
};

class WaitWhile : public CustomYieldInstruction {
 public:
  explicit WaitWhile(std::function<bool()> predicate) : predicate_(std::move(predicate)) {}
  bool keepWaiting() override { return predicate_(); }

 private:
  std::function<bool()> predicate_;
};

// co_await of an asynchronous operation: resumes on the first frame it reports done.
struct AsyncOperationAwaiter {
  std::shared_ptr<AsyncOperation> keepAlive;
  AsyncOperation* op;
  bool await_ready() const { return op->isDone(); }
  void await_suspend(std::coroutine_handle<>) const {
    AsyncOperation* o = op;
    detail::WaitPoll(detail::CurrentRoutine(), [o] { return o->isDone(); });
  }
  void await_resume() const noexcept {}
};
inline AsyncOperationAwaiter operator co_await(AsyncOperation& op) { return {nullptr, &op}; }
inline AsyncOperationAwaiter operator co_await(std::shared_ptr<AsyncOperation> op) {
  AsyncOperation* raw = op.get();
  return {std::move(op), raw};
}

// Runs `inner` as a nested task and reports how it ended: `onEnd(nullptr)` when it finished,
// `onEnd(error)` when a step threw (the error does not escape). Not called when stopped.
Task Guarded(Task inner, std::function<void(std::exception_ptr)> onEnd);

// The frame-task runner used by MonoBehaviour and the frame loop.
class TaskScheduler {
 public:
  // Takes the task and runs its first step now; an invalid task gives an invalid Coroutine. A null
  // host makes an engine-owned task that only StopCoroutine or Reset ends.
  static Coroutine Start(MonoBehaviour* host, Task task);
  static void Stop(const Coroutine& c);
  static void StopAll(MonoBehaviour* host);
  // Frame loop steps.
  static void RunFrameStep();
  static void RunEndOfFrameStep();
  static std::size_t RunningCount();
  // Stops everything (tests, world reset).
  static void Reset();
};

}  // namespace engine
