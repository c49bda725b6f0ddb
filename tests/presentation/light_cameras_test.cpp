// The mirror and volumetric-light camera effects through a real script state: the mirrored
// picture's copy and the mirrored point conversions, and the light buffer that gathers only the
// lights that are on.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../core/lua_behaviour_fixture.h"
#include "platform/lua/engine_object.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/render_texture_pool.h"
#include "presentation/light_cameras_lua.h"
#include "presentation/mirror_flip_camera.h"
#include "presentation/volumetric_light.h"
#include "support/render_record.h"
#include "support/screen_size.h"

namespace {

using engine::lua::LuaValue;

// Makes the three camera and light classes reachable from scripts through the export list. That
// list is a static of the script manager, so TearDown sets it back to null; otherwise these
// registrations would carry over into later tests.
class LightCamerasTest : public testsupport::LuaBehaviourFixture {
 protected:
  void SetUp() override {
    LuaBehaviourFixture::SetUp();
    LuaManager::SetExportList([] {
      return std::vector<engine::lua::RegisterFunction>{&RegisterMirrorFlipCamera, &RegisterVolumetricLight,
                                                        &RegisterVolumetricLightRenderer};
    });
    Scripts({});
    camera = testsupport::MakeCamera("Main");
    camera->transform()->set_position({0, 0, -10});
  }
  void TearDown() override {
    LuaManager::SetExportList(nullptr);
    LuaBehaviourFixture::TearDown();
  }
  // A script that fails is recorded as a test failure and gives an empty list, so the test itself
  // runs on.
  std::vector<LuaValue> Run(const std::string& text) {
    auto r = LuaManager::Instance().GetMainState()->DoString(text, "test");
    EXPECT_TRUE(r.has_value()) << text;
    return r.value_or(std::vector<LuaValue>{});
  }
  void Set(const std::string& global, engine::Object* object) {
    LuaManager::Instance().GetMainState()->SetGlobal(global, engine::lua::ObjectValue(object));
  }
  // The size is fixed because later numbers depend on it: a screen x is the viewport x times 200,
  // and a light buffer at a quarter of the screen is 50 wide.
  testsupport::ScreenSize screen{200, 100};
  testsupport::FrameDriver frames;
  engine::Camera* camera = nullptr;
};

TEST_F(LightCamerasTest, MirrorFlipsThePictureAndThePointsAlike) {
  auto* mirror = camera->gameObject()->AddComponent<MirrorFlipCamera>();
  auto material = std::make_shared<engine::Material>(nullptr);
  mirror->material = material;
  Set("mirror", mirror);
  frames.Step();
  auto blits = testsupport::BlitsThrough(material.get());
  ASSERT_EQ(blits.size(), 1u);
  // The first two numbers scale the texture coordinates and the last two shift them. Here u
  // becomes 1 - u, so 0.25 reads from 0.75, while v stays as it is.
  EXPECT_EQ(blits[0]->values.GetVector("_MainTex_ST"), (engine::Vector4{-1, 1, 1, 0}));

  // A point on the camera's right shows on the left of the mirrored picture, and a touch there
  // casts the ray back through the point.
  auto r = Run(R"(
    local v = mirror:WorldToViewportPoint(engine.Vector3(2, 1, 0))
    local s = mirror:WorldToScreenPoint(engine.Vector3(2, 1, 0))
    local origin, direction = mirror:ScreenPointToRay(s)
    local t = (0 - origin.z) / direction.z
    return v.x, v.y, s.x, origin.x + direction.x * t, origin.y + direction.y * t)");
  // The unmirrored camera gives the reference. Mirroring changes x alone, so a point at viewport x
  // 0.6 must be reported at 0.4 with the same y.
  const engine::Vector3 plain = camera->WorldToViewportPoint({2, 1, 0});
  ASSERT_EQ(r.size(), 5u);
  EXPECT_NEAR(*r[0].As<double>(), 1 - plain.x, 1e-5);
  EXPECT_NEAR(*r[1].As<double>(), plain.y, 1e-5);
  EXPECT_NEAR(*r[2].As<double>(), (1 - plain.x) * 200, 1e-3);
  // The script follows the ray to z 0, the plane of the original point. Arriving at x 2 shows that
  // ScreenPointToRay undoes the mirroring; without that the ray would land at x -2.
  EXPECT_NEAR(*r[3].As<double>(), 2, 1e-3);
  EXPECT_NEAR(*r[4].As<double>(), 1, 1e-3);

  // Flipping both ways flips both offsets; flipping nothing copies the picture plainly.
  Run("mirror.flipVertical = true");
  frames.Step();
  EXPECT_EQ(testsupport::BlitsThrough(material.get()).at(0)->values.GetVector("_MainTex_ST"),
            (engine::Vector4{-1, -1, 1, 1}));
  Run("mirror.flipVertical = false; mirror.flipHorizontal = false");
  frames.Step();
  // The plain copy does not go through the mirror material, so no blit is found for it.
  EXPECT_TRUE(testsupport::BlitsThrough(material.get()).empty());
  // With both flips off the point conversion changes nothing, and z passes through untouched.
  EXPECT_EQ(Run("local p = mirror:MirrorViewportPoint(engine.Vector3(0.25, 0.75, 3)) return p.x, p.y, p.z"),
            (std::vector<LuaValue>{0.25, 0.75, 3.0}));
}

TEST_F(LightCamerasTest, TheRendererGathersOnlyLitVolumesIntoItsBuffer) {
  auto* renderer = camera->gameObject()->AddComponent<VolumetricLightRenderer>();
  auto combine = std::make_shared<engine::Material>(nullptr);
  auto lightMaterial = std::make_shared<engine::Material>(nullptr);
  renderer->material = combine;
  renderer->lightMaterial = lightMaterial;
  auto lamp = [](const char* name, engine::LightType type) {
    auto* go = engine::GameObject::Create(name);
    auto* light = go->AddComponent<engine::Light>();
    light->type = type;
    light->range = 7;
    light->intensity = 2;
    light->color = {0.5f, 0.25f, 1, 1};
    return go->AddComponent<VolumetricLight>();
  };
  VolumetricLight* spot = lamp("spot", engine::LightType::Spot);
  VolumetricLight* sun = lamp("sun", engine::LightType::Directional);
  VolumetricLight* off = lamp("off", engine::LightType::Point);
  off->light()->set_enabled(false);
  // This volume has no light beside it. The renderer must pass over it, just as it passes over the
  // one whose light is disabled, which leaves two of the four to draw.
  engine::GameObject::Create("no light")->AddComponent<VolumetricLight>();
  Set("renderer", renderer);
  Set("sun", sun);
  Run("renderer.Resolution = 2; sun.MaxRayLength = 50; sun.SampleCount = 500");
  frames.Step();

  auto drawn = testsupport::BlitsThrough(lightMaterial.get());
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0]->pass, 0);              // spot
  EXPECT_EQ(drawn[1]->pass, 1);              // directional: its ray length is the volume's own
  EXPECT_EQ(drawn[0]->target->width(), 50);  // a quarter of the screen
  // Intensity multiplies the colour channels but not alpha: (0.5, 0.25, 1) times 2 gives (1, 0.5,
  // 2), with alpha still 1.
  EXPECT_EQ(drawn[0]->values.GetColor("_LightColor"), (engine::Color{1, 0.5f, 2, 1}));
  EXPECT_FLOAT_EQ(drawn[0]->values.GetVector("_VolumetricLight").z, 7);
  EXPECT_FLOAT_EQ(drawn[1]->values.GetVector("_VolumetricLight").z, 50);
  // The script asked for 500 samples, but the material receives no more than 64.
  EXPECT_EQ(drawn[1]->values.GetInt("_SampleCount"), 64);
  auto combined = testsupport::BlitsThrough(combine.get());
  ASSERT_EQ(combined.size(), 1u);
  // The lights and the combining pass must share one texture: what the volumes were drawn into is
  // what the single combining blit reads.
  EXPECT_EQ(combined[0]->values.GetTexture("_LightBuffer"), drawn[0]->target);
  // Just the count is compared. The other two values are still read, so a script error on either
  // property fails the test.
  EXPECT_EQ(Run("return renderer.lastLightCount, sun.IsLit, sun.Light.range")[0], LuaValue(2));
  // The buffer is borrowed from a pool and must be back by the end of the frame, or each frame
  // would hold on to another texture.
  EXPECT_EQ(engine::RenderTexturePool::inUse(), 0u);

  // A volume switched off leaves the buffer; one destroyed leaves the list.
  spot->set_enabled(false);
  engine::Object::DestroyImmediate(sun->gameObject());
  frames.Step();
  // The volumes that remain are the one with a disabled light and the one with no light, so
  // nothing is drawn into a buffer.
  EXPECT_TRUE(testsupport::BlitsThrough(lightMaterial.get()).empty());
  EXPECT_EQ(renderer->lastLightCount(), 0);
}

}  // namespace
