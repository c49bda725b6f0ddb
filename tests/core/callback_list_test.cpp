/*
 * Checks the order in which CallbackList calls its entries, above all when a callback changes the
 * list while it is being walked. Named steps write their names into a shared vector, and each may
 * carry a planted action that runs in the middle of the walk. Comparing that vector after one walk
 * and again after a second separates what the change did to the running walk from what it did to
 * the list. The last test covers arguments and a walk started from inside a walk.
 */
#include "core/callback_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/debug_log_on.h"
#include "support/log_capture.h"

namespace {

// One listed callback: a named object whose step records its name and then does what the test
// planted for it (remove, add, throw ...).
struct Step {
  std::string name;
  // Not owned: points to the vector in the Fixture that holds this step.
  std::vector<std::string>* calls = nullptr;
  std::function<void()> then;
  // The name is recorded before the planted action runs, so a step that throws or removes itself
  // still counts as called.
  void Run() {
    calls->push_back(name);
    if (then) then();
  }
  // Bound to this object's address. Two calls on one step give equal callbacks, which lets the
  // tests remove or re-add with a fresh one, but the step must not move while it is listed.
  TorvikHot::Callback<> cb() { return TorvikHot::Callback<>::Bind(this, &Step::Run); }
};

struct Fixture {
  std::vector<std::string> calls;
  std::vector<Step> steps;
  // The 4 does not limit the list: the row that appends a callback ends with five listed.
  CallbackList<> list{4};
  explicit Fixture(std::vector<std::string> names) {
    // Reserving up front keeps the vector from reallocating, so the addresses bound by cb() stay
    // valid. The steps also point to this fixture's own calls vector, so the fixture must stay
    // where it was made.
    steps.reserve(names.size());
    for (auto& n : names) steps.push_back({n, &calls, {}});
  }
  Step& operator[](std::size_t i) { return steps[i]; }
  // Lists just the first count steps; the rest remain available for a planted action to add.
  void AddAll(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) list.Add(steps[i].cb());
  }
  std::vector<std::string> Walk() {
    calls.clear();
    list.Walk();
    return calls;
  }
};

using Names = std::vector<std::string>;

// Adding "a" again to a, b, c leaves three entries in the order b, c, a: the old place is given up
// and no duplicate arises.
TEST(CallbackList, RegisteringAgainMovesToTheEndAndEqualityIsObjectAndMethod) {
  Fixture f({"a", "b", "c"});
  f.AddAll(3);
  f.list.Add(f[0].cb());  // a fresh, equal callback
  EXPECT_EQ(f.list.size(), 3u);
  EXPECT_EQ(f.Walk(), (Names{"b", "c", "a"}));
  f.list.Remove(f[1].cb());
  f.list.Remove(f[1].cb());             // absent: nothing
  f.list.Add(TorvikHot::Callback<>());  // empty callbacks are never listed
  EXPECT_EQ(f.Walk(), (Names{"c", "a"}));
  f.list.Clear();
  EXPECT_TRUE(f.Walk().empty());
}

// Each row plants one change into the step of one callback and says what the walk calls then,
// and what the next walk calls.
TEST(CallbackList, ChangesDuringAWalk) {
  struct Case {
    const char* what;
    std::function<void(Fixture&)> plant;
    // Expected names of the walk in which the action runs, and of the one after it.
    Names first, second;
    const char* logged = nullptr;
  } cases[] = {
      {"self-removal does not make the next one miss its turn",
       [](Fixture& f) { f[1].then = [&f] { f.list.Remove(f[1].cb()); }; },
       {"a", "b", "c", "d"},
       {"a", "c", "d"}},
      {"removing an earlier one keeps the later ones",
       [](Fixture& f) { f[2].then = [&f] { f.list.Remove(f[0].cb()); }; },
       {"a", "b", "c", "d"},
       {"b", "c", "d"}},
      {"removing a later one means it is not called",
       [](Fixture& f) { f[0].then = [&f] { f.list.Remove(f[2].cb()); }; },
       {"a", "b", "d"},
       {"a", "b", "d"}},
      {"an appended one runs in the same walk",
       [](Fixture& f) { f[1].then = [&f] { f.list.Add(f[4].cb()); }; },
       {"a", "b", "c", "d", "e"},
       {"a", "b", "c", "d", "e"}},
      {"re-registering itself mid-walk is not called again",
       [](Fixture& f) { f[1].then = [&f] { f.list.Add(f[1].cb()); }; },
       {"a", "b", "c", "d"},
       {"a", "c", "d", "b"}},
      {"re-registering a called one (remove, then add) is not called again",
       [](Fixture& f) {
         // By now a, b and c have run. Taking "a" out and adding it again puts it last, but its
         // turn in this walk is used up: the walk ends with d, and the next one gives b, c, d, a.
         f[2].then = [&f] {
           f.list.Remove(f[0].cb());
           f.list.Add(f[0].cb());
         };
       },
       {"a", "b", "c", "d"},
       {"b", "c", "d", "a"}},
      {"a not yet called one moved to the end runs once, at the end",
       [](Fixture& f) { f[0].then = [&f] { f.list.Add(f[2].cb()); }; },
       {"a", "b", "d", "c"},
       {"a", "b", "d", "c"}},
      {"clearing mid-walk ends the walk",
       [](Fixture& f) { f[1].then = [&f] { f.list.Clear(); }; },
       {"a", "b"},
       {}},
      {"a throwing callback is logged and the walk goes on",
       [](Fixture& f) { f[1].then = [] { throw std::runtime_error("step failed"); }; },
       {"a", "b", "c", "d"},
       {"a", "b", "c", "d"},
       "step failed"},
  };
  testsupport::DebugLogOn debug;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f({"a", "b", "c", "d", "e"});
    // Lists a to d; "e" stays out and serves the row that appends one.
    f.AddAll(4);
    c.plant(f);
    testsupport::LogCapture log;
    EXPECT_EQ(f.Walk(), c.first);
    // Removes the planted actions so that the second walk shows the resulting order without
    // changing the list again.
    for (auto& s : f.steps) s.then = nullptr;
    EXPECT_EQ(f.Walk(), c.second);
    if (c.logged != nullptr) {
      EXPECT_TRUE(log.contains(c.logged));
    }
  }
}

// Both takers try to walk the list again with 99 from inside their call. If that were allowed, 99
// would show up in seen and the calls would recurse without end; refused, the outer walk still
// reaches both with 0.5.
TEST(CallbackList, ANestedWalkIsRefusedAndArgumentsReachEveryCallback) {
  testsupport::DebugLogOn debug;
  testsupport::LogCapture log;
  CallbackList<float> list;
  std::vector<float> seen;
  struct Taker {
    std::vector<float>* seen;
    CallbackList<float>* list;
    void Take(float dt) {
      seen->push_back(dt);
      list->Walk(99.0f);
    }
  } a{&seen, &list}, b{&seen, &list};
  list.Add(TorvikHot::Callback<float>::Bind(&a, &Taker::Take));
  list.Add(TorvikHot::Callback<float>::Bind(&b, &Taker::Take));
  list.Walk(0.5f);
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 0.5f}));
  EXPECT_TRUE(log.contains("being walked"));
}

}  // namespace
