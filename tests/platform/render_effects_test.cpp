// The render pass's effect machinery as data: image effects chained through pool images into the
// camera's target, command buffers after them, immediate quads, pixel reads of the screen image
// and the render-image pool's reuse and loss.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/application.h"
#include "platform/render/graphics.h"
#include "platform/render/image_effect.h"
#include "platform/render/material.h"
#include "platform/render/render_log.h"
#include "platform/render/render_texture.h"
#include "platform/render/render_texture_pool.h"
#include "platform/render/renderer.h"
#include "platform/render/screen_image.h"
#include "platform/scene/game_object.h"
#include "platform/scene/mono_behaviour.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/render_record.h"
#include "support/screen_size.h"

namespace {

using engine::RenderEventKind;
using engine::RenderTexture;
using engine::RenderTexturePool;

// Copies its source through its material; remembers what it was given.
class CopyEffect : public engine::MonoBehaviour, public engine::ImageEffect {
 public:
  // Built on a null shader. Such a material still reports one pass, which makes pass 0 of the Blit
  // below a valid choice.
  std::shared_ptr<engine::Material> material = std::make_shared<engine::Material>(nullptr);
  // Source and destination of each call in order. Holding shared pointers keeps the images alive
  // after the frame, so tests can compare them once they are back in the pool.
  std::vector<std::pair<std::shared_ptr<RenderTexture>, std::shared_ptr<RenderTexture>>> calls;
  bool fail = false;
  void OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                     const std::shared_ptr<RenderTexture>& destination) override {
    // Recorded before the throw, so a failing effect still shows that it was called. The throw
    // comes before the Blit, which means a failing effect draws nothing into its destination.
    calls.emplace_back(source, destination);
    if (fail) throw std::runtime_error("effect failed");
    engine::Graphics::Blit(source, destination, material, 0);
  }
};

class RenderEffectsTest : public ::testing::Test {
 protected:
  // The tests rely on this size: a camera without a target texture gives its first effect a 64 by
  // 32 source, and the pixel test fills exactly this many pixels.
  testsupport::ScreenSize screen{64, 32};
  testsupport::FrameDriver frames;
};

TEST_F(RenderEffectsTest, ImageEffectsChainThroughPoolImagesIntoTheCameraTarget) {
  engine::Camera* camera = testsupport::MakeCamera("Main");
  auto* first = camera->gameObject()->AddComponent<CopyEffect>();
  auto* off = camera->gameObject()->AddComponent<CopyEffect>();
  auto* last = camera->gameObject()->AddComponent<CopyEffect>();
  // Disabled in the middle of the list on purpose: the chain has to link the first effect straight
  // to the last, across the one it skips.
  off->set_enabled(false);
  frames.Step();

  ASSERT_EQ(first->calls.size(), 1u);
  ASSERT_EQ(last->calls.size(), 1u);
  EXPECT_TRUE(off->calls.empty());
  // These names refer into the calls vector. The later steps append to that vector and may move
  // its elements, so src and mid must not be used after them.
  const auto& [src, mid] = first->calls[0];
  ASSERT_NE(src, nullptr);
  EXPECT_EQ(src->width(), 64);
  EXPECT_EQ(src->height(), 32);
  EXPECT_EQ(mid, last->calls[0].first);       // the first one's picture is the next one's source
  EXPECT_EQ(last->calls[0].second, nullptr);  // the last one draws onto the screen
  EXPECT_EQ(RenderTexturePool::inUse(), 0u);
  // Checked along with inUse: the frame did take images, as src shows, and each take was matched
  // by a return.
  EXPECT_EQ(RenderTexturePool::takes(), RenderTexturePool::returns());
  // The camera renders first, then the two copies; nothing draws from a given-back image.
  const auto& events = engine::RenderLog::Events();
  // One camera render plus one blit for each of the two enabled effects. As an assertion it also
  // guards the indexing of events[0] below.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, RenderEventKind::CameraRender);
  for (const auto& e : events) EXPECT_FALSE(e.usesReturnedImage);

  // A steady frame takes its images from the pool again.
  std::size_t made = RenderTexturePool::made();
  // The count is read after the first frame has filled the pool. Three more frames with the same
  // sizes must leave it unchanged, or images would pile up while the game runs.
  frames.Step(3);
  EXPECT_EQ(RenderTexturePool::made(), made);
}

TEST_F(RenderEffectsTest, AFailingEffectIsReportedAndTheChainGoesOn) {
  testsupport::LogCapture log;
  engine::Camera* camera = testsupport::MakeCamera("Main");
  auto* bad = camera->gameObject()->AddComponent<CopyEffect>();
  bad->fail = true;
  auto* good = camera->gameObject()->AddComponent<CopyEffect>();
  frames.Step();
  EXPECT_TRUE(log.contains("effect failed"));
  EXPECT_EQ(good->calls.size(), 1u);
  // The throwing effect must not leak: images taken for its step have to go back to the pool on
  // the failure path as well.
  EXPECT_EQ(RenderTexturePool::inUse(), 0u);
}

TEST_F(RenderEffectsTest, CommandBuffersRunAfterImageEffectsOnTheirCamera) {
  engine::Camera* camera = testsupport::MakeCamera("Main");
  camera->gameObject()->AddComponent<CopyEffect>();
  auto* go = engine::GameObject::Create("Sharp");
  auto* renderer = go->AddComponent<engine::MeshRenderer>();
  auto material = std::make_shared<engine::Material>(nullptr);
  auto buffer = std::make_shared<engine::CommandBuffer>();
  buffer->DrawRenderer(renderer, material);
  camera->AddCommandBuffer(engine::CameraEvent::AfterImageEffects, buffer);
  // The same buffer at the same point is held once. Were it kept twice, the frame would log four
  // events, with the draw repeated, and the size check below would fail.
  camera->AddCommandBuffer(engine::CameraEvent::AfterImageEffects, buffer);  // once per point
  frames.Step();
  const auto& events = engine::RenderLog::Events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].kind, RenderEventKind::Blit);
  EXPECT_EQ(events[2].kind, RenderEventKind::CommandDraw);
  EXPECT_EQ(events[2].renderer, renderer);
  // The renderer was given no material of its own, so the logged one can come from the
  // DrawRenderer call alone.
  EXPECT_EQ(events[2].material, material);

  // One removal is enough although the buffer was added twice. The check after the next step also
  // relies on the log no longer holding the previous frame's draws.
  camera->RemoveCommandBuffer(engine::CameraEvent::AfterImageEffects, buffer);
  frames.Step();
  EXPECT_TRUE(testsupport::EventsOf(RenderEventKind::CommandDraw).empty());
}

TEST_F(RenderEffectsTest, QuadsRecordVerticesPassAndProjection) {
  auto material = std::make_shared<engine::Material>(nullptr);
  material->SetFloat("_Amount", 0.25f);
  engine::GL::PushMatrix();
  engine::GL::LoadOrtho();
  engine::GL::SetPass(material, 1);
  engine::GL::Begin(engine::GL::QUADS);
  // Vertex3 closes a vertex with the coordinates set just before it, so MultiTexCoord has to come
  // first. The second round, with v = 1, gives position (1, 1, 0) and uv1 (1, 2, 1).
  for (float v : {0.0f, 1.0f}) {
    engine::GL::MultiTexCoord(0, {v, v, 0});
    engine::GL::MultiTexCoord(1, {1, 2, v});
    engine::GL::Vertex3(v, v, 0);
  }
  engine::GL::End();
  material->SetFloat("_Amount", 0.5f);  // the quad keeps the value of its draw
  engine::GL::PopMatrix();
  // An empty Begin and End pair still logs a quad. Its projection flag shows what PopMatrix
  // restored.
  engine::GL::Begin(engine::GL::QUADS);
  engine::GL::End();

  auto quads = testsupport::EventsOf(RenderEventKind::Quad);
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_TRUE(quads[0]->orthographic);
  EXPECT_FALSE(quads[1]->orthographic);  // popped
  EXPECT_EQ(quads[0]->pass, 1);
  EXPECT_FLOAT_EQ(quads[0]->values.GetFloat("_Amount"), 0.25f);
  ASSERT_EQ(quads[0]->vertices.size(), 2u);
  EXPECT_EQ(quads[0]->vertices[1].uv1, (engine::Vector3{1, 2, 1}));
  EXPECT_EQ(quads[0]->vertices[1].position, (engine::Vector3{1, 1, 0}));
}

// ReadPixels returns the part of the screen it really read. The part cut off at the low edges
// shifts the place in the texture where writing starts, rather than sliding the picture to the
// corner.
TEST_F(RenderEffectsTest, PixelReadsCopyTheScreenClippedToScreenAndTexture) {
  // A known pattern: each pixel holds its own coordinates.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x)
      engine::ScreenImage::SetPixel(x, y,
                                    {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7, 255});
  // In the second case the rectangle starts at (-2, -1), so two columns and one row lie off the
  // screen. The read becomes 2 by 3 pixels from (0, 0) and lands at texture pixel (2, 1). In the
  // fourth, a 6 by 6 texture written from (2, 2) has room for 4 by 4 of the 8 by 8 asked for.
  struct Case {
    engine::Rect rect;
    int destX, destY;
    engine::Rect read;   // in screen pixels
    int firstX, firstY;  // texture pixel that gets the read's first pixel
  } cases[] = {
      {{10, 5, 4, 4}, 0, 0, {10, 5, 4, 4}, 0, 0},
      {{-2, -1, 4, 4}, 0, 0, {0, 0, 2, 3}, 2, 1},    // partly below and left of the screen
      {{62, 30, 4, 4}, 0, 0, {62, 30, 2, 2}, 0, 0},  // partly past the top right
      {{0, 0, 8, 8}, 2, 2, {0, 0, 4, 4}, 2, 2},      // the texture ends first
      {{100, 100, 4, 4}, 0, 0, {100, 100, 0, 0}, 0, 0},
  };
  for (const auto& c : cases) {
    engine::Texture2D texture("shot", 6, 6, "rgba32", std::vector<std::uint8_t>(6 * 6 * 4, 0));
    engine::Rect read = engine::Graphics::ReadPixels(texture, c.rect, c.destX, c.destY);
    SCOPED_TRACE(c.rect.x);
    EXPECT_EQ(read.x, c.read.x);
    EXPECT_EQ(read.y, c.read.y);
    EXPECT_EQ(read.width, c.read.width);
    EXPECT_EQ(read.height, c.read.height);
    // A rectangle wholly off the screen reads nothing and must leave the zeroed texture untouched.
    // There is no first pixel to look at, so the checks below are skipped.
    if (read.width == 0) {
      for (auto b : texture.pixels()) EXPECT_EQ(b, 0);
      continue;
    }
    // Four bytes a pixel, rows of six: pixel (2, 1) starts at byte (1 * 6 + 2) * 4 = 32. Red and
    // green there hold the screen coordinates the pixel came from.
    const std::uint8_t* p = &texture.pixels()[static_cast<std::size_t>((c.firstY * 6 + c.firstX) * 4)];
    EXPECT_EQ(p[0], static_cast<std::uint8_t>(read.x));
    EXPECT_EQ(p[1], static_cast<std::uint8_t>(read.y));
    EXPECT_EQ(p[3], 255);
  }
  // Three-byte textures take the colour without alpha.
  engine::Texture2D rgb("rgb", 2, 1, "rgb24", std::vector<std::uint8_t>(6, 0));
  // Reads the screen pixels (3, 4) and (4, 4), which become 3, 4, 7 and 4, 4, 7 with no alpha byte
  // between them.
  engine::Graphics::ReadPixels(rgb, {3, 4, 2, 1}, 0, 0);
  EXPECT_EQ(rgb.pixels(), (std::vector<std::uint8_t>{3, 4, 7, 4, 4, 7}));
}

TEST_F(RenderEffectsTest, PoolReusesGivenBackImagesAndReportsDrawsFromThem) {
  auto a = RenderTexture::GetTemporary(16, 8, 0);
  auto b = RenderTexture::GetTemporary(16, 8, 0);
  EXPECT_NE(a, b);
  RenderTexture::ReleaseTemporary(a);
  // If a repeated release put the image into the pool again, two later takers could be handed the
  // same one.
  RenderTexture::ReleaseTemporary(a);  // twice counts once
  EXPECT_EQ(RenderTexturePool::returns(), 1u);
  EXPECT_EQ(RenderTexture::GetTemporary(16, 8, 0), a);
  EXPECT_NE(RenderTexture::GetTemporary(16, 8, 16), a);  // another depth is another image
  RenderTexture::ReleaseTemporary(b);
  // b has been released while a is in use again, so b is the source that must raise the flag. The
  // flag tells of a draw from an image whose content may already belong to another taker.
  engine::Graphics::Blit(b, nullptr);
  EXPECT_TRUE(engine::RenderLog::Events().back().usesReturnedImage);

  // The test still holds a as a live pointer. Losing the images clears their created state and
  // does not invalidate the objects.
  RenderTexturePool::LoseAll();
  EXPECT_FALSE(a->IsCreated());
}

}  // namespace
