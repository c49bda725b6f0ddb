// The playing rules of SoundManager over hand-stepped frames: the restart guard, reuse of finished
// one-shots, loops, switches, fades, load states and the sound-pack folder.
#include <gtest/gtest.h>

#include <map>

#include "core/logger.h"
#include "platform/lua/bind_lists.h"
#include "platform/lua/lua_client.h"
#include "platform/lua/lua_state.h"
#include "presentation/sound_manager.h"
#include "presentation/sound_manager_lua.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "support/wav_fixture.h"

namespace {

using engine::AudioDataLoadState;
using engine::AudioSource;
using engine::Ref;

// Plays through PlayInternal and Play with two services behind the manager: a clip lookup in
// library, and a temporary folder that holds the sound pack. Tests change library and the folder
// freely, because the manager asks for them when a sound is needed.
struct SoundPlayerTest : ::testing::Test {
  testsupport::FrameDriver driver;
  testsupport::TempDir folder;
  std::map<std::string, std::shared_ptr<engine::AudioClip>> library;  // what the bundles hold
  SoundManager* manager = nullptr;

  SoundPlayerTest() {
    Logger::SetDebug(true);
    SoundManager::SetServices({[this](const std::string& name) {
                                 auto it = library.find(name);
                                 return it == library.end() ? nullptr : it->second;
                               },
                               [this] { return std::optional<std::string>(folder.str()); }});
    manager = engine::GameObject::Create("Main")->AddComponent<SoundManager>();
    driver.Step();
  }
  ~SoundPlayerTest() override {
    // Both services capture this fixture, so they are dropped before its members are destroyed.
    SoundManager::SetServices({});
    Logger::SetDebug(false);
  }
  std::shared_ptr<engine::AudioClip> Add(const std::string& name, double seconds) {
    return library[name] = std::make_shared<engine::AudioClip>(name, seconds, 1, 8000, "");
  }
  // Counts components on the sound object rather than table entries, so a source left behind
  // outside the tables would show up.
  std::size_t Sources() const { return manager->audioGo->GetComponents<AudioSource>().size(); }
};

TEST_F(SoundPlayerTest, TheRestartGuardLooksAtTheOldestPlayingOneShot) {
  Add("click", 1);
  Ref<AudioSource> first = manager->PlayInternal("click", false, 1, false);
  ASSERT_TRUE(first);
  driver.Step(1, 0.05);
  EXPECT_EQ(manager->PlayInternal("click", false, 1, false), nullptr);  // 0.05 s in: refused
  driver.Step(1, 0.15);
  Ref<AudioSource> second = manager->PlayInternal("click", false, 1, false);
  ASSERT_TRUE(second);  // 0.2 s in: both play at once
  EXPECT_NE(first.get(), second.get());
  EXPECT_TRUE(first->isPlaying());
  // The oldest one-shot is 0.2 s in, past the guard that has just let the second through, so this
  // refusal comes from the last argument alone.
  EXPECT_EQ(manager->PlayInternal("click", false, 1, true), nullptr);  // once at a time
  EXPECT_EQ(manager->sounds["click"].size(), 2u);
}

TEST_F(SoundPlayerTest, OneFinishedOneShotIsReusedTheOthersDestroyed) {
  Add("hit", 0.5);
  Ref<AudioSource> a = manager->PlayInternal("hit", false, 1, false);
  // Each 0.15 s pause is long enough for the restart guard and short enough that earlier 0.5 s
  // sounds still play, so three separate sources build up.
  driver.Step(1, 0.15);
  Ref<AudioSource> b = manager->PlayInternal("hit", false, 1, false);
  driver.Step(1, 0.15);
  Ref<AudioSource> c = manager->PlayInternal("hit", false, 1, false);
  driver.Step(1, 0.6);  // all three finished
  ASSERT_EQ(manager->sounds["hit"].size(), 3u);
  Ref<AudioSource> again = manager->PlayInternal("hit", false, 0.25f, false);
  driver.Step();
  // The newest finished source is the one kept. It takes the new volume, and the queue shrinks to
  // that single entry.
  EXPECT_EQ(again.get(), c.get());
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_FLOAT_EQ(again->volume, 0.25f);
  EXPECT_TRUE(again->isPlaying());
  ASSERT_EQ(manager->sounds["hit"].size(), 1u);
  EXPECT_EQ(manager->sounds["hit"].back().get(), c.get());
}

TEST_F(SoundPlayerTest, OneLoopPerName) {
  Add("rain", 2);
  Ref<AudioSource> loop = manager->PlayInternal("rain", true, 0.5f, false);
  ASSERT_TRUE(loop);
  EXPECT_EQ(manager->PlayInternal("rain", true, 0.9f, false), nullptr);
  // The refused request must not touch the running loop, not even its volume.
  EXPECT_FLOAT_EQ(loop->volume, 0.5f);
  EXPECT_EQ(Sources(), 1u);
}

TEST_F(SoundPlayerTest, SoundSwitch) {
  Add("rain", 2);
  // Play obeys the sound switch; PlayInternal, used further down, goes past it.
  manager->Play("rain", true, 1, false);
  manager->SetSoundEnable(false);
  driver.Step();
  EXPECT_TRUE(manager->loopSounds.empty());
  // A second "off" does not clear again: a loop played past the switch survives it.
  manager->PlayInternal("rain", true, 1, false);
  manager->SetSoundEnable(false);
  EXPECT_EQ(manager->loopSounds.size(), 1u);
  manager->Play("thunder", false, 1, false);  // off: nothing, not even a lookup
  manager->Warm("thunder");
  EXPECT_EQ(manager->clips.count("thunder"), 0u);
  manager->SetSoundEnable(true);  // starts nothing by itself
  // The one source is the loop started past the switch; the first "rain" was destroyed when sound
  // went off.
  EXPECT_EQ(Sources(), 1u);
}

TEST_F(SoundPlayerTest, StopUnloadsTheClipDataAndTheNextPlayWaitsForTheLoad) {
  auto clip = Add("horn", 3);
  manager->Stop("horn");  // no sources, no clip cached yet: nothing to do
  // Warm puts the clip in the cache without making a source, so Stop now has data to unload.
  manager->Warm("horn");
  manager->Stop("horn");
  EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded);

  Ref<AudioSource> s = manager->PlayInternal("horn", false, 1, false);
  ASSERT_TRUE(s);
  // Playing an unloaded clip starts the load itself and still returns the source, so a caller must
  // not take a returned source for one that is already audible.
  EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loading);
  EXPECT_FALSE(s->isPlaying());  // it starts once the data is in, a frame later
  driver.Step();
  EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
  EXPECT_TRUE(s->isPlaying());

  // Queue and loop under one name: Stop takes the queue only, and unloads under the live loop.
  manager->PlayInternal("horn", true, 1, false);
  manager->Stop("horn");
  driver.Step();
  EXPECT_FALSE(s);
  ASSERT_EQ(manager->loopSounds.count("horn"), 1u);
  EXPECT_TRUE(manager->loopSounds["horn"]->isPlaying());
  EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded);
}

TEST_F(SoundPlayerTest, AClipWhoseDataFailedLeavesNothingBehind) {
  // The bytes are not audio, so the load ends in Failed, a state that waiting cannot change.
  library["broken"] = std::make_shared<engine::AudioClip>("broken", 0, 0, 0, "not audio");
  testsupport::LogCapture log;
  EXPECT_EQ(manager->PlayInternal("broken", true, 1, false), nullptr);
  EXPECT_EQ(manager->PlayInternal("broken", false, 1, false), nullptr);
  EXPECT_TRUE(log.contains("Clip cannot play: broken. State: Failed"));
  EXPECT_TRUE(manager->loopSounds.empty());
  EXPECT_TRUE(manager->sounds["broken"].empty());
  EXPECT_EQ(manager->GetSound("broken"), nullptr);
  // The name is now known but has no source, so each way of clearing has to cope with an empty
  // queue.
  manager->Stop("broken");
  manager->ClearLoopsAndStopped();
  manager->Clear();
  EXPECT_EQ(Sources(), 0u);
}

TEST_F(SoundPlayerTest, FadeOutTakesOneVolumeUnitPerSecond) {
  Add("bgm", 60);
  Ref<AudioSource> s = manager->PlayInternal("bgm", false, 0.6f, false);
  driver.Step(1, 0.1);
  manager->FadeOut("bgm");  // its first step lowers by this frame's 0.1 s
  // With the first step taken inside FadeOut, five steps of 0.1 bring 0.6 down to 0.1.
  driver.Step(4, 0.1);
  ASSERT_TRUE(s);
  EXPECT_NEAR(s->volume, 0.1f, 1e-4);
  // The first of these frames reaches zero, the next stops the name, and the last leaves time for
  // the source to be destroyed.
  driver.Step(3, 0.1);  // silent after 0.6 s; the frame after, the name is stopped
  EXPECT_FALSE(s);
  EXPECT_EQ(library["bgm"]->loadState(), AudioDataLoadState::Unloaded);

  // A name without sources is stopped at once.
  manager->Warm("bgm");
  // Loaded explicitly, so that Unloaded afterwards can only come from FadeOut, with no frame
  // stepped between.
  library["bgm"]->LoadAudioData();
  manager->FadeOut("bgm");
  EXPECT_EQ(library["bgm"]->loadState(), AudioDataLoadState::Unloaded);
}

TEST_F(SoundPlayerTest, OneShotsLeftPlayingByASceneChangeAreReleasedOnceFinished) {
  Add("boom", 0.5);
  Ref<AudioSource> s = manager->PlayInternal("boom", false, 1, false);
  manager->ClearLoopsAndStopped();
  EXPECT_EQ(manager->GetSound("boom"), nullptr);
  // The source left its queue but is still counted, so that it can be released when it ends.
  EXPECT_EQ(manager->UntrackedCount(), 1u);
  driver.Step(1, 0.2);
  EXPECT_TRUE(s);
  // 0.2 + 2 * 0.4 = 1 s is past the 0.5 s clip, with a frame to spare for the release.
  driver.Step(2, 0.4);
  EXPECT_FALSE(s);
  EXPECT_EQ(manager->UntrackedCount(), 0u);
}

TEST_F(SoundPlayerTest, AClipFoundOnlyInTheSoundPackStartsOnceItsFileIsRead) {
  // The file is written under fx/, while the sound is asked for with a backslash, so both
  // separators must lead to the same place.
  testsupport::WriteFile(folder / "DorAzuza" / "fx" / "bell.wav", testsupport::MakeWav(8000, 1, 8000));
  testsupport::LogCapture log;
  // Null here does not mean that nothing will play: the call starts reading the file, and the
  // sound begins by itself once that is done.
  EXPECT_EQ(manager->PlayInternal("fx\\bell.wav", false, 1, false), nullptr);
  EXPECT_TRUE(log.contains("Sound does not exist: fx\\bell.wav"));
  // The number of frames a read takes is not fixed, so the test steps until the sound appears
  // instead of counting.
  ASSERT_TRUE(testsupport::StepUntil(driver, [&] { return manager->GetSound("fx\\bell.wav") != nullptr; }));
  engine::AudioSource* s = manager->GetSound("fx\\bell.wav");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_DOUBLE_EQ(s->clip->length(), 1.0);
  // Half a second gets past the restart guard while the first sound, 1 s long, still plays.
  driver.Step(1, 0.5);
  EXPECT_NE(manager->PlayInternal("fx\\bell.wav", false, 1, false), nullptr);  // from the cache
}

TEST_F(SoundPlayerTest, NamesThatLeaveTheSoundPackAreRefusedSilently) {
  testsupport::WriteFile(folder / "secret.wav", testsupport::MakeWav(8000, 1, 800));
  testsupport::WriteFile(folder / "DorAzuza" / "ok.wav", testsupport::MakeWav(8000, 1, 800));
  // Climbing with either separator, climbing out through a subfolder, an absolute path, and two
  // names that point at no file in the folder.
  const std::string outside[] = {
      "../secret.wav", "..\\secret.wav", "a/../../secret.wav", (folder / "secret.wav").string(), "", "."};
  for (const std::string& name : outside) manager->PlayInternal(name, false, 1, false);
  manager->PlayInternal("sub/../ok.wav", false, 1, false);  // climbs, but stays inside
  ASSERT_TRUE(testsupport::StepUntil(driver, [&] { return manager->clips.count("sub/../ok.wav") != 0; }));
  driver.Step(3);  // a refused name would have been read by now too
  EXPECT_EQ(manager->clips.size(), 1u);
  // The cache key is the name as requested, not the shortened path, so two spellings of one file
  // are separate entries.
  EXPECT_EQ(manager->clips.count("sub/../ok.wav"), 1u);
}

TEST_F(SoundPlayerTest, ScriptsPlayAndSwitchThroughTheInstance) {
  Add("click", 1);
  Add("rain", 5);
  auto& state = engine::lua::LuaClient::CreateMainState();
  std::vector<engine::lua::RegisterFunction> list = engine::lua::EngineBindList();
  list.push_back(&RegisterSoundManager);
  state.Register(list);
  state.OpenLibraries();
  // The values are returned after sound is switched off, so they also show that the one-shot plays
  // on while the loop is gone. Stop(nil) must pass without an error, or the script would end
  // there.
  auto r = state.DoString(R"(
    local sm = SoundManager.Instance
    sm:Play('click', false, 0.5, false)
    sm:Play('rain', true, 1, false)
    sm:Stop(nil)
    local s = sm:GetSound('click')
    local before = sm.SoundEnable
    sm.SoundEnable = false
    sm.BkVolumn = 0.3
    return s.volume, s.isPlaying, before, sm.SoundEnable, sm:GetSound('rain') == nil, sm.BkVolumn
  )",
                          "test");
  ASSERT_TRUE(r.has_value());
  ASSERT_EQ(r->size(), 6u);
  EXPECT_DOUBLE_EQ(*(*r)[0].As<double>(), 0.5);
  EXPECT_TRUE(*(*r)[1].As<bool>());
  EXPECT_TRUE(*(*r)[2].As<bool>());
  EXPECT_FALSE(*(*r)[3].As<bool>());
  EXPECT_TRUE(*(*r)[4].As<bool>());  // switching off took the loop away
  // The volume passes through a float, so 0.3 comes back slightly changed.
  EXPECT_NEAR(*(*r)[5].As<double>(), 0.3, 1e-6);
  // The main state is shared by the whole process, so it is disposed of here rather than left to
  // the next test.
  engine::lua::LuaClient::DisposeMainState();
}

}  // namespace
