/*
 * Exercises coroutine tasks that run on a component and are resumed by the frame driver.
 * StartCoroutine runs a task up to its first wait, and each later Step resumes those whose wait
 * has ended. The small Task functions write to lists and counters that the tests compare after
 * every step, so both the order and the exact frame are checked. Alive guards inside the tasks
 * count live coroutine frames, which shows when stopping, failing or destroying the host really
 * frees them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/time.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/tasks/task.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"

namespace {

using engine::GameObject;
using engine::Task;

// Shared by Host and Steps so that component callbacks and task steps land in one ordered list. It
// is global, hence the clear in SetUp.
std::vector<std::string> trace;

class Host : public engine::MonoBehaviour {
 protected:
  void Update() override { trace.push_back("Update"); }
  void LateUpdate() override { trace.push_back("LateUpdate"); }
};

// Counts frames released; a task local that outlives its frame is a leak, one freed twice a crash.
struct Alive {
  explicit Alive(int& count) : n(count) { ++n; }
  ~Alive() { --n; }
  // Refers to the test's own counter, which must outlive every task that holds a guard.
  int& n;
};

class FrameTasks : public ::testing::Test {
 protected:
  void SetUp() override {
    trace.clear();
    go = GameObject::Create("Host");
    host = go->AddComponent<Host>();
  }
  testsupport::FrameDriver driver;
  GameObject* go = nullptr;
  Host* host = nullptr;
};

Task Steps() {
  trace.push_back("step1");
  co_await engine::NextFrame{};
  trace.push_back("step2");
  co_await engine::WaitForEndOfFrame{};
  trace.push_back("endOfFrame");
}

TEST_F(FrameTasks, FirstStepRunsInsideStartAndWaitsResumeInTheirPhase) {
  // A first frame is run and its entries discarded, so the trace below holds only what one
  // ordinary frame produces.
  driver.Step();
  trace.clear();
  auto c = host->StartCoroutine(Steps());
  EXPECT_EQ(trace, (std::vector<std::string>{"step1"}));
  trace.clear();
  driver.Step();
  // NextFrame resumes between Update and LateUpdate, and WaitForEndOfFrame resumes later in that
  // same frame.
  EXPECT_EQ(trace, (std::vector<std::string>{"Update", "step2", "LateUpdate", "endOfFrame"}));
  EXPECT_TRUE(c.isDone());
  EXPECT_EQ(engine::TaskScheduler::RunningCount(), 0u);
}

// The coroutine frame stores the reference itself, so the caller's flag has to live as long as the
// task.
Task Timed(double seconds, bool& done) {
  co_await engine::WaitForSeconds(seconds);
  done = true;
}

TEST_F(FrameTasks, WaitForSecondsUsesScaledTimeAndNeverEndsAtScaleZero) {
  bool done = false;
  host->StartCoroutine(Timed(1.0, done));
  // Nine steps of 0.1 give 0.9 seconds, short of the 1.0 awaited; the tenth step completes it.
  driver.Step(9, 0.1);
  EXPECT_FALSE(done);
  driver.Step(1, 0.1);
  EXPECT_TRUE(done);

  bool frozen = false;
  host->StartCoroutine(Timed(0.5, frozen));
  engine::Time::setTimeScale(0);
  driver.StepSeconds(30, 0.1);
  EXPECT_FALSE(frozen);
  // At scale 2 a step of 0.1 counts as 0.2. Two steps give 0.4, below the 0.5 awaited, and the
  // third gives 0.6. The steps at scale 0 added nothing.
  engine::Time::setTimeScale(2);
  driver.Step(2, 0.1);
  EXPECT_FALSE(frozen);
  driver.Step(1, 0.1);
  EXPECT_TRUE(frozen);
}

class Countdown : public engine::CustomYieldInstruction {
 public:
  Countdown(int n, int& polls) : left(n), polls(polls) {}
  // Decrements before comparing, so a count of 3 answers true, true, false: three polls in all,
  // the last of which ends the wait.
  bool keepWaiting() override {
    ++polls;
    return --left > 0;
  }
  int left;
  int& polls;
};

Task Conditions(bool& flag, int& polls, std::vector<std::string>& seen) {
  co_await engine::WaitUntil([&] { return flag; });
  seen.push_back("until");
  co_await engine::WaitWhile([&] { return flag; });
  seen.push_back("while");
  co_await Countdown(3, polls);
  seen.push_back("custom");
}

TEST_F(FrameTasks, PredicateAndCustomWaitsArePolledOncePerFrame) {
  bool flag = false;
  int polls = 0;
  std::vector<std::string> seen;
  host->StartCoroutine(Conditions(flag, polls, seen));
  driver.Step(3);
  EXPECT_TRUE(seen.empty());
  // Ends the first wait only. The task goes straight on to WaitWhile, which finds the flag still
  // true and suspends again.
  flag = true;
  driver.Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"until"}));
  flag = false;
  driver.Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"until", "while"}));
  // keepWaiting: once when awaited, then once per frame: 3 polls, done on the second frame after.
  EXPECT_EQ(polls, 1);
  driver.Step();
  EXPECT_EQ(polls, 2);
  EXPECT_EQ(seen.size(), 2u);
  driver.Step();
  EXPECT_EQ(polls, 3);
  EXPECT_EQ(seen.size(), 3u);
  // Further frames must not poll a wait that has already ended.
  driver.Step(3);
  EXPECT_EQ(polls, 3);
}

// Takes the pointer by value, so the task itself keeps the operation alive while it waits.
Task AwaitOperation(std::shared_ptr<engine::AsyncOperation> op, long& resumedAt) {
  co_await op;
  resumedAt = engine::Time::frameCount();
}

TEST_F(FrameTasks, AsyncOperationResumesOnTheFrameAfterItCompletes) {
  auto op = std::make_shared<engine::AsyncOperation>();
  long resumedAt = -1;
  host->StartCoroutine(AwaitOperation(op, resumedAt));
  driver.Step(2);
  EXPECT_EQ(resumedAt, -1);
  // Completing only marks the operation as done; the task is resumed by the step that follows.
  op->Complete();
  driver.Step();
  EXPECT_EQ(resumedAt, driver.frame());
  // An operation already done does not suspend.
  long at = -1;
  host->StartCoroutine(AwaitOperation(op, at));
  // No step ran in between, so the task must have passed the await inside StartCoroutine.
  EXPECT_EQ(at, driver.frame());
}

Task Child(std::vector<std::string>& seen, int& alive, bool fail) {
  Alive guard(alive);
  seen.push_back("child1");
  co_await engine::NextFrame{};
  seen.push_back("child2");
  // Thrown after a wait, so the exception appears while the driver is resuming the task and not
  // inside StartCoroutine.
  if (fail) throw std::runtime_error("child failed");
}

// Records "parent2" whether or not the child failed, because the catch absorbs the exception and
// the task carries on.
Task Parent(std::vector<std::string>& seen, int& alive, bool fail) {
  Alive guard(alive);
  seen.push_back("parent1");
  try {
    co_await Child(seen, alive, fail);
  } catch (const std::exception& e) {
    seen.push_back(std::string("caught:") + e.what());
  }
  seen.push_back("parent2");
  co_await engine::NextFrame{};
  seen.push_back("parent3");
}

TEST_F(FrameTasks, NestedTaskRunsAtOnceAndItsParentResumesWhenItEnds) {
  std::vector<std::string> seen;
  int alive = 0;
  auto c = host->StartCoroutine(Parent(seen, alive, false));
  EXPECT_EQ(seen, (std::vector<std::string>{"parent1", "child1"}));
  EXPECT_EQ(alive, 2);
  // One step finishes the child and also carries the parent on to its next wait. The child's frame
  // is freed on the way, so the count drops from 2 to 1.
  driver.Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"parent1", "child1", "child2", "parent2"}));
  EXPECT_EQ(alive, 1);
  driver.Step();
  EXPECT_EQ(seen.back(), "parent3");
  EXPECT_EQ(alive, 0);
  EXPECT_TRUE(c.isDone());
}

// Never suspends; the co_return is what makes it a coroutine.
Task Immediate(int& count) {
  ++count;
  co_return;
}

Task ManyImmediate(int& count, int n) {
  for (int i = 0; i < n; ++i) co_await Immediate(count);
  co_await engine::NextFrame{};
  for (int i = 0; i < n; ++i) co_await Immediate(count);
}

TEST_F(FrameTasks, NestedTasksThatNeverWaitContinueAtOnce) {
  int count = 0;
  // All 10000 children must finish inside this one call. Spending a frame on each would leave the
  // count far short, and nesting a native call for each could exhaust the stack.
  auto c = host->StartCoroutine(ManyImmediate(count, 10000));
  EXPECT_EQ(count, 10000);
  driver.Step();
  EXPECT_EQ(count, 20000);
  EXPECT_TRUE(c.isDone());
}

TEST_F(FrameTasks, ExceptionOfANestedTaskReachesItsParent) {
  std::vector<std::string> seen;
  int alive = 0;
  host->StartCoroutine(Parent(seen, alive, true));
  driver.Step();
  EXPECT_EQ(seen,
            (std::vector<std::string>{"parent1", "child1", "child2", "caught:child failed", "parent2"}));
  testsupport::LogCapture log;
  auto failing = [](int& a) -> Task {
    Alive g(a);
    co_await engine::NextFrame{};
    throw std::runtime_error("outer failed");
  };
  int a2 = 0;
  // Nobody awaits this task, so its exception goes no further than the scheduler: it is logged,
  // the task counts as done, and its guard is released.
  auto c = host->StartCoroutine(failing(a2));
  driver.Step();
  EXPECT_TRUE(log.contains("outer failed"));
  EXPECT_TRUE(c.isDone());
  EXPECT_EQ(a2, 0);
}

TEST_F(FrameTasks, GuardedTaskReportsHowItsStepsEnded) {
  std::vector<std::string> seen;
  int alive = 0;
  std::vector<std::string> reports;
  auto report = [&](std::exception_ptr e) {
    // A null pointer means the task ended normally. Otherwise the exception has to be rethrown,
    // since an exception_ptr gives no direct access to its message.
    if (!e) return reports.push_back("ok");
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      reports.push_back(x.what());
    }
  };
  // Both children end in the same step, and the reports follow the order in which they were
  // started.
  host->StartCoroutine(engine::Guarded(Child(seen, alive, true), report));
  host->StartCoroutine(engine::Guarded(Child(seen, alive, false), report));
  EXPECT_TRUE(reports.empty());
  driver.Step();
  EXPECT_EQ(reports, (std::vector<std::string>{"child failed", "ok"}));
  EXPECT_EQ(alive, 0);
}

Task Forever(int& alive, int& ticks) {
  Alive guard(alive);
  for (;;) {
    ++ticks;
    co_await engine::NextFrame{};
  }
}

TEST_F(FrameTasks, DisablingTheComponentKeepsTasksDeactivatingOrDestroyingStopsThem) {
  int alive = 0, ticks = 0;
  host->StartCoroutine(Forever(alive, ticks));
  host->set_enabled(false);
  driver.Step(3);
  // One tick inside StartCoroutine plus one for each of the three steps, all unaffected by the
  // disabled component.
  EXPECT_EQ(ticks, 4);
  go->SetActive(false);
  // Deactivating frees the frame at once, without waiting for a step, whereas Destroy below is
  // deferred to the end of the frame.
  EXPECT_EQ(alive, 0);
  go->SetActive(true);
  driver.Step(2);
  EXPECT_EQ(ticks, 4);  // reactivation does not restart it

  host->StartCoroutine(Forever(alive, ticks));
  EXPECT_EQ(alive, 1);
  engine::Object::Destroy(go);
  EXPECT_EQ(alive, 1);  // until the end of the frame
  driver.Step();
  EXPECT_EQ(alive, 0);
}

TEST_F(FrameTasks, StopOneStopAllAndRefusalOnInactiveObject) {
  int alive = 0, t1 = 0, t2 = 0;
  auto c1 = host->StartCoroutine(Forever(alive, t1));
  host->StartCoroutine(Forever(alive, t2));
  // Frees the frame of this task alone; the second one keeps running until StopAllCoroutines.
  host->StopCoroutine(c1);
  EXPECT_EQ(alive, 1);
  EXPECT_TRUE(c1.isDone());
  host->StopAllCoroutines();
  EXPECT_EQ(alive, 0);
  go->SetActive(false);
  testsupport::LogCapture log;
  auto refused = host->StartCoroutine(Forever(alive, t1));
  // A refused start gives back an invalid handle, unlike a stopped task, whose handle remains and
  // reports done.
  EXPECT_FALSE(refused.valid());
  EXPECT_EQ(alive, 0);
  EXPECT_TRUE(log.contains("is inactive"));
}

Task DestroysItsHost(GameObject* self, int& alive, std::vector<std::string>& seen) {
  Alive guard(alive);
  co_await engine::NextFrame{};
  seen.push_back("before");
  // Destroys the component that runs this very task. The frame cannot be freed while its own code
  // is executing, so it has to wait until the next suspension.
  engine::Object::DestroyImmediate(self);
  seen.push_back("after");  // runs on to the next wait, then the task is gone
  co_await engine::NextFrame{};
  seen.push_back("never");
}

Task NestedWait(int& alive) {
  Alive guard(alive);
  co_await engine::WaitForSeconds(100);
}

Task OuterWait(int& alive) {
  Alive guard(alive);
  co_await NestedWait(alive);
}

TEST_F(FrameTasks, TasksNeverOutliveTheirHost) {
  int alive = 0;
  std::vector<std::string> seen;
  host->StartCoroutine(DestroysItsHost(go, alive, seen));
  // More steps than the task needs, so "never" would have shown up if it had survived its host.
  driver.Step(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"before", "after"}));
  EXPECT_EQ(alive, 0);

  GameObject* other = GameObject::Create("Other");
  auto* h = other->AddComponent<Host>();
  h->StartCoroutine(OuterWait(alive));
  // Two frames are alive, the outer task and the nested one it awaits. Destroying the host has to
  // free both, though only the outer one was started on it.
  EXPECT_EQ(alive, 2);
  engine::Object::DestroyImmediate(other);  // mid-wait, inside a nested task
  EXPECT_EQ(alive, 0);
  // Steps on after the destruction to show that the scheduler no longer touches the freed frames.
  driver.Step(2);
}

Task WaitsForAnother(engine::Coroutine other, bool& done) {
  co_await other;
  done = true;
}

TEST_F(FrameTasks, AwaitingAStartedCoroutine) {
  bool timedDone = false, waiterDone = false;
  auto timed = host->StartCoroutine(Timed(0.2, timedDone));
  GameObject* second = GameObject::Create("Second");
  // The waiting task lives on another object, so the wait has to work across hosts.
  second->AddComponent<Host>()->StartCoroutine(WaitsForAnother(timed, waiterDone));
  // Six steps of 0.05 make 0.3 seconds. The timed task needs 0.2, which leaves spare frames for
  // the waiter to notice that it has ended.
  driver.Step(6, 0.05);
  EXPECT_TRUE(timedDone);
  EXPECT_TRUE(waiterDone);
}

}  // namespace
