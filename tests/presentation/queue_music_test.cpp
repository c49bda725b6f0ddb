// The background playlist over hand-stepped frames of 0.1 s.
#include <gtest/gtest.h>

#include <map>

#include "presentation/sound_manager.h"
#include "support/frame_driver.h"

namespace {

using engine::AudioSource;

// Runs the playlist against a manager whose clips come from library, where "a" and "b" each last 1
// s. Time moves only when a test calls Seconds, so polls, gaps and fades fall at known moments.
struct QueueMusicTest : ::testing::Test {
  testsupport::FrameDriver driver;
  std::map<std::string, std::shared_ptr<engine::AudioClip>> library;
  SoundManager* manager = nullptr;
  TorvikHot::Sound::QueueMusic* music = nullptr;

  QueueMusicTest() {
    SoundManager::SetServices({[this](const std::string& name) {
                                 auto it = library.find(name);
                                 return it == library.end() ? nullptr : it->second;
                               },
                               [] { return std::optional<std::string>(); }});
    for (const char* name : {"a", "b"})
      library[name] = std::make_shared<engine::AudioClip>(name, 1.0, 1, 8000, "");
    manager = engine::GameObject::Create("Main")->AddComponent<SoundManager>();
    music = &manager->backgroundMusic;
    driver.Step();
  }
  // The clip lookup captures this fixture, so the services are replaced before library is
  // destroyed.
  ~QueueMusicTest() override { SoundManager::SetServices({}); }
  void Seconds(double s) { driver.StepSeconds(s, 0.1); }
  // The track that plays now, or "".
  std::string Playing() {
    // "a" is asked first, so an answer of "b" also proves that "a" is silent.
    for (const char* name : {"a", "b"})
      if (AudioSource* s = manager->GetSound(name); s && s->isPlaying()) return name;
    return "";
  }
};

TEST_F(QueueMusicTest, TheSameTrackAgainIsIgnored) {
  manager->PlayBkMusic("a", 0);
  engine::Ref<AudioSource> first = manager->GetSound("a");
  ASSERT_TRUE(first);
  EXPECT_FLOAT_EQ(first->volume, 0.6f);
  Seconds(0.5);
  manager->PlayBkMusic("a", 0);
  // A fade takes one volume unit per second, so 0.3 s of it would leave 0.3 rather than 0.6. The
  // 0.8 s total stays under the clip's 1 s, so the source is still the first playing.
  Seconds(0.3);
  EXPECT_EQ(manager->GetSound("a"), first.get());
  EXPECT_FLOAT_EQ(first->volume, 0.6f);  // no fade
}

TEST_F(QueueMusicTest, AnotherTrackFadesTheOldOneThenStartsWithoutAGap) {
  // Thirty seconds keeps "a" from ending by itself, so only the fade can silence it.
  library["a"] = std::make_shared<engine::AudioClip>("a", 30.0, 1, 8000, "");
  manager->PlayBkMusic("a", 5);
  Seconds(1);
  manager->PlayBkMusic("b", 5);
  Seconds(0.4);
  EXPECT_EQ(Playing(), "a");  // fading
  EXPECT_LT(manager->GetSound("a")->volume, 0.6f);
  // After 0.4 s the volume is near 0.2; the fade from 0.6 is over by 0.8 s. The 5 s gap asked for
  // would still hold "b" back if it applied to a change of track.
  Seconds(0.4);
  EXPECT_EQ(Playing(), "b");
  EXPECT_EQ(music->GetActiveName(), "b");
}

TEST_F(QueueMusicTest, TwoTracksInTurnWithTheGapBetween) {
  manager->PlayBkMusic2("a", "b", 1, false);
  EXPECT_EQ(Playing(), "a");
  Seconds(2.05);  // a ended at 1 s, noticed at the 2 s poll, then 1 s of silence
  EXPECT_EQ(Playing(), "");
  Seconds(1);
  EXPECT_EQ(Playing(), "b");
  // "b" starts at about 3 s, so by the same count "a" returns at about 6 s: 1 s of sound, the poll
  // at 2 s, 1 s of silence.
  Seconds(3);
  EXPECT_EQ(Playing(), "a");
}

TEST_F(QueueMusicTest, MusicSwitchFadesAndRestartsFromTheTop) {
  manager->PlayBkMusic2("a", "b", 0, false);
  Seconds(2.05);
  EXPECT_EQ(music->GetActiveName(), "b");
  manager->SetMusicEnable(false);
  // The active name goes at once, while the sound itself may still be fading.
  EXPECT_EQ(music->GetActiveName(), std::nullopt);
  Seconds(1);
  EXPECT_EQ(Playing(), "");
  manager->SetMusicEnable(true);
  driver.Step(1, 0.1);        // a's data was unloaded when it was stopped: it plays once loaded again
  EXPECT_EQ(Playing(), "a");  // from the first track, no fade

  // Stopping forgets the list, so the off and on that follow have nothing to resume.
  manager->StopBkMusic();
  Seconds(1);
  manager->SetMusicEnable(false);
  manager->SetMusicEnable(true);
  Seconds(0.5);
  EXPECT_EQ(Playing(), "");
  EXPECT_FALSE(music->running());
}

TEST_F(QueueMusicTest, MusicOffStoresTheListUntilResumed) {
  manager->SetMusicEnable(false);
  manager->PlayBkMusic("b", 0);
  Seconds(0.5);
  EXPECT_EQ(Playing(), "");
  manager->SetMusicEnable(true);
  // No frame is stepped here: "b" was never stopped, so its data is still loaded and it starts
  // inside the call.
  EXPECT_EQ(Playing(), "b");
}

TEST_F(QueueMusicTest, ARandomPairMaySwapAndTheSwappedOrderIsWhatIsStored) {
  double next = 0.9;
  // A draw of 0.9 swaps the pair and 0.1 leaves it as given.
  music->random = [&] { return next; };
  manager->PlayBkMusic2("a", "b", 0, true);
  EXPECT_EQ(music->names, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(Playing(), "b");
  next = 0.1;
  // The request is compared with the stored, already swapped list, so a caller repeating its own
  // order "a", "b" counts as a new request.
  manager->PlayBkMusic2("b", "a", 0, true);  // the stored order: ignored
  EXPECT_EQ(music->GetActiveName(), "b");
  manager->PlayBkMusic2("a", "b", 0, true);  // not the stored order: restarts (unswapped now)
  EXPECT_EQ(music->names, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
