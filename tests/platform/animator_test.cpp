#include "platform/media/animator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/scene/type_registry.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"

namespace {

using engine::AnimationClip;
using engine::Animator;
using engine::AnimatorController;
using engine::GameObject;
using engine::Value;

// Records every animation event it hears as "<method>:<argument>" with the frame it came in.
class EventRecorder : public engine::MonoBehaviour {
 public:
  std::vector<std::string> heard;
  GameObject* destroyOnHit = nullptr;
  void Hit(int value) {
    Note("Hit:" + std::to_string(value));
    if (destroyOnHit) GameObject::DestroyImmediate(std::exchange(destroyOnHit, nullptr));
  }
  void Say(std::string text) { Note("Say:" + text); }
  void Beat() { Note("Beat"); }

 private:
  void Note(const std::string& what) {
    heard.push_back(what + "@" + std::to_string(engine::Time::frameCount()));
  }
};

ENGINE_REGISTER_TYPE(EventRecorder, "Tests.EventRecorder", engine::MonoBehaviour,
                     .Method("Hit", &EventRecorder::Hit)
                         .Method("Say", &EventRecorder::Say)
                         .Method("Beat", &EventRecorder::Beat))

class AnimatorTest : public ::testing::Test {
 protected:
  static constexpr double kDt = 0.25;  // exact in binary, so frame times are exact

  void SetUp() override {
    object = GameObject::Create("hero");
    recorder = object->AddComponent<EventRecorder>();
    animator = object->AddComponent<Animator>();
    walk = std::make_shared<AnimationClip>("walk", 1.0f, true);
    walk->events = {{0.0f, "Beat", {}}, {0.5f, "Hit", Value(7)}};
    die = std::make_shared<AnimationClip>("die", 0.75f, false);
    die->events = {{0.75f, "Say", Value("gone")}};
    controller = std::make_shared<AnimatorController>();
    controller->AddState("Walk", walk);
    controller->AddState("Die", die, 0.5f);
    animator->controller = controller;
  }

  testsupport::FrameDriver driver;
  GameObject* object = nullptr;
  EventRecorder* recorder = nullptr;
  Animator* animator = nullptr;
  std::shared_ptr<AnimationClip> walk, die;
  std::shared_ptr<AnimatorController> controller;
};

TEST_F(AnimatorTest, FirstStateStartsAndEventsFireInTheFrameTheirTimeIsReached) {
  driver.Step(1, kDt);  // frame 1: clock 0 -> 0.25, the start event fires
  EXPECT_EQ(animator->currentStateName(), "Walk");
  driver.Step(1, kDt);  // frame 2: 0.25 -> 0.5, reaches the hit
  driver.Step(3, kDt);  // frames 3-5: 0.5 -> 0.75 -> wraps at 1.0 (start again) -> 0.25
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"Beat@1", "Hit:7@2", "Beat@4"}));
  EXPECT_FLOAT_EQ(animator->time(), 0.25f);
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.25f);
}

TEST_F(AnimatorTest, SpeedsScaleTheClockAndALongStepFiresEveryPass) {
  animator->Play("Walk");
  animator->speed = 2;
  driver.Step(1, kDt);  // 0 -> 0.5: start and hit in one frame
  animator->Update(
      2.25f);  // by hand: 0.5 -> 5.0 on a 1 s loop: passes 1, 2, 3, 4 and stops at 0.0 of the 6th
  std::vector<std::string> names;
  for (const std::string& h : recorder->heard) names.push_back(h.substr(0, h.find('@')));
  EXPECT_EQ(names, (std::vector<std::string>{"Beat", "Hit:7", "Beat", "Hit:7", "Beat", "Hit:7", "Beat",
                                             "Hit:7", "Beat", "Hit:7", "Beat"}));
  EXPECT_FLOAT_EQ(animator->time(), 0.0f);

  recorder->heard.clear();
  animator->speed = 0;
  driver.Step(4, kDt);
  EXPECT_TRUE(recorder->heard.empty());
}

TEST_F(AnimatorTest, AClipThatDoesNotLoopHoldsAndFiresItsEndOnce) {
  driver.Step(1, kDt);
  animator->Play("Die");  // state speed 0.5: 0.125 s of clip per frame
  recorder->heard.clear();
  driver.Step(5, kDt);  // 0.625
  EXPECT_TRUE(recorder->heard.empty());
  driver.Step(1, kDt);  // 0.75: the end event
  driver.Step(5, kDt);  // held
  EXPECT_EQ(recorder->heard, std::vector<std::string>{"Say:gone@7"});
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 1.0f);

  // Played again from the middle: nothing before that point fires.
  animator->Play("Die", 2.0f / 3.0f);
  driver.Step(2, kDt);
  EXPECT_EQ(recorder->heard.size(), 2u);
}

TEST_F(AnimatorTest, UnknownStatesDisabledAnimatorsAndMissingReceivers) {
  driver.Step(1, kDt);
  testsupport::LogCapture log;
  animator->Play("Fly");
  EXPECT_TRUE(log.contains("State could not be found: Fly"));
  EXPECT_EQ(animator->currentStateName(), "Walk");
  EXPECT_FALSE(animator->HasState("Fly"));
  EXPECT_TRUE(animator->HasState("Die"));

  animator->set_enabled(false);
  const float at = animator->time();
  driver.Step(3, kDt);
  EXPECT_FLOAT_EQ(animator->time(), at);
  animator->set_enabled(true);

  walk->events.push_back({0.5f, "NobodyListens", {}});
  driver.Step(1, kDt);  // 0.25 -> 0.5
  EXPECT_TRUE(log.contains("NobodyListens"));
  EXPECT_EQ(recorder->heard.back(), "Hit:7@5");
}

TEST_F(AnimatorTest, AnEventThatDestroysTheObjectStopsTheRest) {
  walk->events = {{0.25f, "Hit", Value(1)}, {0.25f, "Beat", {}}};
  recorder->destroyOnHit = object;
  driver.Step(2, kDt);  // the hit destroys the animator's own object; the beat never comes
  SUCCEED();            // under ASan a use of the freed animator would abort here
}

}  // namespace
