/*
 * Runs coroutines cooperatively from two points in each frame. Start registers a Routine and
 * resumes it at once; an awaited wait object records in the current routine what it is waiting
 * for, and control returns to Resume. RunFrameStep and RunEndOfFrameStep later resume the routines
 * whose wait is over and then remove finished ones from the list. Nested tasks share their root's
 * Routine, whose leaf moves down on a nested await and back up when that task ends. The list and
 * the current pointer have no locks, so all of this belongs on one thread.
 */
#include "platform/tasks/task.h"

#include <algorithm>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace engine {
namespace detail {

enum class WaitKind { None, NextFrame, Seconds, EndOfFrame, Poll };

// One started task with its chain of nested ones. root owns the outermost frame, while leaf is
// only a handle to the frame that the next Resume continues.
struct Routine {
  Task root;
  std::coroutine_handle<> leaf;  // innermost running task
  MonoBehaviour* host = nullptr;
  WaitKind wait = WaitKind::None;
  long waitFrame = 0;
  double until = 0;
  std::function<bool()> ready;
  bool running = false;
  bool finished = false;
  bool stopped = false;

  // Frees the coroutine frames (root first; nested tasks live in their parents' frames).
  void Release() {
    // Set before any frame is destroyed: destructors of the task's locals may call Stop or
    // StopAll, which skip a finished routine.
    finished = true;
    host = nullptr;
    ready = nullptr;
    leaf = {};
    // Destroyed on leaving this scope, when the routine no longer refers to any frame.
    Task dead = std::move(root);
  }
};

namespace {

std::vector<std::shared_ptr<Routine>>& routines() {
  static auto* list = new std::vector<std::shared_ptr<Routine>>();  // lives to process exit
  return *list;
}
// Set only while a step runs. Resume saves and restores it because a running task may start
// another, whose first step runs inside the outer one.
Routine* current = nullptr;

void Resume(const std::shared_ptr<Routine>& r) {
  if (r->finished || r->stopped || !r->leaf) return;
  Routine* saved = current;
  current = r.get();
  r->running = true;
  // The old wait is cleared before resuming, since the step records its next one in the same
  // fields.
  r->wait = WaitKind::None;
  r->ready = nullptr;
  r->leaf.resume();
  r->running = false;
  current = saved;
  // A task stopped during its own step is freed here, once it has suspended; its frames could not
  // be destroyed while executing.
  if (r->finished || r->stopped) r->Release();
}

void Compact() {
  auto& list = routines();
  list.erase(std::remove_if(list.begin(), list.end(), [](const auto& r) { return r->finished; }), list.end());
}

Routine* Checked(Routine* r, const char* what) {
  if (!r) Debug::LogError(std::string("Frame-task wait outside a running task: ") + what);
  return r;
}

}  // namespace

Routine* CurrentRoutine() { return current; }

void WaitNextFrame(Routine* r) {
  if (!Checked(r, "next frame")) return;
  r->wait = WaitKind::NextFrame;
  r->waitFrame = Time::frameCount();
}

// At time 10, a wait of 2 seconds sets until to 12. A wait of 0 still takes until the next frame,
// because waitFrame is checked as well.
void WaitSeconds(Routine* r, double seconds) {
  if (!Checked(r, "seconds")) return;
  r->wait = WaitKind::Seconds;
  r->waitFrame = Time::frameCount();
  r->until = Time::time() + seconds;
}

void WaitEndOfFrame(Routine* r) {
  if (!Checked(r, "end of frame")) return;
  r->wait = WaitKind::EndOfFrame;
  r->waitFrame = Time::frameCount();
}

void WaitPoll(Routine* r, std::function<bool()> ready) {
  if (!Checked(r, "condition")) return;
  r->wait = WaitKind::Poll;
  r->waitFrame = Time::frameCount();
  r->ready = std::move(ready);
}

}  // namespace detail

using detail::Routine;
using detail::WaitKind;

// A nested task hands control straight to its parent, where await_resume rethrows any error. If
// the routine was stopped during this step, the parent must not run on, so control goes back to
// Resume. An outermost task has nobody to rethrow to, so its error is logged and it is marked
// finished; Resume then frees it.
std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  Routine* r = p.routine;
  if (p.continuation) {
    if (r && r->stopped) return std::noop_coroutine();
    if (r) r->leaf = p.continuation;
    return p.continuation;
  }
  if (p.error) {
    try {
      std::rethrow_exception(p.error);
    } catch (const std::exception& e) {
      Debug::LogException(e.what());
    } catch (...) {
      Debug::LogException("frame task ended with an unknown exception");
    }
  }
  if (r) r->finished = true;
  return std::noop_coroutine();
}

Task& Task::operator=(Task&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Task::~Task() {
  if (h_) h_.destroy();
}

// Returning the handle starts the nested task immediately. It becomes the leaf, so that a wait
// inside it resumes there and not in the parent.
std::coroutine_handle<> Task::await_suspend(std::coroutine_handle<> awaiting) noexcept {
  Routine* r = detail::CurrentRoutine();
  h_.promise().continuation = awaiting;
  h_.promise().routine = r;
  if (r) r->leaf = h_;
  return h_;
}

void Task::await_resume() {
  if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
}

// An empty Coroutine counts as done, so awaiting it does not suspend.
bool Coroutine::isDone() const { return !routine_ || routine_->finished; }

void Coroutine::await_suspend(std::coroutine_handle<>) const {
  auto r = routine_;
  detail::WaitPoll(detail::CurrentRoutine(), [r] { return !r || r->finished; });
}

// onEnd runs after the catch block, so one call serves both outcomes; an exception thrown by onEnd
// itself does escape to the awaiting task.
Task Guarded(Task inner, std::function<void(std::exception_ptr)> onEnd) {
  std::exception_ptr error;
  try {
    co_await std::move(inner);
  } catch (...) {
    error = std::current_exception();
  }
  if (onEnd) onEnd(error);
}

Coroutine TaskScheduler::Start(MonoBehaviour* host, Task task) {
  if (!task.valid() || task.done()) {
    Debug::LogError("StartCoroutine: no task to run");
    return {};
  }
  auto r = std::make_shared<Routine>();
  r->host = host;
  r->root = std::move(task);
  r->root.h_.promise().routine = r.get();
  r->leaf = r->root.h_;
  // Registered before the first step, so that StopAll called from within that step finds the
  // routine.
  detail::routines().push_back(r);
  detail::Resume(r);
  return Coroutine(r);
}

void TaskScheduler::Stop(const Coroutine& c) {
  auto& r = c.routine_;
  if (!r || r->finished) return;
  r->stopped = true;
  r->host = nullptr;
  // A running routine is only marked; Resume releases it when the step suspends.
  if (!r->running) r->Release();
}

void TaskScheduler::StopAll(MonoBehaviour* host) {
  // Null marks engine-owned tasks, which must not be stopped as a group.
  if (!host) return;
  // Collect first: releasing a frame runs destructors of its locals, which may start or stop tasks.
  std::vector<std::shared_ptr<Routine>> mine;
  for (auto& r : detail::routines())
    if (r->host == host && !r->finished) mine.push_back(r);
  for (auto& r : mine) Stop(Coroutine(r));
}

void TaskScheduler::RunFrameStep() {
  auto& list = detail::routines();
  long frame = Time::frameCount();
  // Tasks started during this step are appended beyond n and left for a later frame. The size is
  // checked again each time because a task may call Reset and empty the list.
  std::size_t n = list.size();
  for (std::size_t i = 0; i < n && i < list.size(); ++i) {
    std::shared_ptr<Routine> r = list[i];
    // A wait recorded in frame 7 is passed over while the frame is 7 and first looked at in frame
    // 8.
    if (r->finished || r->running || r->waitFrame >= frame) continue;
    bool go = false;
    switch (r->wait) {
      case WaitKind::NextFrame: go = true; break;
      case WaitKind::Seconds: go = Time::time() >= r->until - 1e-9; break;  // sums of frame times drift
      case WaitKind::Poll: {
        // Stopping clears r->ready, which would destroy the function while it runs; the copy keeps
        // it alive.
        auto ready = r->ready;  // the predicate may stop this routine
        go = ready && ready() && !r->finished;
        break;
      }
      case WaitKind::None:
      case WaitKind::EndOfFrame: break;
    }
    if (go) detail::Resume(r);
  }
  detail::Compact();
}

void TaskScheduler::RunEndOfFrameStep() {
  auto& list = detail::routines();
  long frame = Time::frameCount();
  std::size_t n = list.size();
  // Collected before any is resumed, so a task that waits for the end of frame again in its step
  // is not run twice in this frame.
  std::vector<std::shared_ptr<Routine>> due;
  for (std::size_t i = 0; i < n; ++i)
    if (list[i]->wait == WaitKind::EndOfFrame && list[i]->waitFrame <= frame && !list[i]->finished)
      due.push_back(list[i]);
  for (auto& r : due)
    if (r->wait == WaitKind::EndOfFrame && r->waitFrame <= frame) detail::Resume(r);
  detail::Compact();
}

std::size_t TaskScheduler::RunningCount() {
  std::size_t n = 0;
  for (auto& r : detail::routines()) n += r->finished ? 0 : 1;
  return n;
}

void TaskScheduler::Reset() {
  // The list is taken out first, because destructors run by Release may start tasks and so change
  // the shared list.
  auto list = std::move(detail::routines());
  detail::routines().clear();
  for (auto& r : list)
    if (!r->running) r->Release();
}

}  // namespace engine
