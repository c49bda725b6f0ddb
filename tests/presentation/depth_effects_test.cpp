// The depth-effect family on a real camera and frame loop: the full-screen quad with its corner
// rays, the fog, scanner and range-ring values, and the authoring errors that must not crash.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"
#include "platform/render/render_texture_pool.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "presentation/terrain_screen_effects.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/render_record.h"
#include "support/screen_size.h"

namespace {

using engine::RenderEventKind;
using engine::Vector3;

// Runs the terrain effects on a camera and compares the material values and the recorded quads
// with numbers worked out by hand. AddEffect comes first in each test, since it creates the camera
// and hands the shared material to the effect. Setters write to that material at once and can be
// checked without a frame, while the quad and the scanner's progress need a Step. A quad event
// carries its own vertices and values, so a test can inspect exactly what was drawn.
class DepthEffectsTest : public ::testing::Test {
 protected:
  // Camera and effect share one game object, which the image step depends on. The tilted rotation
  // makes the view axes differ from the world axes, so rays left in view space would fail the
  // corner checks. Passing false leaves the effect without a material for the error tests.
  template <class T>
  T* AddEffect(bool withMaterial = true) {
    camera = testsupport::MakeCamera("Main");
    camera->fieldOfView = 50;
    camera->transform()->set_rotation(engine::Quaternion::Euler(30, 45, 0));
    T* effect = camera->gameObject()->template AddComponent<T>();
    if (withMaterial) effect->mat = material;
    return effect;
  }
  testsupport::ScreenSize screen{1600, 900};
  testsupport::FrameDriver frames;
  std::shared_ptr<engine::Material> material = std::make_shared<engine::Material>(nullptr);
  // Null until AddEffect has run; each call replaces it with a new camera.
  engine::Camera* camera = nullptr;
};

TEST_F(DepthEffectsTest, TheQuadCarriesTheFourCornerRaysOverTheCameraPicture) {
  auto* fog = AddEffect<TerrainScreen_Fog>();
  frames.Step();
  EXPECT_EQ(camera->depthTextureMode, engine::DepthTextureMode::Depth);
  // Half of the 50 degree field of view in radians: h = tan(25 degrees), about 0.466, and a = 1600
  // / 900, about 1.778.
  float h = std::tan(50 * 0.5f * 0.017453292f), a = 1600.0f / 900.0f;
  EXPECT_FLOAT_EQ(fog->halfHeight, h);
  EXPECT_FLOAT_EQ(fog->aspect, a);

  auto quads = testsupport::EventsOf(RenderEventKind::Quad);
  ASSERT_EQ(quads.size(), 1u);
  const engine::RenderEvent& quad = *quads[0];
  EXPECT_EQ(quad.material, material);
  EXPECT_EQ(quad.pass, 0);
  EXPECT_TRUE(quad.orthographic);
  EXPECT_EQ(quad.target, nullptr);  // the last effect draws onto the screen
  auto source = std::dynamic_pointer_cast<engine::RenderTexture>(quad.values.GetTexture("_MainTex"));
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->width(), 1600);

  // Bottom-left, bottom-right, top-right, top-left, each ray through its corner of the view.
  ASSERT_EQ(quad.vertices.size(), 4u);
  const engine::Transform* t = camera->transform();
  const struct {
    float u, v, sx, sy;
  } corners[] = {{0, 0, -1, -1}, {1, 0, 1, -1}, {1, 1, 1, 1}, {0, 1, -1, 1}};
  // The ray is a unit forward vector plus perpendicular offsets of h * a and h, so its length is
  // sqrt(1 + h * h * (a * a + 1)), about 1.38. The rays are deliberately not unit length: each
  // reaches the plane at distance 1 along the view direction.
  float length = std::sqrt(1 + h * h * (1 + a * a));
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& v = quad.vertices[i];
    EXPECT_EQ(v.uv0, (Vector3{corners[i].u, corners[i].v, 0}));
    EXPECT_EQ(v.position, (Vector3{corners[i].u, corners[i].v, 0}));
    EXPECT_NEAR(v.uv1.magnitude(), length, 1e-5);
    // sx and sy pick the side: -1, -1 is left and down, the bottom-left corner, which has uv 0, 0.
    Vector3 expected = t->forward() + t->right() * (corners[i].sx * h * a) + t->up() * (corners[i].sy * h);
    EXPECT_NEAR(Vector3::Distance(v.uv1, expected), 0, 1e-5) << i;
  }
  // Images borrowed for the effect must be back in the pool once the frame is over.
  EXPECT_EQ(engine::RenderTexturePool::inUse(), 0u);

  // The field of view is read once; the orientation every frame.
  camera->fieldOfView = 90;
  camera->transform()->set_rotation(engine::Quaternion::identity());
  frames.Step();
  EXPECT_FLOAT_EQ(fog->halfHeight, h);
  auto turned = testsupport::EventsOf(RenderEventKind::Quad);
  ASSERT_EQ(turned.size(), 1u);
  // With no rotation the view axes are the world axes, so the top-right ray is simply (h * a, h,
  // 1), about (0.829, 0.466, 1). It still uses h from 50 degrees although the camera now has 90.
  EXPECT_NEAR(Vector3::Distance(turned[0]->vertices[2].uv1, Vector3{h * a, h, 1}), 0, 1e-5);
}

TEST_F(DepthEffectsTest, FogRangeSwitchesTheFogAndDensityLeavesItAsItIs) {
  auto* fog = AddEffect<TerrainScreen_Fog>();
  fog->SetFogRange(3);
  EXPECT_TRUE(fog->enabled());
  // The argument 3 reaches the material as 4, so the stored value is not the range as passed.
  EXPECT_FLOAT_EQ(material->GetFloat("_FogRange"), 4);
  for (float off : {0.0f, -5.0f}) {
    // Switched on again for each value, so that zero and the negative range each have to turn the
    // effect off themselves. The material keeps the 4 from the earlier call.
    fog->set_enabled(true);
    fog->SetFogRange(off);
    EXPECT_FALSE(fog->enabled());
    EXPECT_FLOAT_EQ(material->GetFloat("_FogRange"), 4);
  }
  fog->SetFogDesity(0.3f);
  EXPECT_FALSE(fog->enabled());
  EXPECT_FLOAT_EQ(material->GetFloat("_FogDensity"), 0.3f);
  frames.Step();
  EXPECT_TRUE(testsupport::EventsOf(RenderEventKind::Quad).empty());  // off: the picture passes
}

TEST_F(DepthEffectsTest, ScannerSpeedFollowsTheRangeAndTheRingRestarts) {
  auto* scanner = AddEffect<TerrainScreen_Scanner>();
  // Range 0 comes last, after 6 has set the speed to 2.8, to show that the speed returns to 1 and
  // does not keep its previous value.
  const struct { float range, speed; } speeds[] = {{1, 1}, {3, 2}, {6, 2.8f}, {0, 1}};
  for (const auto& s : speeds) {
    scanner->SetScanData(s.range, 4, 5);
    EXPECT_FLOAT_EQ(scanner->scanSpeed, s.speed) << s.range;
  }
  EXPECT_FLOAT_EQ(material->GetFloat("_ScanX"), 4);
  EXPECT_FLOAT_EQ(material->GetFloat("_ScanZ"), 5);

  // A colour set before Show is lost, so callers have to set it afterwards.
  scanner->SetColor({1, 0, 0, 1});
  scanner->Show();
  EXPECT_EQ(material->GetColor("_LeadColor"), (engine::Color{0, 1, 0, 1}));  // Show resets it
  scanner->SetScanData(3, 0, 0);  // speed 2: 0 -> 3.1 in about 1.55 s
  float top = 0;
  int wrapped = -1;
  // The limit of 40 frames ends the loop with wrapped at -1 if the ring never restarts, so the
  // test fails and does not hang.
  for (int frame = 1; frame <= 40 && wrapped < 0; ++frame) {
    frames.Step(1, 0.0625);  // 0.125 a frame, exactly
    if (scanner->scanDistance < top) wrapped = frame;
    top = std::max(top, scanner->scanDistance);
    EXPECT_FLOAT_EQ(material->GetFloat("_ScanRange"), scanner->scanDistance);
  }
  EXPECT_EQ(wrapped, 25);  // 3.125 passes 3.1 after 1.5625 s
  // Frame 24 stands at 24 * 0.125 = 3, the largest value ever seen; frame 25 would reach 3.125,
  // beyond 3.1, and is set to 0 within the same step.
  EXPECT_FLOAT_EQ(top, 3);
  EXPECT_FLOAT_EQ(scanner->scanDistance, 0);

  // Never given a range: back to 0 as soon as it passes 0.1.
  scanner->SetScanData(0, 0, 0);
  frames.Step(1, 0.05);
  EXPECT_FLOAT_EQ(scanner->scanDistance, 0.05f);
  // At speed 1 the distance would become 0.05 + 0.06 = 0.11, which is past 0.1.
  frames.Step(1, 0.06);
  EXPECT_FLOAT_EQ(scanner->scanDistance, 0);

  scanner->Hide();
  frames.Step(1, 0.05);
  EXPECT_FLOAT_EQ(scanner->scanDistance, 0);  // no step while hidden
  EXPECT_TRUE(testsupport::EventsOf(RenderEventKind::Quad).empty());
}

TEST_F(DepthEffectsTest, RangesTakeSixValuesAndAShortListErrsAfterWhatItHas) {
  auto* rings = AddEffect<SubMapResource_Effect>();
  // Each value is multiplied by the second argument, so the third becomes 3 * 10 = 30; the seventh
  // is dropped without an error.
  rings->SetRanges({1, 2, 3, 4, 5, 6, 7}, 10);
  for (int i = 1; i <= 6; ++i) EXPECT_FLOAT_EQ(material->GetFloat("_Range" + std::to_string(i)), 10.0f * i);
  EXPECT_FALSE(material->HasProperty("_Range7"));

  // The values are written one by one before the list runs out, so a failed call leaves the
  // material partly changed: the first two are new and the rest old.
  EXPECT_THROW(rings->SetRanges({9, 8}, 1), std::out_of_range);
  EXPECT_FLOAT_EQ(material->GetFloat("_Range1"), 9);
  EXPECT_FLOAT_EQ(material->GetFloat("_Range2"), 8);
  EXPECT_FLOAT_EQ(material->GetFloat("_Range3"), 30);  // untouched
}

TEST_F(DepthEffectsTest, AMissingMaterialOrCameraIsReportedNotACrash) {
  testsupport::LogCapture log;
  auto* fog = AddEffect<TerrainScreen_Fog>(false);
  // A direct call lets the exception reach the caller, whereas the same error inside the frame
  // loop is logged and Step returns normally.
  EXPECT_THROW(fog->SetFogDesity(1), std::runtime_error);
  frames.Step();
  EXPECT_TRUE(log.contains("has no material"));
  EXPECT_TRUE(testsupport::EventsOf(RenderEventKind::Quad).empty());

  // On an object without a camera the engine never calls the image step, but the setters still
  // reach the material, and a scanner still steps.
  auto* loose = engine::GameObject::Create("Loose")->AddComponent<TerrainScreen_Scanner>();
  loose->mat = material;
  loose->Show();
  frames.Step();
  EXPECT_EQ(loose->myCamera, nullptr);
  EXPECT_GT(loose->scanDistance, 0);
  // The corner rays are built from the camera, so asking for them without one throws.
  EXPECT_THROW(loose->CornerRays(), std::runtime_error);
  EXPECT_EQ(engine::RenderTexturePool::inUse(), 0u);
}

}  // namespace
