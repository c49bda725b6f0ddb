// Guides run on the hand-stepped clock: the queue, click and drag steps through the UI camera,
// the input lock, time-outs, resets and the facade's reports.
#include <gtest/gtest.h>

#include "guide/guide_event_listener.h"
#include "guide/guide_fixture.h"
#include "guide/guide_manager_wrapper.h"
#include "platform/core/time.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/transform.h"
#include "platform/ui/ui_camera.h"

namespace guidetest {
namespace {

using Guide::GuideManager;
using Guide::GuideManagerWrapper;

// Runs whole guides on a clock that moves only when a test steps it. A test places buttons, starts
// a guide from the JSON that ClickStep and List build, sends input through the camera or as direct
// messages, and steps the driver so that polls, unlocking and deferred removals can happen. Active
// records both callbacks as guide id times 100 plus the reported value, so one number tells which
// guide spoke. In steps, 102 is guide 1 leaving step 2; in results, 101 is guide 1 finished and
// 102 is guide 1 timed out.
std::string ClickStep(const std::string& path) {
  return R"({"type":0,"path":")" + path + R"(","tipStr":"tap"})";
}
std::string List(std::initializer_list<std::string> steps) {
  std::string out = "[";
  // The text is longer than 1 only once a step has followed the "[", so commas go between steps
  // and none comes before the first. No steps at all gives "[]".
  for (const auto& s : steps) out += (out.size() > 1 ? "," : "") + s;
  return out + "]";
}

class GuideRun : public GuideWorld {
 protected:
  // Starts a forced guide through the facade, recording what it reports.
  void Active(int tid, const std::string& json, float limit = -1) {
    // A negative limit, the default here, leaves the manager's time-out as it stands;
    // TimeOutLimitsFromTheFacade goes through the cases.
    GuideManagerWrapper::Instance()->ActiveGuide(
        tid, json, Guide::GuideManagerWrapper::StepCallback::FromFunction([this, tid](int i) {
          steps.push_back(tid * 100 + i);
        }),
        Guide::GuideManagerWrapper::ResultCallback::FromFunction(
            [this, tid](int r) { results.push_back(tid * 100 + r); }),
        limit);
  }
  std::vector<int> steps, results;
};

TEST_F(GuideRun, AForcedGuideOfThreeClicksReportsEachStepThenOne) {
  auto* a = Button("A", {-200, 0, 0});
  auto* b = Button("B", {0, 0, 0});
  auto* c = Button("C", {200, 0, 0});
  auto* other = Button("Other", {0, 200, 0});
  Active(1, List({ClickStep("UI Root/A"), ClickStep("UI Root/B"), ClickStep("UI Root/C")}));
  GuideManager* m = GuideManager::Instance();
  EXPECT_TRUE(m->InGuide());
  // Input is locked to the target at once, without a poll.
  EXPECT_TRUE(a->GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_FALSE(other->GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_EQ(Click(other), nullptr);  // a locked collider takes no click
  // The step ends within the click itself: the report is in and the lock has moved from A to B
  // before a frame has passed.
  EXPECT_EQ(Click(a), a);
  EXPECT_EQ(steps, (std::vector<int>{100}));
  EXPECT_TRUE(b->GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_FALSE(a->GetComponent<engine::BoxCollider>()->enabled());
  driver.Step();
  Click(b);
  driver.Step();
  Click(c);
  EXPECT_EQ(steps, (std::vector<int>{100, 101, 102}));
  EXPECT_EQ(results, (std::vector<int>{101}));
  EXPECT_FALSE(m->InGuide());
  EXPECT_TRUE(GuideLogHas("Guide is finished."));
  // Unlocked two frames later.
  EXPECT_FALSE(other->GetComponent<engine::BoxCollider>()->enabled());
  driver.Step();
  EXPECT_FALSE(other->GetComponent<engine::BoxCollider>()->enabled());
  driver.Step();
  EXPECT_TRUE(other->GetComponent<engine::BoxCollider>()->enabled());
  // The end of the guide also takes the facade's hooks off the manager; hooks left behind would
  // report the next guide to these callbacks too.
  EXPECT_EQ(GuideManagerWrapper::Instance()->attachedCount(), 0u);
}

TEST_F(GuideRun, TwoGuidesInARowEachReportToTheirOwnCallbacks) {
  auto* a = Button("A", {-200, 0, 0});
  auto* b = Button("B", {200, 0, 0});
  // Guide 1 starts at once because its target is there, and guide 2 waits in the queue behind it.
  Active(1, List({ClickStep("UI Root/A")}));
  Active(2, List({ClickStep("UI Root/B")}));
  Active(2, List({ClickStep("UI Root/B")}));  // refused: gid 2 is queued already
  EXPECT_TRUE(GuideLogHas("prevent guide : 2"));
  Click(a);
  driver.Step();
  Click(b);
  // The refused third call must leave no second pair of hooks behind, which would show here as 200
  // and 201 appearing twice.
  EXPECT_EQ(steps, (std::vector<int>{100, 200}));
  EXPECT_EQ(results, (std::vector<int>{101, 201}));
  EXPECT_EQ(GuideManagerWrapper::Instance()->attachedCount(), 0u);
}

TEST_F(GuideRun, TheQueueWaitsForTheFirstTargetWithoutALimit) {
  Active(1, List({ClickStep("UI Root/Late")}), 3);
  GuideManager* m = GuideManager::Instance();
  EXPECT_FALSE(m->InGuide());
  // Ten seconds is well past the limit of 3, yet nothing is reported: the limit does not apply to
  // the search that a queued guide makes before it starts.
  driver.StepSeconds(10);
  EXPECT_FALSE(m->InGuide());
  EXPECT_TRUE(results.empty());
  Button("Late", {0, 0, 0});
  // The search is a poll, so a new target is noticed at the next poll and not when it is created;
  // 0.2 s leaves room for one.
  driver.StepSeconds(0.2);
  EXPECT_TRUE(m->InGuide());
  EXPECT_EQ(m->CurrentStep(), 0);
}

TEST_F(GuideRun, ALaterTargetIsTimedByTheLimit) {
  struct Case {
    double lateBy;
    float limit;
    bool found;
  } cases[] = {{1, 3, true}, {5, 3, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.lateBy);
    steps.clear();
    results.clear();
    auto* a = Button("A", {0, 0, 0});
    // The delay doubles as the guide id. With a limit of 3, B arriving after 1 s is found and the
    // guide ends with 101, while B arriving after 5 s is too late and the result is 502.
    Active(static_cast<int>(k.lateBy), List({ClickStep("UI Root/A"), ClickStep("UI Root/B")}), k.limit);
    Click(a);
    EXPECT_TRUE(GuideLogHas("find target begin   UI Root/B"));
    driver.StepSeconds(k.lateBy);
    auto* b = Button("B", {200, 0, 0});
    driver.StepSeconds(0.2);
    const int tid = static_cast<int>(k.lateBy);
    if (k.found) {
      EXPECT_TRUE(b->GetComponent<engine::BoxCollider>()->enabled());
      EXPECT_TRUE(GuideManager::Instance()->InGuide());
      Click(b);
      EXPECT_EQ(results, (std::vector<int>{tid * 100 + 1}));
    } else {
      EXPECT_EQ(results, (std::vector<int>{tid * 100 + 2}));
      EXPECT_FALSE(GuideManager::Instance()->InGuide());
      EXPECT_TRUE(GuideLogHas("OnFindTargetTimeOut"));
    }
    // The cases share one world, so the guide and both buttons have to go before the next round. A
    // leftover B would be found at once and the search would never be timed.
    GuideManager::Instance()->Reset();
    driver.Step();
    engine::Object::DestroyImmediate(a);
    engine::Object::DestroyImmediate(b);
  }
}

TEST_F(GuideRun, LimitZeroTakesATargetThatIsThereAndGivesUpAtTheFirstPollOtherwise) {
  auto* a = Button("A", {0, 0, 0});
  auto* b = Button("B", {200, 0, 0});
  Active(1, List({ClickStep("UI Root/A"), ClickStep("UI Root/B"), ClickStep("UI Root/C")}), 0);
  Click(a);  // B is there: taken
  EXPECT_EQ(GuideManager::Instance()->CurrentStep(), 1);
  Click(b);
  // The click on B has opened the search for C. Even a limit of 0 does not end the guide inside
  // that click; giving up is left to the poll.
  EXPECT_TRUE(results.empty());
  Button("C", {-200, 0, 0});  // there by the first poll, which gives up all the same
  driver.StepSeconds(0.2);
  EXPECT_EQ(results, (std::vector<int>{102}));
  EXPECT_EQ(GuideManager::Instance()->TimeOutLimit, 0);
}

TEST_F(GuideRun, NoTimeOutWhileGameTimeStandsStill) {
  auto* a = Button("A", {0, 0, 0});
  Active(1, List({ClickStep("UI Root/A"), ClickStep("UI Root/B")}), 1);
  Click(a);
  // With the time scale at 0 the poll stands still, so the limit is not checked. The five seconds
  // still count: 0.2 s after the clock resumes, far less than the limit of 1, the guide times out.
  engine::Time::setTimeScale(0);
  driver.StepSeconds(5);
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(GuideManager::Instance()->InGuide());
  engine::Time::setTimeScale(1);
  driver.StepSeconds(0.2);
  EXPECT_EQ(results, (std::vector<int>{102}));
}

TEST_F(GuideRun, AGuideWithoutAKeyStepStartsAtOnceAndTheNextFollows) {
  auto* b = Button("B", {0, 0, 0});
  Active(1, R"([{"type":2,"story":"hello"}])");
  GuideManager* m = GuideManager::Instance();
  EXPECT_TRUE(m->InGuide());
  // Guide 2 can only queue here, as the story of guide 1 is still open.
  Active(2, List({ClickStep("UI Root/B")}));
  driver.Step(2);
  GuideManagerWrapper::Instance()->NextStep(nullptr);  // the story is left
  EXPECT_EQ(results, (std::vector<int>{101}));
  // InGuide now speaks of guide 2, which took over within the same NextStep call that finished
  // guide 1.
  EXPECT_TRUE(m->InGuide());
  Click(b);
  EXPECT_EQ(results, (std::vector<int>{101, 201}));
}

TEST_F(GuideRun, ResetStopsTheSearchUnlocksAndLetsTheGidBackIn) {
  auto* other = Button("Other", {0, 200, 0});
  auto* a = Button("A", {0, 0, 0});
  Active(7, List({ClickStep("UI Root/A"), ClickStep("UI Root/Missing")}));
  Click(a);
  driver.Step(4);  // the second search locked everything
  EXPECT_FALSE(other->GetComponent<engine::BoxCollider>()->enabled());
  // The lock has already disabled this collider; it is disabled by hand once more to show that the
  // unlock enables what was locked whatever was set in between.
  other->GetComponent<engine::BoxCollider>()->set_enabled(false);
  GuideManagerWrapper::Instance()->Reset();
  EXPECT_TRUE(other->GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_FALSE(GuideManager::Instance()->InGuide());
  EXPECT_TRUE(results.empty());  // a reset calls no hook
  driver.Step();
  EXPECT_EQ(engine::GameObject::Find("GuideBehaviour"), nullptr);  // the root went with it
  // NextStep after the reset finds no cursor and resets again, quietly.
  GuideManager::Instance()->NextStep(nullptr);
  EXPECT_FALSE(GuideManager::Instance()->InGuide());
  // Id 7 is accepted again after the reset, whereas an id still in the queue is refused.
  Active(7, List({ClickStep("UI Root/A")}));
  EXPECT_TRUE(GuideManager::Instance()->InGuide());
}

TEST_F(GuideRun, ATimeOutCallbacksGuideIsDiscardedByTheReset) {
  auto* a = Button("A", {0, 0, 0});
  auto* c = Button("C", {200, 0, 0});
  Active(1, List({ClickStep("UI Root/A"), ClickStep("UI Root/Missing")}), 1);
  // The callback runs while the time-out is being handled, so guide 2 enters the queue just before
  // the reset empties it. A guide meant to follow a time-out cannot be started from here.
  GuideManager::Instance()->FindTargetTimeOutCallback +=
      TorvikHot::Callback<>::FromFunction([this] { Active(2, List({ClickStep("UI Root/C")})); });
  Click(a);
  driver.StepSeconds(2);
  EXPECT_EQ(results, (std::vector<int>{102}));
  EXPECT_TRUE(GuideManager::Instance()->prepareGuides.empty());
  EXPECT_FALSE(GuideManager::Instance()->InGuide());
  // C was guide 2's target; a click on it that reports nothing shows that the guide is gone and
  // not merely waiting.
  Click(c);
  EXPECT_EQ(results, (std::vector<int>{102}));
}

TEST_F(GuideRun, NextStepAfterTheEndFinishesAgain) {
  auto* a = Button("A", {0, 0, 0});
  int finishes = 0;
  GuideManager::Instance()->PrepareGuideJson(1, List({ClickStep("UI Root/A")}), Guide::GuideSum::Type::force);
  GuideManager::Instance()->OnGuideFinish += TorvikHot::Callback<>::FromFunction([&] { ++finishes; });
  GuideManager::Instance()->ActiveGuide();
  Click(a);
  EXPECT_EQ(finishes, 1);
  // After a normal end the manager still goes through its finish when NextStep is called, so
  // OnGuideFinish runs a second time. After a Reset the same call is quiet.
  GuideManager::Instance()->NextStep(nullptr);
  EXPECT_EQ(finishes, 2);
}

TEST_F(GuideRun, AFreeGuideEndsOnAClickBesideItsTargetWithoutReporting) {
  auto* a = Button("A", {0, 0, 0});
  auto* other = Button("Other", {0, 200, 0});
  int called = 0;
  auto done = TorvikHot::Callback<>::FromFunction([&] { ++called; });
  // Two steps on the same button keep the guide running after the first click, so that the click
  // beside the target has something to cancel.
  GuideManagerWrapper::Instance()->StartNoForceGuide(List({ClickStep("UI Root/A"), ClickStep("UI Root/A")}),
                                                     done);
  EXPECT_TRUE(GuideManager::Instance()->InGuide());
  EXPECT_TRUE(other->GetComponent<engine::BoxCollider>()->enabled());  // free guides lock nothing
  Click(a);
  EXPECT_TRUE(GuideManager::Instance()->InGuide());
  driver.Step();
  Click(other);
  EXPECT_FALSE(GuideManager::Instance()->InGuide());
  // A cancelled free guide is not a finished one, so its callback stays silent.
  EXPECT_EQ(called, 0);
  // An empty free guide calls back within the call.
  GuideManagerWrapper::Instance()->StartNoForceGuide("[]", done);
  EXPECT_EQ(called, 1);
}

TEST_F(GuideRun, TwoClicksInOneFrameAdvanceOnce) {
  auto* a = Button("A", {0, 0, 0});
  Button("B", {200, 0, 0});
  Active(1, List({ClickStep("UI Root/A"), ClickStep("UI Root/B"), ClickStep("UI Root/A")}));
  // The messages go straight to the object, past the camera and the collider lock, so the second
  // still reaches A after the guide has moved on to B. If it counted, the current step would be 2.
  a->SendMessage("OnClick");
  a->SendMessage("OnClick");
  EXPECT_EQ(steps, (std::vector<int>{100}));
  EXPECT_EQ(GuideManager::Instance()->CurrentStep(), 1);
}

TEST_F(GuideRun, ConsecutiveStepsOnOneTargetEachGetAListener) {
  auto* a = Button("A", {0, 0, 0});
  Active(1, List({ClickStep("UI Root/A"), ClickStep("UI Root/A")}));
  // The second step starts while the first step's listener is still on A, so it needs a listener
  // of its own; sharing the old one would leave it with none after the frame.
  Click(a);
  driver.Step();  // the first step's listener is gone now
  Click(a);
  EXPECT_EQ(results, (std::vector<int>{101}));
}

TEST_F(GuideRun, AResetDuringAClickStepTakesItsListener) {
  auto* a = Button("A", {0, 0, 0});
  Active(1, List({ClickStep("UI Root/A")}));
  EXPECT_NE(a->GetComponent<Guide::GuideEventListener>(), nullptr);
  // A reset removes the listener at once, with no frame in between, unlike the listener of a
  // completed step, which lasts until its frame ends.
  GuideManager::Instance()->Reset();
  EXPECT_EQ(a->GetComponent<Guide::GuideEventListener>(), nullptr);
}

TEST_F(GuideRun, ATargetUnderADisabledCameraKeepsTheSearchPolling) {
  auto* a = Button("A", {0, 0, 0});
  engine::UICamera* camera = engine::UICamera::FindCameraForLayer(kUiLayer);
  // The button exists but cannot be clicked while the camera of its layer is off, so the search
  // does not accept it and the guide stays out of InGuide.
  camera->set_enabled(false);
  Active(1, List({ClickStep("UI Root/A")}));
  driver.StepSeconds(1);
  EXPECT_FALSE(GuideManager::Instance()->InGuide());
  camera->set_enabled(true);
  driver.StepSeconds(0.2);
  EXPECT_TRUE(GuideManager::Instance()->InGuide());
  EXPECT_EQ(Click(a), a);
  EXPECT_EQ(results, (std::vector<int>{101}));
}

TEST_F(GuideRun, DragStepsCompleteOnTheirDropOrAClickOnTheTarget) {
  auto* item = Button("Item", {-200, 0, 0});
  auto* slot = Button("Slot", {200, 0, 0});
  auto* stray = Button("Stray", {0, 200, 0});
  const std::string drag = R"({"type":1,"from":"UI Root/Item","to":"UI Root/Slot","tipStr":""})";
  // The same drag comes twice so that the first can end by a drop and the second by a plain click
  // on the slot.
  Active(1, List({drag, drag}));
  driver.Step(2);
  EXPECT_TRUE(item->GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_TRUE(slot->GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_FALSE(stray->GetComponent<engine::BoxCollider>()->enabled());
  // The drop names Stray as the dragged object instead of Item, so the listener logs it but the
  // step does not end.
  slot->SendMessage("OnDrop", engine::Value(engine::Ref<engine::Object>(stray)));
  EXPECT_TRUE(steps.empty());
  EXPECT_TRUE(GuideLogHas("guidelistener OnDrop"));
  Drop(item, slot);
  EXPECT_EQ(steps, (std::vector<int>{100}));
  driver.Step(3);  // the listener of the first step is gone at the end of its frame
  Click(slot);
  EXPECT_EQ(steps, (std::vector<int>{100, 101}));
  EXPECT_EQ(results, (std::vector<int>{101}));
}

TEST_F(GuideRun, DestroyAllMidGuideLogsOnceAndTheGuideRunsOnWithoutTheOldCallbacks) {
  auto* a = Button("A", {0, 0, 0});
  auto* b = Button("B", {200, 0, 0});
  GuideManagerWrapper::DestroyAll();  // no instance: nothing
  EXPECT_EQ(capture.count("clean GuideManagerWrapper"), 0u);
  Active(1, List({ClickStep("UI Root/A"), ClickStep("UI Root/B")}));
  Click(a);
  // Destroying the facade takes its hooks away but leaves the manager alone. The guide plays on to
  // its end, while steps keeps the 100 from before and no result arrives.
  GuideManagerWrapper::DestroyAll();
  EXPECT_EQ(capture.count("clean GuideManagerWrapper"), 1u);
  EXPECT_FALSE(GuideManagerWrapper::HasInstance());
  EXPECT_TRUE(GuideManager::Instance()->InGuide());
  driver.Step();
  Click(b);
  EXPECT_EQ(steps, (std::vector<int>{100}));
  EXPECT_TRUE(results.empty());
  EXPECT_FALSE(GuideManager::Instance()->InGuide());
}

TEST_F(GuideRun, MissingCallbacksAttachNothingAndAMalformedListDetachesItsHook) {
  auto wrapper = GuideManagerWrapper::Instance();
  // An empty step callback is refused with an exception, and no hook may be left from the result
  // callback that was given.
  EXPECT_THROW(wrapper->ActiveGuide(1, "[]", {},
                                    Guide::GuideManagerWrapper::ResultCallback::FromFunction([](int) {}), -1),
               std::invalid_argument);
  EXPECT_EQ(wrapper->attachedCount(), 0u);
  // Here the callbacks are fine and the parse throws, since the entry has no path. The next guide
  // would report to guide 2's callbacks if its hooks stayed on.
  EXPECT_THROW(Active(2, R"([{"type":0}])"), engine::JsonTypeError);
  EXPECT_EQ(wrapper->attachedCount(), 0u);
  EXPECT_TRUE(GuideManager::Instance()->onNextStep.empty());
  Active(3, "[]");  // no steps: refused, nothing stays attached
  EXPECT_EQ(wrapper->attachedCount(), 0u);
}

TEST_F(GuideRun, TimeOutLimitsFromTheFacade) {
  GuideManager* m = GuideManager::Instance();
  struct Case {
    float given;
    // The cases build on one another: the first -1 finds 3, and the second -1 keeps the 10 set
    // just before it. Negative zero is not below zero, so it counts as a limit of 0 and not as
    // "keep".
    float expected;
  } cases[] = {{-1, 3}, {10, 10}, {-1, 10}, {0, 0}, {-0.0f, 0}};
  int tid = 1;
  for (const Case& k : cases) {
    // The empty list is refused as a guide, but the limit given with it still takes effect.
    Active(tid++, "[]", k.given);
    EXPECT_EQ(m->TimeOutLimit, k.expected) << k.given;
  }
  m->Reset();
  // A reset puts the limit at 0, not back to the 3 it began with.
  EXPECT_EQ(m->TimeOutLimit, 0);
}

}  // namespace
}  // namespace guidetest
