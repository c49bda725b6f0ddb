/*
 * Checks frame-by-frame sprite animation: pass counts, ping-pong, frame callbacks, delays between
 * passes and the choice of update list. Most tests call OnUpdate themselves with a fixed time
 * instead of stepping the driver, so the shown frame depends only on the times passed in. At speed
 * 10 a step of 0.1 s is one frame. Play shows frame 0 and clears a delay, so a delay has to be set
 * after it.
 */
#include "worldmap/sequential_sprite.h"

#include <gtest/gtest.h>

#include "support/frame_driver.h"
#include "worldmap/sequential_sprite_group.h"
#include "worldmap/sequential_sprite_random.h"
#include "worldmap/sequential_updater.h"
#include "worldmap/sprite_manager.h"

namespace {

// The images share one texture and one rectangle and differ in name and identity.
std::vector<ImageResPtr> Frames(int n, const std::string& prefix = "seq") {
  std::vector<ImageResPtr> frames;
  for (int i = 0; i < n; ++i) {
    engine::UISpriteData data{prefix + std::to_string(i), 0, 0, 4, 4};
    frames.push_back(std::make_shared<ImageRes>(prefix + ".png", 64, 64, false, false, &data));
  }
  return frames;
}

// Compares pointers, which tells the otherwise equal frames apart; -1 means that the sprite shows
// none of them.
int Shown(const SequentialSprite& s, const std::vector<ImageResPtr>& frames) {
  for (std::size_t i = 0; i < frames.size(); ++i)
    if (s.res() == frames[i]) return static_cast<int>(i);
  return -1;
}

class SequentialSpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sprite = SpriteManager::Instance().CreateSequentialSprite();
    // The size rule and the frames are set before a test starts playback, so Play has an image to
    // show at once.
    sprite->SetSize(1, 1);
    sprite->Initiate(frames);
  }
  // Steps of exactly one frame time (speed 10, 0.1 s), recording the frame shown after each.
  std::vector<int> Play(int steps, float dt = 0.1f) {
    std::vector<int> shown;
    for (int i = 0; i < steps; ++i) {
      sprite->OnUpdate(dt);
      shown.push_back(Shown(*sprite, frames));
    }
    return shown;
  }
  testsupport::FrameDriver driver;
  std::vector<ImageResPtr> frames = Frames(4);
  SequentialSprite* sprite = nullptr;
};

TEST_F(SequentialSpriteTest, TwoForwardPassesThenStopOnTheLastFrame) {
  sprite->set_TotalCount(2);
  sprite->Play();
  EXPECT_EQ(Shown(*sprite, frames), 0);
  // Play already shows frame 0, so the first pass needs three steps and the second four. Step 8
  // moves the index to 4 and stops the animation while the image of frame 3 stays, which is why
  // the index must not be used to look up a frame afterwards.
  EXPECT_EQ(Play(9), (std::vector<int>{1, 2, 3, 0, 1, 2, 3, 3, 3}));
  EXPECT_TRUE(sprite->IsStoped());
  EXPECT_FALSE(sprite->IsAnimating());
  EXPECT_EQ(sprite->frameIndex(), 4) << "just outside the frames";
}

TEST_F(SequentialSpriteTest, PingPongHoldsEachEndForTwoFrameTimes) {
  sprite->set_PingPong(true);
  sprite->set_Loop(true);
  sprite->Play();
  // The index runs one place past each end before it turns back, and during that step the end
  // frame stays visible. A full cycle of four frames therefore takes eight steps.
  EXPECT_EQ(Play(10), (std::vector<int>{1, 2, 3, 3, 2, 1, 0, 0, 1, 2}));
}

TEST_F(SequentialSpriteTest, StepsAdvanceAtMostOneFrame) {
  sprite->set_Loop(true);
  sprite->Play();
  EXPECT_EQ(Play(3, 0.25f), (std::vector<int>{1, 2, 3})) << "progress 2.5 -> 0.5: 4 frames a second";
  // Turning the loop off sets the number of passes to 1.
  sprite->set_Loop(false);
  EXPECT_EQ(sprite->TotalCount(), 1) << "loop off plays once, not never";
}

TEST_F(SequentialSpriteTest, CallbacksRegisteredUnderTheGroupNameFireOncePerPass) {
  auto* group = sprite->gameObject()->AddComponent<SequentialSpriteGroup>();
  group->set_Sprite(sprite);
  int at2 = 0, at5 = 0;
  group->RegisterCallback("walk", 2, FrameCallbacks::CallBack::FromFunction([&] { ++at2; }));
  group->RegisterCallback("walk", 5, FrameCallbacks::CallBack::FromFunction([&] { ++at5; }));
  group->Initiate(ImageResGroup("walk", {}, 0));
  ASSERT_NE(sprite->callbacks(), nullptr);
  sprite->Initiate(frames);  // the rows of this group are empty: take the frames directly
  sprite->SetCallbacks(nullptr);
  // Initiate looks callbacks up by the group's name, so "run" leaves the sprite without any.
  group->Initiate(ImageResGroup("run", {}, 0));
  EXPECT_EQ(sprite->callbacks(), nullptr) << "no callbacks under another name";
  // Returning to "walk" attaches the registered callbacks again. This group has no rows, so the
  // frames have to be given to the sprite separately on the next line.
  group->Initiate(ImageResGroup("walk", {}, 0));
  sprite->SetRes(frames);
  sprite->set_Loop(true);
  sprite->Play();
  Play(12);  // three passes
  // Frame 2 comes up at steps 2, 6 and 10, once in each pass of four.
  EXPECT_EQ(at2, 3);
  EXPECT_EQ(at5, 0) << "a 4-frame pass never reaches frame 5";
}

TEST_F(SequentialSpriteTest, FrameCallbacksOfTheCurrentAnimation) {
  auto callbacks = std::make_shared<FrameCallbacks>();
  int at2 = 0, at5 = 0;
  callbacks->AddCallback(2, FrameCallbacks::CallBack::FromFunction([&] { ++at2; }));
  callbacks->AddCallback(5, FrameCallbacks::CallBack::FromFunction([&] { ++at5; }));
  sprite->SetCallbacks(callbacks);
  sprite->set_Loop(true);
  sprite->Play();
  Play(12);  // three passes
  EXPECT_EQ(at2, 3);
  EXPECT_EQ(at5, 0) << "a 4-frame pass never reaches frame 5";
}

TEST_F(SequentialSpriteTest, SeededDelaysWaitOnFrameZero) {
  SequentialSpriteRandom::Seed(123456);
  // 10,000,000 - 123,456 = 9,876,544; (9,876,544 x 9 + 7) mod 100,000 = 88,903.
  EXPECT_EQ(SequentialSpriteRandom::Next(), 88903);
  // Reading the number above used it up, and the generator is shared, so it is seeded again to
  // make the delay draw the same value.
  SequentialSpriteRandom::Seed(123456);
  sprite->set_Loop(true);
  sprite->Play();
  sprite->SetStartDelay(1);
  EXPECT_NEAR(sprite->currentDelay(), 0.8f + 0.88903f * 0.4f, 1e-5);
  const int waited = [&] {
    int n = 0;
    // The limit of 100 ends the loop if the sprite stays on frame 0.
    while (sprite->frameIndex() == 0 && n < 100) {
      sprite->OnUpdate(0.1f);
      ++n;
    }
    return n;
  }();
  // Twelve steps add up to 1.2 s and use up the delay; the thirteenth moves to frame 1. Three more
  // steps then reach frame 0 of the next pass, where a new delay is drawn.
  EXPECT_EQ(waited, 13) << "1.1556 s of delay in 0.1 s steps, then one frame time";
  // Later passes wait 0.8 s plus up to 0.4 s again.
  Play(3);
  ASSERT_EQ(sprite->frameIndex(), 0);
  EXPECT_GE(sprite->currentDelay(), 0.8f);
  EXPECT_LT(sprite->currentDelay(), 1.2f);
}

TEST_F(SequentialSpriteTest, DelayBeforePlayIsCleared) {
  sprite->SetStartDelay(5);
  sprite->Play();
  EXPECT_EQ(sprite->currentDelay(), 0);
}

TEST_F(SequentialSpriteTest, SwitchingRowsKeepsThePlace) {
  auto* group = sprite->gameObject()->AddComponent<SequentialSpriteGroup>();
  group->set_Sprite(sprite);
  sprite->set_Loop(true);
  sprite->Play();
  Play(2);
  // The index must stay where it is when the requested row does not exist.
  group->SetGroup(2);  // the group has no rows: nothing
  EXPECT_EQ(group->index(), 0);
}

TEST_F(SequentialSpriteTest, AsyncGroupStepsInTheSplitLists) {
  SequentialSpriteGroup* group = SpriteManager::Instance().CreateSequentialSpriteGroup(true);
  ASSERT_NE(group->Sprite(), nullptr);
  EXPECT_FALSE(group->Sprite()->SynchronousUpdate());
  SequentialUpdater* updater = SequentialUpdater::Instance();
  // The lists find a step by its object and method, so the test has to bind the same pair, seen as
  // the base class, that the sprite registered.
  auto step = SequentialUpdater::Step::Bind(static_cast<MySprite*>(group->Sprite()), &MySprite::OnUpdate);
  EXPECT_FALSE(updater->updateList().Contains(step));
  bool inSplit = false;
  // All the lists are searched because the one chosen depends on earlier registrations in the
  // process.
  for (int i = 0; i < SequentialUpdater::kSplitCount; ++i) inSplit |= updater->splitList(i).Contains(step);
  EXPECT_TRUE(inSplit);
  group->Sprite()->SetSynchronousUpdate(true);
  EXPECT_TRUE(updater->updateList().Contains(step));
}

}  // namespace
