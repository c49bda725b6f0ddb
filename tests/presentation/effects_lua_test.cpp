// The effects as the scripts reach them through a real script state: setters write the
// material, a short range list is the script's error after the values it has, and the blur,
// transition and capture members read and write their fields.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../core/lua_behaviour_fixture.h"
#include "platform/lua/engine_object.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "presentation/blur_effects_lua.h"
#include "presentation/camera_components.h"
#include "presentation/camera_components_lua.h"
#include "presentation/gaussian_blur.h"
#include "presentation/pre_blur_once.h"
#include "presentation/screen_shot.h"
#include "presentation/terrain_screen_effects.h"
#include "presentation/terrain_screen_effects_lua.h"
#include "presentation/transition.h"
#include "support/render_record.h"

namespace {

// Calls the effect components from Lua chunks and checks the result on the C++ side, or the
// reverse for values a script reads. SetUp installs the bindings before Scripts is called, and the
// main state is used only after that. Add puts a component on the shared camera and publishes the
// same object as a Lua global, Run executes a chunk against those globals, and Global fetches what
// the chunk left behind.
class EffectsLuaTest : public testsupport::LuaBehaviourFixture {
 protected:
  void SetUp() override {
    LuaBehaviourFixture::SetUp();
    LuaManager::SetExportList([] {
      return std::vector<engine::lua::RegisterFunction>{
          &RegisterPreBlurOnce,           &RegisterTransition,
          &RegisterTerrainScreen_Fog,     &RegisterTerrainScreen_Scanner,
          &RegisterSubMapResource_Effect, &RegisterGaussianBlur,
          &RegisterRenderAfterAllEffect,  &RegisterScreenShot,
          &RegisterScreenSnapBlur};
    });
    Scripts({});
    camera = testsupport::MakeCamera("Main");
  }
  // The export list is static and outlives the fixture, so it is cleared here; otherwise later
  // tests would start with these bindings.
  void TearDown() override {
    LuaManager::SetExportList(nullptr);
    LuaBehaviourFixture::TearDown();
  }
  // The returned pointer and the Lua global name the same component, so a write on one side is
  // visible on the other without copying.
  template <class T>
  T* Add(const std::string& global) {
    T* c = camera->gameObject()->template AddComponent<T>();
    LuaManager::Instance().GetMainState()->SetGlobal(global, engine::lua::ObjectValue(c));
    return c;
  }
  // False means that the chunk failed. Tests that expect a script error therefore wrap the call in
  // pcall: the chunk itself succeeds and the error ends up in a global.
  static bool Run(const std::string& text) {
    return LuaManager::Instance().GetMainState()->DoString(text, "test").has_value();
  }
  testsupport::FrameDriver frames;
  std::shared_ptr<engine::Material> material = std::make_shared<engine::Material>(nullptr);
  engine::Camera* camera = nullptr;
};

TEST_F(EffectsLuaTest, DepthEffectSettersReachTheMaterial) {
  auto* fog = Add<TerrainScreen_Fog>("fog");
  fog->mat = material;
  auto* scanner = Add<TerrainScreen_Scanner>("scanner");
  // Each effect has a material of its own, so a value read back can only have come from that
  // effect's setter.
  scanner->mat = std::make_shared<engine::Material>(nullptr);
  auto* rings = Add<SubMapResource_Effect>("rings");
  rings->mat = std::make_shared<engine::Material>(nullptr);
  // SetColor follows Show because Show resets the lead colour; in the other order the red checked
  // below would be gone.
  ASSERT_TRUE(Run(R"(
    fog:SetFogRange(3); fog:SetFogDesity(0.5)
    scanner:Show(); scanner:SetColor(engine.Color(1, 0, 0, 1)); scanner:SetScanData(3, 7, 8)
    rings:SetRanges({1, 2, 3, 4, 5, 6, 7}, 2)
  )"));
  EXPECT_FLOAT_EQ(material->GetFloat("_FogRange"), 4);
  EXPECT_FLOAT_EQ(material->GetFloat("_FogDensity"), 0.5f);
  EXPECT_EQ(scanner->mat->GetColor("_LeadColor"), (engine::Color{1, 0, 0, 1}));
  // A range of 3 selects speed 2.
  EXPECT_FLOAT_EQ(scanner->scanSpeed, 2);
  EXPECT_FLOAT_EQ(scanner->mat->GetFloat("_ScanZ"), 8);
  // The sixth value times the factor: 6 * 2 = 12.
  EXPECT_FLOAT_EQ(rings->mat->GetFloat("_Range6"), 12);

  // A short list sets what it has, then the script sees the index error; a missing material is
  // the script's error too.
  ASSERT_TRUE(Run(R"(ok, err = pcall(function() rings:SetRanges({5}, 1) end))"));
  EXPECT_EQ(Global("ok"), engine::lua::LuaValue(false));
  EXPECT_NE(Text(Global("err")).find("outside the list"), std::string::npos) << Text(Global("err"));
  EXPECT_FLOAT_EQ(rings->mat->GetFloat("_Range1"), 5);
  // Still 2 * 2 = 4 from the first call, since the one-element list ended before the second range.
  EXPECT_FLOAT_EQ(rings->mat->GetFloat("_Range2"), 4);
  fog->mat = nullptr;
  ASSERT_TRUE(Run(R"(ok, err = pcall(function() fog:SetFogDesity(1) end))"));
  EXPECT_NE(Text(Global("err")).find("has no material"), std::string::npos);
  // A number where a colour is expected must fail as a script error that pcall can catch.
  ASSERT_TRUE(Run(R"(ok = pcall(function() scanner:SetColor(3) end))"));
  EXPECT_EQ(Global("ok"), engine::lua::LuaValue(false));
}

TEST_F(EffectsLuaTest, BlurTransitionAndCaptureMembers) {
  auto* blur = Add<PreBlurOnce>("blur");
  auto* gaussian = Add<GaussianBlur>("gaussian");
  auto* transition = Add<Transition>("transition");
  // Amount is stored through the material as _Amount, so the transition needs one before the
  // script assigns it.
  transition->material = material;
  auto* after = Add<RenderAfterAllEffect>("after");
  ASSERT_TRUE(Run(R"(
    blur.downsample = 2; blur.blurSize = 9
    gaussian.BlurRadius = 1.5; gaussian.downSample = 3; gaussian.iteration = 4
    transition.Amount = 0.75
    amount = transition.Amount
    after.targetGameObject = nil
  )"));
  EXPECT_EQ(blur->downsample, 2);
  EXPECT_FLOAT_EQ(blur->blurSize, 9);
  EXPECT_FLOAT_EQ(gaussian->BlurRadius, 1.5f);
  EXPECT_EQ(gaussian->downSample, 3);
  EXPECT_EQ(gaussian->iteration, 4);
  EXPECT_FLOAT_EQ(material->GetFloat("_Amount"), 0.75f);
  // 0.75 is exact in both float and double, so the value survives the round trip and can be
  // compared for equality.
  EXPECT_EQ(Global("amount"), engine::lua::LuaValue(0.75));
  EXPECT_EQ(after->targetGameObject, nullptr);

  // The transition sits on the main camera, so a second camera is needed to see others being
  // switched off and on again.
  engine::Camera* below = testsupport::MakeCamera("Below", -1);
  ASSERT_TRUE(Run("transition:DisableCameras()"));
  EXPECT_FALSE(below->enabled());
  ASSERT_TRUE(Run("transition:EnableCameras()"));
  EXPECT_TRUE(below->enabled());

  // Materials, cameras and textures handed over by scripts are the shared assets themselves.
  auto blurMaterial = std::make_shared<engine::Material>(nullptr);
  auto* state = LuaManager::Instance().GetMainState();
  // Only a raw pointer goes into the script state, yet the field assigned from Lua must end up as
  // a shared pointer to this very material.
  state->SetGlobal("blurMaterial", engine::lua::ObjectValue(blurMaterial.get()));
  state->SetGlobal("below", engine::lua::ObjectValue(below));
  // The comparison runs before the last line clears transition.material, so the check for a
  // non-nil material still sees the one set from C++.
  ASSERT_TRUE(Run(R"(
    gaussian.material = blurMaterial
    same = gaussian.material == blurMaterial and transition.material ~= nil
    after.targetCamera = below
    transition.material = nil
  )"));
  EXPECT_EQ(gaussian->material, blurMaterial);
  EXPECT_EQ(Global("same"), engine::lua::LuaValue(true));
  EXPECT_EQ(after->targetCamera, below);
  EXPECT_EQ(transition->material, nullptr);
}

TEST_F(EffectsLuaTest, AScriptScreenshotCallsItsFunctionAfterTheFrame) {
  auto* shot = Add<ScreenShot>("shot");
  // Two by two pixels of four bytes each need the 16 bytes given here.
  auto texture = std::make_shared<engine::Texture2D>("cap", 2, 2, "rgba32", std::vector<std::uint8_t>(16));
  LuaManager::Instance().GetMainState()->SetGlobal("texture", engine::lua::ObjectValue(texture.get()));
  // The request stores the texture immediately, but the callback has to wait for the frame: taken
  // is 0 right after the call and 1 after one Step.
  ASSERT_TRUE(Run(R"(
    taken = 0
    shot:ShotPicture(texture, 0, 0, 2, 2, function() taken = taken + 1 end)
  )"));
  EXPECT_EQ(shot->capTexuture, texture);
  EXPECT_EQ(Global("taken"), engine::lua::LuaValue(0));
  frames.Step();
  EXPECT_EQ(Global("taken"), engine::lua::LuaValue(1));
  ASSERT_TRUE(Run("shot:OnDestroy()"));
  // The local shared pointer keeps the C++ object readable, so the test can see that its
  // engine-side life has ended.
  EXPECT_EQ(texture->life()->object, nullptr);
}

}  // namespace
