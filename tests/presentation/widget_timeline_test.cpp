// Widget timeline tracks on a real director, stepped frame by frame: the widget mixer applies
// the last clip's changes, the event clips fire on a start with time moving (or the first
// evaluation), and a track bound to something that is no widget changes nothing.
#include "presentation/widget_timeline.h"

#include <gtest/gtest.h>

#include "platform/media/playable_director.h"
#include "platform/scene/transform.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_widget.h"
#include "support/frame_driver.h"

namespace {

using WidgetTimeline::WidgetChangeableData;

// Every call builds a separate clip, so one data struct can serve several tracks without the clips
// sharing an object.
std::shared_ptr<WidgetTimeline::UIWidget> WidgetClip(WidgetChangeableData data) {
  auto clip = std::make_shared<WidgetTimeline::UIWidget>();
  clip->Template.Data = data;
  return clip;
}

class WidgetTimelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    director = engine::GameObject::Create("Sequence")->AddComponent<engine::PlayableDirector>();
    // Off before the timeline is assigned, so that playback starts with a test's own Play() call,
    // after its tracks and clips are in place.
    director->playOnAwake = false;
    timeline = std::make_shared<engine::TimelineAsset>();
    director->playableAsset = timeline;
    widget = engine::GameObject::Create("Panel")->AddComponent<engine::UIWidget>();
  }
  // The binding is keyed by the track's raw pointer, while the timeline's shared pointer keeps the
  // track alive. `bound` may be null or something other than a widget; the second test relies on
  // both.
  std::shared_ptr<WidgetTimeline::UIWidgetTrack> WidgetTrack(engine::Object* bound) {
    auto track = std::make_shared<WidgetTimeline::UIWidgetTrack>();
    timeline->tracks.push_back(track);
    director->SetGenericBinding(track.get(), bound);
    return track;
  }
  // Constructed before SetUp runs, so its world reset comes before the director and the panel are
  // created. As the first member it is also destroyed last, after the timeline has been released.
  testsupport::FrameDriver frames;
  engine::PlayableDirector* director = nullptr;
  std::shared_ptr<engine::TimelineAsset> timeline;
  engine::UIWidget* widget = nullptr;
};

// Clip A covers 0 to 1 and clip B covers 2 to 3. The playhead is checked at 0, at about 1.5 and at
// about 2.5, and B's values are expected each time, so A's width of 300 must never show.
TEST_F(WidgetTimelineTest, TheLastClipsChangesApplyEveryFrameWhereverThePlayheadIs) {
  WidgetChangeableData a = WidgetChangeableData::ZERO;
  a.ChangeWidth = true;
  a.Width = 300;
  WidgetChangeableData b = WidgetChangeableData::ZERO;
  b.ChangeWidth = true;
  // Width and height land in integers: 99.9 must give 99, which tells truncation from rounding to
  // 100.
  b.Width = 99.9f;
  b.ChangeHeight = true;
  b.Height = -0.5f;
  b.ChangeColor = true;
  // The colour's own alpha of 1 differs from the separate alpha of 0.25, so the check shows which
  // of the two wins.
  b.Color = {1, 0, 0, 1};
  b.ChangeAlpha = true;
  b.Alpha = 0.25f;
  b.ChangeLocalPos = true;
  b.LocalPosition = {4, 5, 6};
  b.ChangeLocalRot = true;
  b.LocalEulerAngles = {0, 0, 90};
  b.ChangeLocalScale = true;
  b.LocalScale = {2, 2, 1};
  auto track = WidgetTrack(widget);
  track->AddClip(0, 1, WidgetClip(a));
  // Added after A, which makes B the last clip; the order of these two calls decides the expected
  // values.
  track->AddClip(2, 1, WidgetClip(b));

  director->Play();  // evaluated at 0, inside clip A
  auto expectB = [&](const char* when) {
    EXPECT_EQ(widget->width, 99) << when;
    EXPECT_EQ(widget->height, 0) << when << ": -0.5 truncates to 0";
    EXPECT_EQ(widget->color, (engine::Color{1, 0, 0, 0.25f})) << when << ": the alpha replaces the colour's";
    EXPECT_EQ(widget->transform()->localPosition(), (engine::Vector3{4, 5, 6})) << when;
    EXPECT_EQ(widget->transform()->localRotation(), engine::Quaternion::Euler(0, 0, 90)) << when;
    EXPECT_EQ(widget->transform()->localScale(), (engine::Vector3{2, 2, 1})) << when;
  };
  expectB("inside A");
  // 7 is neither A's 300 nor B's 99, so the next check passes only if the width was really written
  // again.
  widget->width = 7;  // changed by someone else: the next evaluation applies B again
  frames.StepSeconds(1.5);
  expectB("between the clips");
  frames.StepSeconds(1);
  expectB("inside B");
}

// Four tracks play together. The panel should change in its alpha alone, while the tracks bound to
// a plain object and to null must neither fail nor reach the panel.
TEST_F(WidgetTimelineTest, UnflaggedValuesAndOtherBindingsLeaveTheWidgetAlone) {
  widget->width = 120;
  widget->color = {0, 1, 0, 1};
  WidgetChangeableData d = WidgetChangeableData::ZERO;
  d.Width = 5;  // no flag
  d.ChangeAlpha = true;
  d.Alpha = 0.5f;
  WidgetTrack(widget)->AddClip(0, 1, WidgetClip(d));

  // Its flag is set, so this width of 1 is written wherever the binding is accepted, and a leak to
  // the panel would replace 120.
  WidgetChangeableData loud = WidgetChangeableData::ZERO;
  loud.ChangeWidth = true;
  loud.Width = 1;
  engine::GameObject* notAWidget = engine::GameObject::Create("Plain");
  WidgetTrack(notAWidget)->AddClip(0, 1, WidgetClip(loud));
  WidgetTrack(nullptr)->AddClip(0, 1, WidgetClip(loud));
  auto* label = engine::GameObject::Create("Label")->AddComponent<engine::UILabel>();
  WidgetTrack(label)->AddClip(0, 1, WidgetClip(loud));  // a label is a widget too

  director->Play();
  // Several frames, because the mixer works on every evaluation and a stray write could come after
  // the first one.
  frames.Step(3);
  // An ignored flag would give 5 here and a leak from another track would give 1.
  EXPECT_EQ(widget->width, 120);
  // Only the fourth component moves, from 1 to 0.5; the green set above stays, since ChangeColor
  // is off.
  EXPECT_EQ(widget->color, (engine::Color{0, 1, 0, 0.5f}));
  EXPECT_EQ(label->width, 1);
}

// The clips start at 0, 1 and 2 and last 0.5 each. The first two are entered by playing, the third
// by setting the time on a paused director, which must stay silent.
TEST_F(WidgetTimelineTest, EventClipsFireOnTheFirstEvaluationOrWhenTimeMovesIntoThem) {
  std::vector<std::string> fired;
  auto track = std::make_shared<WidgetTimeline::UIEventTrack>();
  timeline->tracks.push_back(track);
  auto clip = [&](const std::string& name, double start) {
    auto c = std::make_shared<WidgetTimeline::UIEvent>();
    // `name` is captured by copy because the parameter refers to a temporary string that is gone
    // when the handler runs. Two handlers per clip show that they run in the order they were
    // added.
    c->Template.Events.emplace_back([&fired, name] { fired.push_back(name); });
    c->Template.Events.emplace_back([&fired, name] { fired.push_back(name + "2"); });
    track->AddClip(start, 0.5, c);
    return c;
  };
  auto first = clip("first", 0);
  clip("later", 1);
  clip("scrubbed", 2);

  director->Play();
  EXPECT_EQ(fired, (std::vector<std::string>{"first", "first2"})) << "the first evaluation, no time passed";
  // 33 frames of 1/30 second bring the playhead to about 1.1, inside "later" and short of
  // "scrubbed".
  frames.StepSeconds(1.1);
  EXPECT_EQ(fired, (std::vector<std::string>{"first", "first2", "later", "later2"}));
  director->Pause();
  director->set_time(2.2);
  director->Evaluate();  // entered without time moving
  // Still 4; had "scrubbed" fired at 2.2, its two handlers would have made it 6.
  EXPECT_EQ(fired.size(), 4u);
  EXPECT_EQ(first->Template.Events.size(), 2u) << "the authored clip is untouched";
}

// Covers the arithmetic for blending: scaling keeps the flags, adding joins them, and the values
// are scaled and summed whether or not their flag is set.
TEST(WidgetChangeableDataTest, ZeroScaleAndSum) {
  const WidgetChangeableData& z = WidgetChangeableData::ZERO;
  EXPECT_FALSE(z.ChangeWidth || z.ChangeHeight || z.ChangeColor || z.ChangeAlpha || z.ChangeLocalPos ||
               z.ChangeLocalRot || z.ChangeLocalScale);
  EXPECT_EQ(z.Color, engine::Color::black());
  // The scale starts at zero rather than one, so that adding ZERO leaves a sum's scale unchanged.
  EXPECT_EQ(z.LocalScale, engine::Vector3::zero());
  WidgetChangeableData a = z;
  a.ChangeWidth = true;
  a.Width = 10;
  a.Color = {0.5f, 0.5f, 0.5f, 1};
  a.LocalScale = {1, 2, 3};
  WidgetChangeableData b = z;
  b.ChangeAlpha = true;
  b.Alpha = 0.5f;
  const WidgetChangeableData s = a * 0.5f + b;
  EXPECT_TRUE(s.ChangeWidth && s.ChangeAlpha);
  EXPECT_FALSE(s.ChangeColor);
  EXPECT_FLOAT_EQ(s.Width, 5);
  EXPECT_FLOAT_EQ(s.Alpha, 0.5f);
  // ZERO's black has alpha 1, which b brings along: 1 * 0.5 + 1 = 1.5. The sum is not clamped.
  EXPECT_EQ(s.Color, (engine::Color{0.25f, 0.25f, 0.25f, 1.5f}));
  EXPECT_EQ(s.LocalScale, (engine::Vector3{0.5f, 1, 1.5f}));
}

}  // namespace
