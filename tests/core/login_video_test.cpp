// The loading bar and the video player of the login scene, on hand-stepped frames with a real
// script module hearing the video reports.
#include <gtest/gtest.h>

#include "core/custom_video_player.h"
#include "core/login_cg_player.h"
#include "core/login_process.h"
#include "lua_behaviour_fixture.h"
#include "platform/assets/resources.h"
#include "platform/scene/transform.h"

namespace {

using testsupport::BundleBuilder;

// Builds a bar by hand from a container 400 wide at (10, 5, 0), a fill sprite and a light. SetUp
// steps no frame, so a test chooses whether it meets the bar before or after its first one.
class LoginProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bar = engine::GameObject::Create("Bar")->AddComponent<LoginProcess>();
    auto* container = engine::GameObject::Create("Frame")->AddComponent<engine::UIWidget>();
    container->width = 400;
    container->transform()->set_localPosition({10, 5, 0});
    bar->processContainer = container;
    bar->processUI = engine::GameObject::Create("Fill")->AddComponent<engine::UISprite>();
    bar->processLight = engine::GameObject::Create("Light")->transform();
  }
  testsupport::FrameDriver frames;
  LoginProcess* bar = nullptr;
};

// The bar takes its measures in the first frame, not when it is added, so a call made earlier must
// leave the fill as it was.
TEST_F(LoginProcessTest, ProgressBeforeTheFirstAfterFrameStepChangesNothing) {
  const int width = bar->processUI->width;
  bar->SetProcess(0.5f);
  EXPECT_EQ(bar->processUI->width, width);
  EXPECT_EQ(bar->processWidth, 0);
  frames.Step(1);
  EXPECT_EQ(bar->maxWidth, 400);
  // The fill starts at the container's left edge: x = 10 - 400 / 2 = -190, with y and z taken over
  // unchanged.
  EXPECT_EQ(bar->prePosition, (engine::Vector3{-190, 5, 0}));
  EXPECT_EQ(bar->processUI->transform()->localPosition(), bar->prePosition);
}

// Widths are progress times 400 with the fraction dropped: 0.999 gives 399.6 and so 399. The
// sprite type changes between 0.22 (88 pixels, Simple) and 0.23 (92 pixels, Sliced).
TEST_F(LoginProcessTest, TheBarIsStretchedBelowASliceThresholdAndItsWidthCutToWholePixels) {
  frames.Step(1);
  struct Case {
    float progress;
    engine::UISprite::Type type;
    int width;
  };
  // All cases run on one bar, so the final 0 also checks that the type goes back from Sliced to
  // Simple.
  for (const Case& c :
       {Case{0.22f, engine::UISprite::Type::Simple, 88}, Case{0.23f, engine::UISprite::Type::Sliced, 92},
        Case{0.999f, engine::UISprite::Type::Sliced, 399}, Case{0, engine::UISprite::Type::Simple, 0}}) {
    bar->SetProcess(c.progress);
    EXPECT_EQ(bar->processUI->type, c.type) << c.progress;
    EXPECT_EQ(bar->processUI->width, c.width) << c.progress;
  }
}

TEST_F(LoginProcessTest, TheLightSweepsTheFilledPartAndStartsAgain) {
  frames.Step(1);
  bar->SetProcess(0.5f);
  float last = bar->processLight->localPosition().x;
  bool restarted = false;
  // The sweep's speed is not fixed here: the loop ends at the first restart, and 600 frames is the
  // limit before the test gives up.
  for (int i = 0; i < 600 && !restarted; ++i) {
    frames.Step(1);
    float x = bar->processLight->localPosition().x;
    // Half of 400 is filled, so the light may go no further right than -190 + 200 = 10. The small
    // addend allows for float rounding.
    EXPECT_LE(x, bar->prePosition.x + 200 + 1e-3f);
    // Within one sweep x does not fall, so a smaller x than in the frame before means that a new
    // sweep has begun.
    if (x < last) restarted = true;
    last = x;
  }
  EXPECT_TRUE(restarted) << "the sweep never started over";
}

class CustomVideoPlayerTest : public testsupport::LuaBehaviourFixture {
 protected:
  // Writes a bundle with two movies, one of 100 frames at 30 per second (about 3.3 seconds) and
  // one of no frames. Resources are reset after the path is set and the bundle is on disk, so that
  // lookups start from this content.
  void SetUp() override {
    LuaBehaviourFixture::SetUp();
    engine::Application::setBuiltinResourcesPath(dir.str());
    BundleBuilder("builtin")
        .Add("resources/Movie/hundred.json",
             R"({"videoClip": {"frameCount": 100, "frameRate": 30, "audioTracks": 1}})")
        .Add("resources/Movie/empty.json", R"({"videoClip": {"frameCount": 0, "frameRate": 30}})")
        .WriteTo(dir / "builtin.bundle");
    engine::Resources::Reset();
    // The module appends each reported frame number and a comma to the global "frames", which
    // Reports() splits again.
    Scripts({{"Video", R"(
      local Video = {}
      frames = ''
      function Video.OnProcessChanged(self, frame) frames = frames .. tostring(frame) .. ',' end
      return Video)"}});
  }
  void TearDown() override {
    engine::Resources::Reset();
    LuaBehaviourFixture::TearDown();
  }
  // Ids 2, 3 and 5 tie the host's fields to the player, the audio source and the camera child.
  // Without audio the "Audio" field is left out, while the AudioSource component stays on the
  // object.
  CustomVideoPlayer* Spawn(bool withAudio = true) {
    std::string audio = withAudio ? R"(, "Audio": {"local": 3})" : "";
    engine::GameObject* go = LuaBehaviourFixture::Spawn(R"({"objects": [{"name": "Video", "components": [
        {"id": 2, "type": "VideoPlayer"}, {"id": 3, "type": "AudioSource"},
        {"type": "CustomVideoPlayer", "fields": {"lua": "Video", "Player": {"local": 2}, "VideoCamera": {"local": 5})" +
                                                        audio + R"(}}],
        "children": [{"id": 5, "name": "VideoCamera"}]}]})");
    return go ? go->GetComponent<CustomVideoPlayer>() : nullptr;
  }
  // Turns "3,7," into {3, 7}. A missing global also gives an empty list, because Text() then
  // returns a text without a comma.
  std::vector<long> Reports() {
    std::vector<long> out;
    std::string text = Text(Global("frames"));
    for (std::size_t at = 0, comma; (comma = text.find(',', at)) != std::string::npos; at = comma + 1)
      out.push_back(std::stol(text.substr(at, comma - at)));
    return out;
  }
};

TEST_F(CustomVideoPlayerTest, AClipThatDoesNotLoopReportsRisingFramesThenItsCountAndClears) {
  CustomVideoPlayer* video = Spawn();
  ASSERT_NE(video, nullptr);
  engine::GameObject* camera = video->VideoCamera.get();
  EXPECT_FALSE(camera->activeSelf());
  EXPECT_EQ(video->TotalFrame(), CustomVideoPlayer::NO_CLIP);

  ASSERT_TRUE(video->Play("Movie/hundred", false));
  EXPECT_TRUE(camera->activeSelf());
  EXPECT_EQ(video->CurrentSource(), "Movie/hundred");
  EXPECT_EQ(video->Player->GetTargetAudioSource(0), video->Audio.get());
  driver.Step(2);
  EXPECT_TRUE(video->VideoStarted());
  EXPECT_EQ(video->TotalFrame(), 100u);
  // Four seconds outlast the clip's 3.3, so playback reaches its end without a call to Stop.
  driver.StepSeconds(4);

  std::vector<long> reports = Reports();
  ASSERT_GT(reports.size(), 50u);
  EXPECT_EQ(reports.back(), 100);
  // The comparison begins with the third and fourth reports, so the order of the earliest ones is
  // left open. The last report is the count and is checked on its own.
  for (std::size_t i = 3; i + 1 < reports.size(); ++i) EXPECT_LE(reports[i - 1], reports[i]) << i;
  // Together with the check of the last report this shows that the count, 100, is reported once
  // and at the very end.
  for (std::size_t i = 0; i + 1 < reports.size(); ++i) EXPECT_LT(reports[i], 100) << i;
  EXPECT_FALSE(video->VideoStarted());
  EXPECT_EQ(video->CurrentSource(), "");
  EXPECT_FALSE(camera->activeSelf());

  // Idle: Stop reports nothing.
  video->Stop();
  driver.Step(3);
  EXPECT_EQ(Reports().size(), reports.size());
}

TEST_F(CustomVideoPlayerTest, ALoopingClipPlaysUntilStopWhichReportsTheCount) {
  CustomVideoPlayer* video = Spawn();
  ASSERT_TRUE(video->Play("Movie/hundred", true));
  EXPECT_TRUE(video->Loop());
  // Eight seconds are more than two passes of the clip, so a player that ignored the loop flag
  // would have stopped by now.
  driver.StepSeconds(8);
  EXPECT_TRUE(video->VideoStarted());
  EXPECT_TRUE(video->IsPlaying());
  video->Stop();
  EXPECT_EQ(Reports().back(), 100);
  EXPECT_FALSE(video->VideoStarted());
  EXPECT_FALSE(video->IsPlaying());
}

// "Movie/none" is not in the bundle and "Movie/empty" has a frame count of 0. Both must leave the
// player idle, without a source and without reports in later frames.
TEST_F(CustomVideoPlayerTest, MissingOrEmptyClipsAreRefusedWithTheCameraOff) {
  CustomVideoPlayer* video = Spawn();
  for (const char* name : {"Movie/none", "Movie/empty"}) {
    EXPECT_FALSE(video->Play(name, false)) << name;
    EXPECT_FALSE(video->VideoCamera->activeSelf()) << name;
    EXPECT_EQ(video->CurrentSource(), "") << name;
  }
  driver.Step(3);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CustomVideoPlayerTest, APlayerWithoutItsAudioSourceRemovesItsObject) {
  CustomVideoPlayer* video = Spawn(false);
  // The object still exists right after spawning and goes during the first frame, so the pointer
  // must not be used after the step.
  ASSERT_NE(video, nullptr);
  driver.Step(1);
  EXPECT_EQ(engine::GameObject::Find("Video(Clone)"), nullptr);
  EXPECT_TRUE(capture.contains("invalid custom player"));
}

TEST(LoginCGPlayerTest, TheMovieHolderRemovesItselfWhenCreated) {
  testsupport::FrameDriver frames;
  engine::GameObject::Create("LoginCG")->AddComponent<LoginCGPlayer>();
  frames.Step(1);
  EXPECT_EQ(engine::GameObject::Find("LoginCG"), nullptr);
}

}  // namespace
