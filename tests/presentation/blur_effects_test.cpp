// Blur, transition and capture effects on real cameras, the frame loop and the render log: blur
// spreads per screen width, chains of backdrops over stacked cameras, captures through the water
// rule, screenshots of a known pattern, and every pool image given back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"
#include "platform/render/render_texture_pool.h"
#include "platform/render/screen_image.h"
#include "platform/scene/game_object.h"
#include "presentation/gaussian_blur.h"
#include "presentation/pre_blur_once.h"
#include "presentation/screen_shot.h"
#include "presentation/screen_snap_blur.h"
#include "presentation/transition.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/render_record.h"
#include "support/screen_size.h"

namespace {

using engine::Camera;
using engine::RenderEventKind;
using engine::RenderTexturePool;
using testsupport::MakeCamera;
using testsupport::RenderedCameras;

// A reference whose camera has been destroyed keeps its place in the list as a marker, so a stale
// entry makes a comparison fail.
std::vector<std::string> Names(const std::vector<engine::Ref<Camera>>& cameras) {
  std::vector<std::string> names;
  for (const auto& c : cameras) names.push_back(c ? c->name() : "<gone>");
  return names;
}

class BlurEffectsTest : public ::testing::Test {
 protected:
  testsupport::FrameDriver frames;
};

TEST_F(BlurEffectsTest, BlurSpreadFollowsTheScreenWidth) {
  // The listed spreads are half the blur size plus 0.4, 0.8 and 1.8, the last two used twice: for
  // 2.4 that is 1.2 + 0.4 = 1.6, then 2.0 and 3.0.
  const struct {
    int width;
    float blurSize;
    std::vector<float> parameters;
  } cases[] = {
      {1080, 2.4f, {1.6f, 2.0f, 2.0f, 3.0f, 3.0f}},
      {720, 1.9f, {1.35f, 1.75f, 1.75f, 2.75f, 2.75f}},  // clamped up from 1.2
      {2560, 6.0f, {3.4f, 3.8f, 3.8f, 4.8f, 4.8f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    // Each width starts from a fresh world; cameras left from the previous case would otherwise
    // lie beneath the new dialog and be collected too.
    testsupport::FrameDriver::ResetWorld();
    testsupport::ScreenSize screen(c.width, c.width / 2);
    MakeCamera("Scene", 0);
    auto* blur = MakeCamera("Dialog", 10)->gameObject()->AddComponent<PreBlurOnce>();
    frames.Step();
    EXPECT_FLOAT_EQ(blur->blurSize, c.blurSize);
    auto blits = testsupport::BlitsThrough(blur->blurMaterial.get());
    ASSERT_EQ(blits.size(), 6u);
    // Five blur passes and one draw. After the first, passes 2 and 1 run in pairs that share a
    // spread; pass 0 puts the result on the screen.
    const int passes[] = {1, 2, 1, 2, 1, 0};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(blits[i]->pass, passes[i]) << i;
    for (std::size_t i = 0; i < 5; ++i)
      EXPECT_NEAR(blits[i]->values.GetFloat("_Parameter"), c.parameters[i], 1e-5) << i;
    EXPECT_FLOAT_EQ(blits[0]->values.GetFloat("_Light"), 0.6f);
    EXPECT_EQ(blits[5]->source, blur->rt);
    EXPECT_EQ(blits[5]->target, nullptr);  // onto the dialog camera's screen
    EXPECT_EQ(blur->rt->width(), c.width >> 1);
    // No blit may touch an image already given back to the pool, where another user could be
    // writing to it.
    for (const auto* b : blits) EXPECT_FALSE(b->usesReturnedImage);
  }
}

TEST_F(BlurEffectsTest, ABuiltBackdropOnlyDrawsAndIsRebuiltWhenLost) {
  testsupport::ScreenSize screen(1080, 540);
  Camera* scene = MakeCamera("Scene", 0);
  // Every layer bit is set, so the mask expected during the capture is simply this one without bit
  // 4: ~(1 << 4) = ~16.
  scene->cullingMask = -1;
  Camera* own = MakeCamera("Dialog", 10);
  auto* blur = own->gameObject()->AddComponent<PreBlurOnce>();
  frames.Step();
  EXPECT_FALSE(scene->enabled());
  EXPECT_EQ(Names(blur->disabledCameras), (std::vector<std::string>{"Scene"}));
  // The scene is rendered once into the cache, without the water layer (4), then restored.
  auto renders = testsupport::EventsOf(RenderEventKind::CameraRender);
  ASSERT_EQ(RenderedCameras(true), (std::vector<std::string>{"Scene"}));
  for (const auto* r : renders)
    if (r->onDemand) {
      EXPECT_EQ(r->cullingMask, ~16);
      EXPECT_EQ(r->target, blur->cacheTexture);
    }
  EXPECT_EQ(scene->cullingMask, -1);
  EXPECT_EQ(scene->targetTexture, nullptr);

  // Counting takes reveals an image taken and returned within a frame, which the number in use
  // would not show.
  std::size_t takes = RenderTexturePool::takes();
  frames.Step(3);
  EXPECT_EQ(RenderTexturePool::takes(), takes);  // a built backdrop takes no image a frame
  EXPECT_TRUE(RenderedCameras(true).empty());
  // One draw although three frames ran: the render log covers the latest frame.
  EXPECT_EQ(testsupport::BlitsThrough(blur->blurMaterial.get()).size(), 1u);

  // After the loss the next frame has to go through the whole build again: the scene, though
  // switched off, is rendered on demand and the five blur passes run before the draw.
  RenderTexturePool::LoseAll();
  frames.Step();
  EXPECT_EQ(RenderedCameras(true), (std::vector<std::string>{"Scene"}));  // cache re-rendered
  EXPECT_EQ(testsupport::BlitsThrough(blur->blurMaterial.get()).size(), 6u);

  // A camera beneath that renders into its own image is collected but never drawn in.
  engine::Object::DestroyImmediate(blur);
  auto image = std::make_shared<engine::RenderTexture>(8, 8, 0);
  scene->targetTexture = image;
  // The old component gave the scene camera back when it was destroyed, so this one finds it
  // enabled and collects it anew.
  blur = own->gameObject()->AddComponent<PreBlurOnce>();
  frames.Step();
  EXPECT_FALSE(scene->enabled());
  EXPECT_TRUE(RenderedCameras(true).empty());
  engine::Object::DestroyImmediate(blur);
  EXPECT_TRUE(scene->enabled());
  EXPECT_EQ(RenderTexturePool::inUse(), 0u);
}

class BlurChainTest : public BlurEffectsTest {
 protected:
  // The step between the two components matters: it lets the lower one build its cache and switch
  // S0 and S5 off, so that the upper one finds D10 alone still rendering beneath it.
  void SetUp() override {
    MakeCamera("S0", 0);
    MakeCamera("S5", 5);
    lowerCamera = MakeCamera("D10", 10);
    lower = lowerCamera->gameObject()->AddComponent<PreBlurOnce>();
    frames.Step();
    upperCamera = MakeCamera("D20", 20);
    upper = upperCamera->gameObject()->AddComponent<PreBlurOnce>();
    frames.Step();
  }
  static bool On(const std::string& name) {
    return engine::GameObject::Find(name)->GetComponent<Camera>()->enabled();
  }
  testsupport::ScreenSize screen{1080, 540};
  Camera* lowerCamera = nullptr;
  Camera* upperCamera = nullptr;
  PreBlurOnce* lower = nullptr;
  PreBlurOnce* upper = nullptr;
};

TEST_F(BlurChainTest, TheUpperTakesOverAndComposesFromTheLowerCache) {
  EXPECT_EQ(upper->previousBlur(), lower);
  EXPECT_EQ(lower->nextBlur(), upper);
  EXPECT_FALSE(lower->enabled());
  EXPECT_EQ(lower->rt, nullptr);  // given back and forgotten when disabled
  EXPECT_EQ(Names(lower->disabledCameras), (std::vector<std::string>{"S0", "S5"}));
  // S0 and S5 were off already, so they stay on the lower's list and D10 is all the upper adds.
  EXPECT_EQ(Names(upper->disabledCameras), (std::vector<std::string>{"D10"}));
  // Only the dialog layer is rendered again; the bottom cameras come from the cache.
  EXPECT_EQ(RenderedCameras(true), (std::vector<std::string>{"D10"}));
  // A blit without a material is a plain copy, here the lower cache being carried into the upper's
  // picture.
  auto copies = testsupport::BlitsThrough(nullptr);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0]->source, lower->cacheTexture);

  // Destroying the upper brings the dialog camera back and the lower draws its own backdrop.
  engine::Object::DestroyImmediate(upper);
  EXPECT_TRUE(On("D10"));
  EXPECT_TRUE(lower->enabled());
  EXPECT_EQ(lower->nextBlur(), nullptr);
  frames.Step();
  EXPECT_TRUE(RenderedCameras(true).empty());  // its cache is intact
  // The blurred image was given back when the lower was disabled, so the blur passes run again
  // although the cache needs no rendering.
  EXPECT_EQ(testsupport::BlitsThrough(lower->blurMaterial.get()).size(), 6u);
  EXPECT_FALSE(On("S0"));

  engine::Object::DestroyImmediate(lower);
  EXPECT_TRUE(On("S0"));
  EXPECT_TRUE(On("S5"));
  EXPECT_EQ(RenderTexturePool::inUse(), 0u);
}

TEST_F(BlurChainTest, DestroyingTheLowerFirstHandsItsCamerasUp) {
  engine::Object::DestroyImmediate(lower);
  EXPECT_EQ(upper->previousBlur(), nullptr);
  // The lower's cameras go in front of the upper's own, which keeps the list in depth order: 0, 5,
  // 10.
  EXPECT_EQ(Names(upper->disabledCameras), (std::vector<std::string>{"S0", "S5", "D10"}));
  EXPECT_FALSE(On("S0"));
  frames.Step();
  engine::Object::DestroyImmediate(upper);
  for (const char* name : {"S0", "S5", "D10"}) EXPECT_TRUE(On(name)) << name;
  EXPECT_EQ(RenderTexturePool::inUse(), 0u);
}

TEST_F(BlurEffectsTest, GaussianBlurShrinksBlursAndCopiesOut) {
  testsupport::ScreenSize screen(1920, 1080);
  Camera* camera = MakeCamera("Main");
  auto* blur = camera->gameObject()->AddComponent<GaussianBlur>();
  blur->material = std::make_shared<engine::Material>(nullptr);
  blur->BlurRadius = 2.5f;
  blur->iteration = 2;
  frames.Step();
  auto blits = testsupport::EventsOf(RenderEventKind::Blit);
  // One shrinking copy to a quarter of the screen size, two iterations of a vertical and a
  // horizontal blur, and one copy out: 1 + 2 * 2 + 1 = 6.
  ASSERT_EQ(blits.size(), 6u);
  EXPECT_EQ(blits[0]->material, nullptr);
  EXPECT_EQ(blits[0]->target->width(), 480);
  EXPECT_EQ(blits[0]->target->height(), 270);
  for (std::size_t i : {1u, 3u})
    EXPECT_EQ(blits[i]->values.GetVector("_offsets"), (engine::Vector4{0, 2.5f, 0, 0}));
  for (std::size_t i : {2u, 4u})
    EXPECT_EQ(blits[i]->values.GetVector("_offsets"), (engine::Vector4{2.5f, 0, 0, 0}));
  EXPECT_EQ(blits[1]->pass, -1);  // every pass
  EXPECT_EQ(blits[5]->target, nullptr);
  EXPECT_EQ(RenderTexturePool::inUse(), 0u);

  testsupport::LogCapture log;
  // Without a material the effect logs a message, and the pool must still end up with nothing in
  // use.
  blur->material = nullptr;
  frames.Step();
  EXPECT_TRUE(log.contains("has no material"));
  EXPECT_EQ(RenderTexturePool::inUse(), 0u);
}

TEST_F(BlurEffectsTest, TransitionCapturesTheCamerasBeneathOnceAndShowsThemThroughItsMaterial) {
  testsupport::ScreenSize screen(800, 600);
  MakeCamera("Low", 0);
  MakeCamera("High", 50);
  Camera* own = MakeCamera("Fade", 10);
  // With its own camera off the transition applies no depth limit, which is why High at 50 ends up
  // collected although Fade is at 10.
  own->set_enabled(false);
  auto* transition = own->gameObject()->AddComponent<Transition>();
  transition->EnableCameras();  // nothing collected: the own camera stays as it is
  EXPECT_FALSE(own->enabled());

  auto material = std::make_shared<engine::Material>(nullptr);
  transition->material = material;
  transition->set_Amount(0.4f);
  EXPECT_FLOAT_EQ(material->GetFloat("_Amount"), 0.4f);
  transition->DisableCameras();  // own camera off: every enabled camera, whatever its depth
  EXPECT_EQ(Names(transition->disabledCameras), (std::vector<std::string>{"Low", "High"}));
  EXPECT_TRUE(own->enabled());

  frames.Step();
  EXPECT_EQ(RenderedCameras(true), (std::vector<std::string>{"Low", "High"}));
  auto shown = testsupport::BlitsThrough(material.get());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->source, transition->rt);
  EXPECT_EQ(transition->rt->width(), 800);
  EXPECT_EQ(transition->rt->depth(), 16);
  frames.Step();
  EXPECT_TRUE(RenderedCameras(true).empty());  // captured once
  EXPECT_EQ(testsupport::BlitsThrough(material.get()).size(), 1u);

  // Disabling gives the image back; EnableCameras then undoes DisableCameras, switching the
  // collected cameras on and the own camera off.
  transition->set_enabled(false);
  EXPECT_EQ(transition->rt, nullptr);
  EXPECT_EQ(RenderTexturePool::inUse(), 0u);
  transition->EnableCameras();
  EXPECT_FALSE(own->enabled());
  EXPECT_TRUE(engine::GameObject::Find("Low")->GetComponent<Camera>()->enabled());

  // Without a material the picture passes through untouched.
  transition->material = nullptr;
  transition->set_enabled(true);
  // EnableCameras switched this camera off, and without it the component would have no picture to
  // pass on.
  own->set_enabled(true);
  frames.Step();
  auto copies = testsupport::BlitsThrough(nullptr);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0]->target, nullptr);
  EXPECT_TRUE(RenderedCameras(true).empty());
}

class ScreenShotTest : public BlurEffectsTest {
 protected:
  // Each pixel stores its own position, red for x and green for y, so a captured colour tells
  // where it was read. Coordinates up to 39 and 19 fit a byte.
  void SetUp() override {
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x)
        engine::ScreenImage::SetPixel(x, y,
                                      {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 1, 255});
    shot = engine::GameObject::Create("Shot")->AddComponent<ScreenShot>();
  }
  // Starts filled with zeros, so a pixel that no capture wrote compares equal to a default Rgba8.
  static std::shared_ptr<engine::Texture2D> Texture(int w, int h) {
    return std::make_shared<engine::Texture2D>(
        "cap", w, h, "rgba32", std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4)));
  }
  // Rows follow one another at four bytes a pixel: (3, 3) in a texture 4 wide starts at (3 * 4 +
  // 3) * 4 = 60.
  static engine::Rgba8 Pixel(const engine::Texture2D& t, int x, int y) {
    const auto* p = &t.pixels()[static_cast<std::size_t>((y * t.width() + x) * 4)];
    return {p[0], p[1], p[2], p[3]};
  }
  testsupport::ScreenSize screen{40, 20};
  ScreenShot* shot = nullptr;
  int calls = 0;
};

TEST_F(ScreenShotTest, CapturesAKnownPatternAtTheEndOfTheFrame) {
  auto texture = Texture(4, 4);
  shot->ShotPicture(texture, 10, 5, 4, 4, TorvikHot::Callback<>::FromFunction([this] { ++calls; }));
  EXPECT_EQ(calls, 0);
  frames.Step();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Pixel(*texture, 0, 0), (engine::Rgba8{10, 5, 1, 255}));
  EXPECT_EQ(Pixel(*texture, 3, 3), (engine::Rgba8{13, 8, 1, 255}));
  EXPECT_EQ(testsupport::EventsOf(RenderEventKind::Upload).size(), 1u);

  // Partly off the screen: only what lies on it is read, the rest of the texture stays.
  auto edge = Texture(4, 4);
  // Asks for x 38 to 41 and y 18 to 21 on a 40 by 20 screen, so a 2 by 2 corner can be read: (1,
  // 1) holds screen pixel (39, 19) and (2, 2) keeps its zeros.
  shot->ShotPicture(edge, 38, 18, 4, 4, TorvikHot::Callback<>::FromFunction([this] { ++calls; }));
  frames.Step();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Pixel(*edge, 1, 1), (engine::Rgba8{39, 19, 1, 255}));
  EXPECT_EQ(Pixel(*edge, 2, 2), (engine::Rgba8{}));
  // The shared pointer still keeps the C++ object, but its life record no longer points to it once
  // the engine has destroyed it.
  EXPECT_EQ(texture->life()->object, nullptr);  // the replaced texture was destroyed

  engine::Object::DestroyImmediate(shot);
  EXPECT_EQ(edge->life()->object, nullptr);  // the held one goes with the component
}

TEST_F(ScreenShotTest, TwoCallsInOneFrameUseTheSecondAndADestroyedTextureCancels) {
  auto first = Texture(2, 2), second = Texture(2, 2);
  int firstCalls = 0;
  shot->ShotPicture(first, 0, 0, 2, 2, TorvikHot::Callback<>::FromFunction([&] { ++firstCalls; }));
  // The second call replaces the texture and callback of the first. Both requests still run at the
  // end of the frame and both use the second's, which is why calls reaches 2 and firstCalls stays
  // 0.
  shot->ShotPicture(second, 1, 1, 2, 2, TorvikHot::Callback<>::FromFunction([this] { ++calls; }));
  frames.Step();
  EXPECT_EQ(firstCalls, 0);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Pixel(*second, 0, 0), (engine::Rgba8{1, 1, 1, 255}));
  EXPECT_EQ(first->life()->object, nullptr);

  auto gone = Texture(2, 2);
  shot->ShotPicture(gone, 0, 0, 2, 2, TorvikHot::Callback<>::FromFunction([this] { ++calls; }));
  // Destroyed between the request and the end of the frame: neither the read nor the callback may
  // happen, so calls keeps its 2.
  engine::Object::DestroyImmediate(gone.get());
  frames.Step();
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(testsupport::EventsOf(RenderEventKind::ReadPixels).empty());
}

TEST_F(BlurEffectsTest, SnapBlurReadsTheScreenBlursAQuarterCopyAndKeepsItsFirstSize) {
  testsupport::ScreenSize screen(1920, 1080);
  Camera* camera = MakeCamera("Snap", 30);
  auto* snap = camera->gameObject()->AddComponent<ScreenSnapBlur>();
  snap->blurMaterial = std::make_shared<engine::Material>(nullptr);
  frames.Step();
  ASSERT_NE(snap->rt1, nullptr);
  EXPECT_EQ(snap->rt1->width(), 480);
  EXPECT_EQ(snap->rt1->height(), 270);
  EXPECT_EQ(snap->rt1->format(), engine::RenderTextureFormat::ARGBHalf);
  EXPECT_EQ(snap->capTexuture->format(), "rgb24");
  auto reads = testsupport::EventsOf(RenderEventKind::ReadPixels);
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0]->rect.width, 1920);
  // Copy in, two blur pairs, then the copy replaces the camera's picture.
  auto blits = testsupport::EventsOf(RenderEventKind::Blit);
  ASSERT_EQ(blits.size(), 6u);
  EXPECT_EQ(blits[0]->source, snap->capTexuture);
  EXPECT_EQ(blits[5]->source, snap->rt1);
  EXPECT_EQ(blits[5]->target, nullptr);

  {
    testsupport::ScreenSize smaller(1280, 720);
    frames.Step();
    auto read = testsupport::EventsOf(RenderEventKind::ReadPixels);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->rect.width, 1280);  // clamped to the screen that exists
    // The first size is kept and the quarter copy with it, 1920 / 4 = 480; the read alone shrinks,
    // since pixels beyond 1280 do not exist.
    EXPECT_EQ(snap->screenWidth, 1920);
    EXPECT_EQ(snap->rt1->width(), 480);
  }
  engine::Object::DestroyImmediate(snap);
  EXPECT_EQ(RenderTexturePool::inUse(), 0u);
}

}  // namespace
