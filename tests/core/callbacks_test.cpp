// The callback family, script functions as callbacks, and frame callbacks.
#include "core/callbacks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/callbacks_lua.h"
#include "core/frame_callbacks.h"
#include "support/frame_driver.h"
#include "support/lua_fixture.h"

namespace {

using TorvikHot::Callback;
using TorvikHot::Callback2;

// Plain functions cannot capture the fixture, so First, Second and Listener reach the running
// test's vector through this pointer. It is set in SetUp() and is null between tests.
std::vector<std::string>* journal = nullptr;
void First(std::string s) { journal->push_back("first:" + s); }
void Second(std::string s) { journal->push_back("second:" + s); }

struct Listener {
  std::string name;
  void Heard(std::string s) { journal->push_back(name + ":" + s); }
};

class CallbackTest : public ::testing::Test {
 protected:
  void SetUp() override { journal = &seen; }
  void TearDown() override { journal = nullptr; }
  std::vector<std::string> seen;
};

// The chain is First, a, Second, First. Removing First takes the one at the end, removing b's
// method finds nothing because the object differs, and removing a's leaves First, Second.
TEST_F(CallbackTest, HandlersRunInOrderAndRemovalTakesTheLastOccurrence) {
  Callback<std::string> empty;
  EXPECT_FALSE(empty);
  empty("nobody");  // nothing happens

  Listener a{"a"}, b{"b"};
  Callback<std::string> c = &First;
  c += Callback<std::string>::Bind(&a, &Listener::Heard);
  c += &Second;
  c += &First;
  // Taken before the removals; it must still count four handlers after the original has shrunk to
  // two.
  Callback<std::string> snapshot = c;
  c("x");
  EXPECT_EQ(seen, (std::vector<std::string>{"first:x", "a:x", "second:x", "first:x"}));

  seen.clear();
  c -= &First;                                             // the last one
  c -= Callback<std::string>::Bind(&b, &Listener::Heard);  // another object: not in the chain
  c -= Callback<std::string>::Bind(&a, &Listener::Heard);
  c("y");
  EXPECT_EQ(seen, (std::vector<std::string>{"first:y", "second:y"}));
  EXPECT_EQ(snapshot.size(), 4u);  // copies are snapshots

  c -= &First;
  c -= &Second;
  EXPECT_TRUE(c.empty());
}

// A call works on the chain as it was when the call began, whatever a handler does to the callback
// object meanwhile.
TEST_F(CallbackTest, AHandlerChangingOrDestroyingItsCallbackLeavesTheRunningCallAsItStarted) {
  Listener a{"a"};
  Callback<std::string> grows;
  grows += Callback<std::string>::FromFunction([&](std::string s) {
    seen.push_back("grow:" + s);
    // The first call runs "grow" alone and leaves grow, a. The second runs those two and appends
    // "a" once more, which again does not join the call in progress.
    grows += Callback<std::string>::Bind(&a, &Listener::Heard);  // runs from the next call on
  });
  grows("1");
  EXPECT_EQ(seen, (std::vector<std::string>{"grow:1"}));
  grows("2");
  EXPECT_EQ(seen, (std::vector<std::string>{"grow:1", "grow:2", "a:2"}));

  seen.clear();
  auto owner = std::make_unique<Callback<std::string>>();
  *owner += Callback<std::string>::FromFunction([&](std::string s) {
    seen.push_back("drop:" + s);
    // Destroys the callback object while its first handler runs. The call has to hold the chain
    // itself, or both this lambda and the handler after it would be gone.
    owner.reset();  // the callback being invoked goes away
  });
  *owner += Callback<std::string>::Bind(&a, &Listener::Heard);
  (*owner)("x");
  EXPECT_EQ(seen, (std::vector<std::string>{"drop:x", "a:x"}));
  EXPECT_FALSE(owner);

  // Copies share one chain until either side changes.
  Callback<std::string> one = &First;
  Callback<std::string> two = one;
  // Changing one copy must give it a chain of its own: "two" ends with both functions while "one"
  // becomes empty.
  two += &Second;
  one -= &First;
  EXPECT_TRUE(one.empty());
  EXPECT_EQ(two.size(), 2u);
  EXPECT_TRUE(two == (Callback<std::string>(&First) + Callback<std::string>(&Second)));
}

// Handlers made from lambdas are not compared by their code. The three look alike, yet removing a
// freshly made one finds no match and both listed ones run, giving 2. Removing "one", a copy of a
// listed handler, does match, so the next call adds just 1.
TEST_F(CallbackTest, LambdasAreHandlersOfTheirOwnAndEnumeratorsReturnTheLastTask) {
  int calls = 0;
  auto one = Callback2<int, float>::FromFunction([&](int, float) { ++calls; });
  auto same = Callback2<int, float>::FromFunction([&](int, float) { ++calls; });
  Callback2<int, float> chain = one + same;
  chain -= Callback2<int, float>::FromFunction([&](int, float) { ++calls; });  // never added
  chain(1, 2.f);
  EXPECT_EQ(calls, 2);
  chain -= one;
  chain(1, 2.f);
  EXPECT_EQ(calls, 3);

  int made = 0;
  auto routine = TorvikHot::EnumeratorDelegate::FromFunction([&]() -> engine::Task {
    ++made;
    co_return;
  });
  engine::Task task = routine();
  EXPECT_TRUE(task.valid());
  // An empty callback has no task to return, so the result is an invalid Task and not an error.
  EXPECT_FALSE(TorvikHot::EnumeratorDelegate().Invoke().valid());
}

class ScriptCallbackTest : public testsupport::LuaManagerFixture {};

TEST_F(ScriptCallbackTest, AScriptFunctionIsOneHandlerCalledOnTheMainThread) {
  LuaManager& m = Ready({{"lua2/cb.txt", R"(
    heard = {}
    function OnText(s, n) heard[#heard + 1] = tostring(s) .. '/' .. tostring(n) end
    return {})"}});
  m.Fetch("cb");
  auto fn = m.GetFunction("OnText");
  // Script callbacks compare by the Lua function and not by the handle, so one made from this
  // handle can remove an entry added through the other.
  auto again = m.GetFunction("OnText");  // another handle on the same function
  Callback<std::string, std::int64_t> c = TorvikHot::ScriptCallback<std::string, std::int64_t>(fn);
  c += TorvikHot::ScriptCallback<std::string, std::int64_t>(again);
  EXPECT_EQ(c.size(), 2u);
  c -= TorvikHot::ScriptCallback<std::string, std::int64_t>(again);
  EXPECT_EQ(c.size(), 1u);
  c("a", 5);

  // From a worker: handed to the main thread, run at the next drain.
  std::thread worker([&] { c("b", 6); });
  // Joining first means the worker's call has fully returned before the count is read. A count
  // still at 1 then shows that the call was queued, and the Lua state is not used from two threads
  // at once.
  worker.join();
  auto count = [&] {
    auto r = m.GetMainState()->DoString("return #heard", "n");
    // Gives -1 when the script fails or returns nothing, a value no real count can match.
    return r && !r->empty() ? *r->front().As<double>() : -1.0;
  };
  EXPECT_EQ(count(), 1.0);
  engine::MainThread::Drain();
  EXPECT_EQ(count(), 2.0);
  auto r = m.GetMainState()->DoString("return table.concat(heard, ',')", "j");
  EXPECT_EQ(*r->front().As<std::string>(), "a/5,b/6");
}

// Covers the kinds of result a script function may give: a coroutine, a plain function used as the
// body, a coroutine that fails later, and a value that is no task at all.
TEST_F(ScriptCallbackTest, AScriptFunctionStandsForAFrameTask) {
  testsupport::FrameDriver driver;
  LuaManager& m = Ready({{"lua2/co.txt", R"(
    function Routine()
      return coroutine.create(function()
        steps = 1
        coroutine.yield()
        steps = 2
        coroutine.yield(0.5)
        steps = 3
      end)
    end
    function Body() return function() body = 1; coroutine.yield(); body = 2 end end
    function Broken() return coroutine.create(function() coroutine.yield(); error('co-boom') end) end
    function NotATask() return 42 end
    return {})"}});
  m.Fetch("co");
  auto global = [&](const char* name) { return m.GetMainState()->GetGlobal(name); };
  using engine::lua::LuaValue;

  auto running =
      engine::TaskScheduler::Start(nullptr, TorvikHot::ScriptEnumerator(m.GetFunction("Routine"))());
  EXPECT_EQ(global("steps"), LuaValue(1));  // the first step runs inside the start
  driver.Step();
  EXPECT_EQ(global("steps"), LuaValue(2));
  // The script's yield(0.5) is a wait in time: 0.25 is not enough to go on, and the next two steps
  // of 0.25 carry it past 0.5.
  driver.Step(1, 0.25);
  EXPECT_EQ(global("steps"), LuaValue(2));
  driver.Step(2, 0.25);
  EXPECT_EQ(global("steps"), LuaValue(3));
  EXPECT_TRUE(running.isDone());

  engine::TaskScheduler::Start(nullptr, TorvikHot::ScriptEnumerator(m.GetFunction("Body"))());
  EXPECT_EQ(global("body"), LuaValue(1));
  driver.Step();
  EXPECT_EQ(global("body"), LuaValue(2));

  // The error comes after a yield, so it is raised during the frame step and not inside the start.
  // The task ends, and the message is logged with the Lua traceback.
  auto broken = engine::TaskScheduler::Start(nullptr, TorvikHot::ScriptEnumerator(m.GetFunction("Broken"))());
  driver.Step();
  EXPECT_TRUE(broken.isDone());
  EXPECT_TRUE(capture.contains("co-boom"));
  EXPECT_TRUE(capture.contains("stack traceback"));

  // The script returns 42, which cannot be run as a task; the caller gets an invalid Task to
  // check.
  EXPECT_FALSE(TorvikHot::ScriptEnumerator(m.GetFunction("NotATask"))().valid());
}

// ---- FrameCallbacks ----

class FrameCallbacksTest : public CallbackTest {
 protected:
  // Each call makes a handler of its own, even for the same name, so a test that adds again or
  // removes must keep the returned callback. The name is captured by copy because the callback
  // outlives the argument.
  FrameCallbacks::CallBack Note(const std::string& name) {
    return FrameCallbacks::CallBack::FromFunction([this, name] { seen.push_back(name); });
  }
};

// The entries are made in the order 8, 2, 5, and that order decides the firing, not the frame
// number. At frame 10 all three are due; in the next loop frame 7 reaches 2 and 5 but not 8.
TEST_F(FrameCallbacksTest, EntriesFireOncePerLoopInRegistrationOrder) {
  FrameCallbacks f;
  auto eight = Note("8"), two = Note("2"), twice = Note("twice");
  f.AddCallback(8, eight);
  f.AddCallback(2, two);
  f.AddCallback(8, twice);
  f.AddCallback(8, twice);  // again under one frame: still once, moved to the end
  f.AddCallback(5, twice);  // under another frame: once more per loop
  f.TryCall(1);
  EXPECT_TRUE(seen.empty());
  f.TryCall(10);
  EXPECT_EQ(seen, (std::vector<std::string>{"8", "twice", "2", "twice"}));
  seen.clear();
  f.TryCall(11);
  f.TryCall(3);
  EXPECT_TRUE(seen.empty());  // no loop started: nothing fires twice
  // Clears the marks that kept the entries from firing again at frames 11 and 3.
  f.NewLoop();
  f.TryCall(7);  // frame 5 was skipped by the player: still fires
  EXPECT_EQ(seen, (std::vector<std::string>{"2", "twice"}));
}

// Removing the last callback leaves the entry for frame 4 in place. Passing it while empty must
// not mark it as called, or "late" would have to wait for the next loop. The later add reuses the
// entry, so frame 4 is listed once.
TEST_F(FrameCallbacksTest, EmptyEntriesStayUnmarkedUntilACallbackArrives) {
  FrameCallbacks f;
  auto only = Note("only");
  f.AddCallback(4, only);
  f.RemoveCallback(only);
  f.TryCall(6);
  ASSERT_NE(f.Find(4), nullptr);
  EXPECT_FALSE(f.Find(4)->Called);
  f.AddCallback(4, Note("late"));
  f.TryCall(4);
  EXPECT_EQ(seen, (std::vector<std::string>{"late"}));
  EXPECT_EQ(f.minFrames(), (std::vector<int>{4}));
}

// In the first loop the frame-3 entry is marked before its handler runs, so the nested call does
// not start it again, while the new frame-1 entry fires once. "later" was added to a chain already
// running and waits for the next loop.
TEST_F(FrameCallbacksTest, CallbacksAddedDuringTheWalkAreVisitedInIt) {
  FrameCallbacks f;
  auto added = Note("added");
  auto later = Note("later");
  f.AddCallback(3, FrameCallbacks::CallBack::FromFunction([&] {
                  seen.push_back("first");
                  f.AddCallback(1, added);  // a new entry at or below the current frame
                  f.AddCallback(3, later);  // joins the running entry: fires at its next firing
                  f.TryCall(3);             // nested: the running entry is already marked
                }));
  f.TryCall(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "added"}));
  seen.clear();
  f.NewLoop();
  // The handler adds both callbacks a second time here; adding again under the same frame just
  // moves them, so each still fires once.
  f.TryCall(3);
  // The nested walk fires the frame-1 entry before the running chain reaches "later".
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "added", "later"}));
}

}  // namespace
