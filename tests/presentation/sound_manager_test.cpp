/*
 * Checks which sources the sound manager keeps, releases and returns, over frames stepped by hand.
 * The fixture steps once so that the child object for the sources exists. Its helpers start
 * sources with LoadPlay and file them in the manager's public tables themselves, so no playing
 * rule gets in the way. Tests then clear or query the tables and step again, because destruction
 * waits for the frame; a Ref reads false once its source is gone.
 */
#include "presentation/sound_manager.h"

#include <gtest/gtest.h>

#include "platform/scene/transform.h"
#include "support/frame_driver.h"

namespace {

using engine::AudioSource;
using engine::Ref;

struct SoundManagerTest : ::testing::Test {
  testsupport::FrameDriver driver;
  SoundManager* manager = nullptr;

  SoundManagerTest() {
    manager = engine::GameObject::Create("Main")->AddComponent<SoundManager>();
    driver.Step();  // makes the "Sound" object
  }
  static std::shared_ptr<engine::AudioClip> Clip(const std::string& name, double seconds) {
    return std::make_shared<engine::AudioClip>(name, seconds, 1, 22050, "");
  }
  // Loops are filed one per name, so a second Loop with the same name would replace the entry.
  Ref<AudioSource> Loop(const std::string& name) {
    Ref<AudioSource> s = manager->LoadPlay(0.5f, true, Clip(name, 2));
    manager->loopSounds[name] = s;
    return s;
  }
  Ref<AudioSource> Once(const std::string& name, double seconds) {
    Ref<AudioSource> s = manager->LoadPlay(1.0f, false, Clip(name, seconds));
    // New one-shots go to the back, which keeps each queue ordered from oldest to newest.
    manager->sounds[name].push_back(s);
    return s;
  }
};

TEST_F(SoundManagerTest, InstanceAndTheSoundObject) {
  EXPECT_EQ(SoundManager::Instance, manager);
  ASSERT_TRUE(manager->audioGo);
  EXPECT_EQ(manager->audioGo->name(), "Sound");
  EXPECT_EQ(manager->audioGo->transform()->parent(), manager->transform());
  engine::Object::Destroy(manager->gameObject());
  driver.Step();
  EXPECT_EQ(SoundManager::Instance, nullptr);
}

TEST_F(SoundManagerTest, ClearDestroysEverySourceAndEmptiesTheTables) {
  Ref<AudioSource> loop = Loop("rain"), shot = Once("click", 5);
  manager->clips["click"] = Clip("click", 5);
  // The playlist's state is set by hand, without starting music, to show that Clear resets the
  // names and the active index too.
  manager->backgroundMusic.names = std::vector<std::string>{"bgm"};
  manager->backgroundMusic.activeIndex = 0;
  manager->Clear();
  // Clear silences the source at once; the object itself goes with the next step.
  EXPECT_FALSE(loop->isPlaying());
  driver.Step();
  EXPECT_FALSE(loop);
  EXPECT_FALSE(shot);
  EXPECT_TRUE(manager->loopSounds.empty());
  EXPECT_TRUE(manager->sounds.empty());
  EXPECT_TRUE(manager->clips.empty());
  EXPECT_FALSE(manager->backgroundMusic.names);
  EXPECT_EQ(manager->backgroundMusic.GetActiveName(), std::nullopt);
}

TEST_F(SoundManagerTest, ClearLoopsAndStoppedKeepsOnlyTheCurrentTrack) {
  manager->backgroundMusic.names = std::vector<std::string>{"bgm1", "bgm2"};
  // Index 1 makes "bgm2" the current track, so its queue and its loop are both spared.
  manager->backgroundMusic.activeIndex = 1;
  Ref<AudioSource> musicQueued = Once("bgm2", 60);
  Ref<AudioSource> musicLoop = Loop("bgm2");
  Ref<AudioSource> otherLoop = Loop("rain");
  Ref<AudioSource> finished = Once("click", 0.1);
  Ref<AudioSource> playing = Once("click", 10);
  Ref<AudioSource> behind = Once("click", 0.1);  // finished, but behind a playing one
  // Half a second ends the 0.1 s clips and leaves the 10 s and 60 s ones playing.
  driver.Step(1, 0.5);
  manager->clips["click"] = Clip("click", 1);

  manager->ClearLoopsAndStopped();
  driver.Step();
  EXPECT_TRUE(musicQueued);
  EXPECT_TRUE(musicLoop);
  EXPECT_FALSE(otherLoop);
  EXPECT_FALSE(finished);
  EXPECT_TRUE(playing);  // plays on, untracked
  EXPECT_TRUE(playing->isPlaying());
  EXPECT_FALSE(behind);  // untracked and finished: released
  EXPECT_EQ(manager->loopSounds.size(), 1u);
  EXPECT_EQ(manager->loopSounds.count("bgm2"), 1u);
  EXPECT_EQ(manager->sounds.size(), 1u);
  EXPECT_EQ(manager->sounds.count("bgm2"), 1u);
  // The clip cache survives here, unlike after Clear, so "click" can play again without a new
  // lookup.
  EXPECT_EQ(manager->clips.size(), 1u);
  EXPECT_EQ(manager->GetSound("click"), nullptr);
}

TEST_F(SoundManagerTest, WithoutMusicEveryLoopGoes) {
  Ref<AudioSource> a = Loop("a"), b = Loop("b");
  manager->ClearLoopsAndStopped();
  driver.Step();
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_TRUE(manager->loopSounds.empty());
}

TEST_F(SoundManagerTest, GetSoundSkipsFinishedOneShotsThenFallsBackToTheLoop) {
  Ref<AudioSource> old = Once("hit", 0.2), live = Once("hit", 5);
  driver.Step(1, 0.5);
  // The finished source in front is skipped and also released, which the Ref shows after the next
  // step.
  EXPECT_EQ(manager->GetSound("hit"), live.get());
  driver.Step();
  EXPECT_FALSE(old);
  Ref<AudioSource> loop = Loop("hit");
  // Five more seconds end the one-shot, so only the loop can answer.
  driver.Step(1, 5);
  EXPECT_EQ(manager->GetSound("hit"), loop.get());
  EXPECT_EQ(manager->GetSound("none"), nullptr);
}

// A one-shot whose clip's data was unloaded (a Stop) waits a frame for it before it plays: asking
// for the sound meanwhile keeps it, and it plays once the data is there.
TEST_F(SoundManagerTest, GetSoundKeepsAOneShotWhoseClipIsStillLoading) {
  auto clip = Clip("theme", 5);
  clip->UnloadAudioData();
  Ref<AudioSource> waiting = manager->LoadPlay(1.0f, false, clip);
  manager->sounds["theme"].push_back(waiting);
  ASSERT_TRUE(waiting);
  EXPECT_FALSE(waiting->isPlaying());
  // Null means not playing yet. The source must stay in its queue, since a source that has not
  // started looks as silent as a finished one.
  EXPECT_EQ(manager->GetSound("theme"), nullptr);
  driver.Step();
  EXPECT_TRUE(waiting) << "asking for the sound ended it before it started";
  driver.Step();
  EXPECT_EQ(manager->GetSound("theme"), waiting.get());
  EXPECT_TRUE(waiting->isPlaying());
}

}  // namespace
