// Camera components on real cameras and the frame loop: the grab camera glued to the main camera
// and its published image, renderers moved after image effects, the depth switch and the
// replacement shader.
#include "presentation/camera_components.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/render_texture_pool.h"
#include "platform/render/renderer.h"
#include "platform/render/shader_globals.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "presentation/distortion_mobile_camera.h"
#include "support/frame_driver.h"
#include "support/render_record.h"
#include "support/screen_size.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::RenderEventKind;

// Builds small scenes from real engine objects, steps the frame loop and reads back component
// fields, camera state, shader globals and recorded render events. Components that need their
// fields when they start are added to an inactive holder, filled in and only then switched on.
// Checks placed before a Step cover what activation does by itself; checks after it cover work
// that needs a frame. The fixed 1920 by 1080 screen is what the expected image sizes are worked
// out from.
class CameraComponentsTest : public ::testing::Test {
 protected:
  static Camera* MainCamera(float depth = 0) {
    Camera* camera = testsupport::MakeCamera("Main", depth);
    camera->gameObject()->set_tag("MainCamera");
    return camera;
  }
  // Shader globals are process-wide, so a grab image published by one test would still be visible
  // to the next without this reset.
  void TearDown() override { engine::ShaderGlobals::Reset(); }
  testsupport::ScreenSize screen{1920, 1080};
  testsupport::FrameDriver frames;
};

TEST_F(CameraComponentsTest, GrabImageSizeFollowsTheScale) {
  // Each side of the screen is multiplied by the scale: 0.3 gives 1920 * 0.3 = 576 and 1080 * 0.3
  // = 324.
  const struct {
    float scale;
    int width, height;
  } cases[] = {{0.5f, 960, 540}, {0.3f, 576, 324}, {1, 1920, 1080}};
  for (const auto& c : cases) {
    // Each scale starts in an empty world; a component left from the previous case would compete
    // for the same global texture name.
    testsupport::FrameDriver::ResetWorld();
    MainCamera();
    auto* holder = GameObject::Create("Holder");
    // The holder is inactive while TextureScale is set, so the component starts with the scale of
    // this case and not its default.
    holder->SetActive(false);
    auto* grab = holder->AddComponent<DistortionMobileCamera>();
    grab->TextureScale = c.scale;
    holder->SetActive(true);
    frames.Step();
    ASSERT_NE(grab->renderTexture, nullptr) << c.scale;
    EXPECT_EQ(grab->renderTexture->width(), c.width);
    EXPECT_EQ(grab->renderTexture->height(), c.height);
    EXPECT_EQ(grab->renderTexture->depth(), 16);
    EXPECT_EQ(engine::ShaderGlobals::GetTexture("_GrabTextureMobile"), grab->renderTexture);
  }
}

TEST_F(CameraComponentsTest, TheGrabCameraWaitsForAMainCameraAndFollowsIt) {
  auto* grab = GameObject::Create("Holder")->AddComponent<DistortionMobileCamera>();
  frames.Step(3);
  EXPECT_EQ(grab->waterCamera, nullptr);  // no main camera yet: still waiting

  // Depth, field of view and culling mask are set to unusual values so that the checks below can
  // tell a copied setting from a fixed one.
  Camera* main = MainCamera(4);
  main->fieldOfView = 40;
  main->cullingMask = 0xff;
  main->transform()->set_position({1, 2, 3});
  frames.Step();
  Camera* camera = grab->waterCamera.get();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->gameObject()->name(), "RenderTextureCamera");
  EXPECT_EQ(camera->transform()->parent(), main->transform());
  // One less than the main camera's 4, which puts the grab camera directly ahead of it in render
  // order.
  EXPECT_FLOAT_EQ(camera->depth, 3);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 40);
  // -17 is ~16, every layer bit except bit 4. The mask does not come from the main camera, whose
  // 0xff would have given another number.
  EXPECT_EQ(camera->cullingMask, -17);
  EXPECT_EQ(camera->clearFlags, engine::CameraClearFlags::Depth);
  EXPECT_EQ(camera->targetTexture, grab->renderTexture);
  EXPECT_EQ(camera->transform()->position(), (engine::Vector3{1, 2, 3}));
  // It renders just before the main camera, into the grab image.
  frames.Step();
  EXPECT_EQ(testsupport::RenderedCameras(false), (std::vector<std::string>{"RenderTextureCamera", "Main"}));

  // The enabled state is carried over by the frame loop, so each change of the main camera needs a
  // Step before it shows on the grab camera.
  main->set_enabled(false);
  frames.Step();
  EXPECT_FALSE(camera->enabled());
  main->set_enabled(true);
  frames.Step();
  EXPECT_TRUE(camera->enabled());

  // A lost image rebuilds everything at the end of the frame.
  engine::RenderTexturePool::LoseAll();
  frames.Step();
  ASSERT_NE(grab->waterCamera, nullptr);
  // The rebuild makes a new camera, so the old pointer serves only as an address to compare with
  // and must not be dereferenced from here on.
  EXPECT_NE(grab->waterCamera.get(), camera);
  EXPECT_TRUE(grab->renderTexture->IsCreated());
  // Still one image in use: the lost one went back to the pool when its replacement was taken.
  EXPECT_EQ(engine::RenderTexturePool::inUse(), 1u);

  // The grab camera is a child of the main camera, not of the holder, so destroying the holder
  // would not take it along; the component has to remove the camera, the global and the pooled
  // image itself.
  engine::Object::Destroy(grab->gameObject());
  frames.Step();
  EXPECT_EQ(GameObject::Find("RenderTextureCamera"), nullptr);
  EXPECT_EQ(engine::ShaderGlobals::GetTexture("_GrabTextureMobile"), nullptr);
  EXPECT_EQ(engine::RenderTexturePool::inUse(), 0u);
}

TEST_F(CameraComponentsTest, RenderersMoveAfterTheImageEffectsWhileOn) {
  Camera* ui = testsupport::MakeCamera("UI", 5);
  auto* root = GameObject::Create("Effects");
  auto material = std::make_shared<engine::Material>(nullptr);
  auto* drawn = root->AddComponent<engine::MeshRenderer>();
  drawn->set_sharedMaterial(material);
  auto* child = GameObject::Create("Bare");
  child->transform()->SetParent(root->transform());
  auto* bare = child->AddComponent<engine::MeshRenderer>();  // no material
  auto* hidden = GameObject::Create("Hidden");
  hidden->transform()->SetParent(root->transform());
  // Its object is switched off before collection, so this renderer is left out and keeps its
  // enabled flag.
  auto* inactive = hidden->AddComponent<engine::MeshRenderer>();
  hidden->SetActive(false);

  auto* holder = GameObject::Create("Holder");
  holder->SetActive(false);
  auto* after = holder->AddComponent<RenderAfterAllEffect>();
  after->targetCamera = ui;
  after->targetGameObject = root;
  holder->SetActive(true);
  // Collected renderers are disabled so that the normal pass skips them; the command buffer on the
  // target camera draws them instead.
  EXPECT_FALSE(drawn->enabled);
  EXPECT_FALSE(bare->enabled);
  EXPECT_TRUE(inactive->enabled);
  EXPECT_EQ(after->renders.size(), 2u);
  frames.Step();
  auto draws = testsupport::EventsOf(RenderEventKind::CommandDraw);
  // Two renderers were collected but only one is drawn, because the bare one has no material to
  // draw with.
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->camera, ui);
  EXPECT_EQ(draws[0]->renderer, drawn);

  // Disabling has to undo both halves: the renderers come back on and the camera loses its command
  // buffer, or they would be drawn twice.
  after->set_enabled(false);
  EXPECT_TRUE(drawn->enabled);
  EXPECT_TRUE(bare->enabled);
  EXPECT_TRUE(ui->GetCommandBuffers(engine::CameraEvent::AfterImageEffects).empty());

  // Enabling again collects anew, including what was added since.
  hidden->SetActive(true);
  after->set_enabled(true);
  EXPECT_EQ(after->renders.size(), 3u);
  EXPECT_FALSE(inactive->enabled);
  frames.Step();
  // The third renderer has no material either, so collecting it adds no draw.
  EXPECT_EQ(testsupport::EventsOf(RenderEventKind::CommandDraw).size(), 1u);
  after->set_enabled(false);

  // Without both targets nothing is collected and nothing is switched.
  after->targetCamera = nullptr;
  after->set_enabled(true);
  EXPECT_TRUE(drawn->enabled);
}

TEST_F(CameraComponentsTest, DepthSwitchAndReplacementShader) {
  Camera* main = MainCamera();
  GameObject::Create("Depth")->AddComponent<SetDepthCamera>();
  EXPECT_EQ(main->depthTextureMode, engine::DepthTextureMode::None);  // before its first frame
  frames.Step();
  EXPECT_EQ(main->depthTextureMode, engine::DepthTextureMode::Depth);

  // Depth -5 makes this camera render before the main one at depth 0, which is why it is the first
  // recorded render below.
  Camera* light = testsupport::MakeCamera("Light", -5);
  auto shader = std::make_shared<engine::Shader>("shadow", "Custom/ShadowReplace", "");
  auto* holder = GameObject::Create("Projector");
  holder->SetActive(false);
  auto* projector = holder->AddComponent<ShadowProjector>();
  projector->_lightCamera = light;
  projector->_shadowReplaceShader = shader;
  holder->SetActive(true);
  // Checked before any Step: the replacement shader is installed on activation.
  EXPECT_EQ(light->replacementShader(), shader);
  EXPECT_EQ(light->replacementTag(), "RenderType");
  frames.Step();
  auto renders = testsupport::EventsOf(RenderEventKind::CameraRender);
  ASSERT_FALSE(renders.empty());
  EXPECT_EQ(renders[0]->camera, light);
  EXPECT_EQ(renders[0]->replacementShader, shader);
}

}  // namespace
