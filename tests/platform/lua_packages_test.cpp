// The package classes offered to scripts, driven from a real script state over stepped frames:
// skeletal animation tracks, spring bones, camera shake, light beams, bloom, and the language
// library's integer list, text helpers and web request.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/random.h"
#include "platform/lua/bind_lists.h"
#include "platform/lua/engine_object.h"
#include "platform/lua/language_library_lua.h"
#include "platform/lua/light_effects_lua.h"
#include "platform/lua/lua_client.h"
#include "platform/lua/motion_packages_lua.h"
#include "platform/lua/skeleton_animation_lua.h"
#include "platform/media/camera_shake.h"
#include "platform/media/skeleton_animation.h"
#include "platform/media/spring_bones.h"
#include "platform/net/http_request.h"
#include "platform/render/bloom.h"
#include "platform/render/light.h"
#include "platform/render/light_beam.h"
#include "platform/render/material.h"
#include "platform/render/render_texture_pool.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "support/frame_driver.h"
#include "support/render_record.h"
#include "support/screen_size.h"

namespace {

using namespace engine::lua;

// Drives the package classes from scripts while the tests look at the native components behind
// them. SetUp opens the libraries, then registers the engine list, then the packages, and each
// test has its own state. Run, Number and Fails wrap the three usual ways to use a chunk: its
// results, one number, or the fact that it fails. Objects pass to scripts as globals, and driver
// moves the frames between chunks.
class LuaPackagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LuaState& s = LuaClient::CreateMainState();
    s.OpenLibraries();
    s.Register(EngineBindList());
    s.Register({&RegisterLightBeam, &RegisterSkeletonDataAsset, &RegisterSkeletonRenderer,
                &RegisterSkeletonAnimation, &RegisterSpringBone, &RegisterSpringCollider,
                &RegisterSpringManager, &RegisterShakeInstance, &RegisterCameraShaker, &RegisterBloom,
                &RegisterIntList, &RegisterLangString, &RegisterWebRequest});
  }
  void TearDown() override { LuaClient::DisposeMainState(); }
  LuaState& state() { return *LuaClient::MainState(); }
  // Gives an empty vector when the script fails, after recording the failure together with the
  // code.
  std::vector<LuaValue> Run(const std::string& code) {
    auto r = state().DoString(code, "test");
    EXPECT_TRUE(r.has_value()) << code;
    return r.value_or(std::vector<LuaValue>{});
  }
  // A syntax error counts as failing too, so a snippet passed here must be valid Lua for the
  // refusal itself to be what is tested.
  bool Fails(const std::string& code) { return !state().DoString(code, "failing").has_value(); }
  // Returns NAN when the expression gives no number, so a following EXPECT_NEAR fails as well
  // instead of comparing with a plausible value.
  double Number(const std::string& expression) {
    auto r = Run("return " + expression);
    const double* n = r.empty() ? nullptr : r[0].As<double>();
    EXPECT_NE(n, nullptr) << expression;
    return n ? *n : NAN;
  }
  testsupport::FrameDriver driver;
};

TEST_F(LuaPackagesTest, SkeletonTracksPlayQueueLoopAndComplete) {
  // Track 1 plays 'attack' for 0.5 s and queues 'idle' with a delay of 0.25 s, so the change falls
  // at 0.75 s. The unknown animation 'fly' is refused with false, and track 2 stays empty.
  Run(R"(
    data = Skeleton2D.SkeletonDataAsset("hero", '{"skins": ["default", "red"], "animations": {"idle": 1.0, "attack": 0.5}}')
    local go = engine.GameObject("hero")
    anim = go:AddComponent("Skeleton2D.SkeletonAnimation")
    anim.skeletonDataAsset = data
    anim.initialSkinName = "red"
    anim:Initialize(true)
    anim.loop = true
    anim.AnimationName = "idle"
    queued = anim:SetAnimation(1, "attack", false) and anim:AddAnimation(1, "idle", false, 0.25)
    unknown = anim:SetAnimation(2, "fly", false)
  )");
  EXPECT_EQ(Run("return anim.valid, anim.skinName, queued, unknown, anim:GetCurrentAnimation(2)"),
            (std::vector<LuaValue>{true, "red", true, false, LuaValue{}}));
  driver.Step(14, 0.05);  // 0.7 s: attack done at 0.5, the queued idle waits until 0.75
  EXPECT_EQ(Run("return anim:GetCurrentAnimation(1), anim:IsComplete(1)"),
            (std::vector<LuaValue>{"attack", false}));
  // Now at 0.85 s, so 'idle' has been running for 0.1 s since its start at 0.75.
  driver.Step(3, 0.05);
  EXPECT_EQ(Run("return anim:GetCurrentAnimation(1)")[0], LuaValue("idle"));
  EXPECT_NEAR(Number("anim:GetTrackTime(1)"), 0.1, 1e-4);
  driver.Step(20, 0.05);  // the non-looping idle completes and holds its last frame
  EXPECT_EQ(Run("return anim:IsComplete(1), anim:GetTrackTime(1)"), (std::vector<LuaValue>{true, 1.0}));
  // Track 0 loops: 1.85 s of a 1 s animation wraps to 0.85, and a timescale of 2 doubles the pace.
  EXPECT_NEAR(Number("anim:GetTrackTime(0)"), 0.85, 1e-3);
  Run("anim.timeScale = 2");
  // One step of 0.05 s at double pace adds 0.1 to the 0.85 reached before.
  driver.Step(1, 0.05);
  EXPECT_NEAR(Number("anim:GetTrackTime(0)"), 0.95, 1e-3);
  // A looping track is never complete, and a skin missing from the data is refused while the
  // current one stays.
  EXPECT_EQ(Run("return anim.AnimationName, anim:IsComplete(0), anim:SetSkin('blue'), anim.skinName"),
            (std::vector<LuaValue>{"idle", false, false, "red"}));
  // Setting the name to nil clears it, but it reads back as an empty string and not as nil.
  Run("anim.AnimationName = nil; anim:ClearTracks()");
  EXPECT_EQ(Run("return anim.AnimationName, anim:GetCurrentAnimation(1)"),
            (std::vector<LuaValue>{"", LuaValue{}}));
}

TEST_F(LuaPackagesTest, SkeletonRecordsThatDescribeNoSkeletonAreRefused) {
  // Covers a record that is not an object, text that does not parse, a negative and a non-numeric
  // duration, a skin that is not a string and a mix time that is not a number.
  for (const char* record :
       {"[1, 2]", "not json", R"({"animations": {"idle": -1}})", R"({"animations": {"idle": "long"}})",
        R"({"skins": [3]})", R"({"defaultMix": true})"})
    EXPECT_EQ(engine::SkeletonDataAsset::FromJson("bad", record), nullptr) << record;
  // An empty object is still a valid record: it has no animations and gets the one skin 'default'.
  auto empty = engine::SkeletonDataAsset::FromJson("empty", "{}");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->skins, std::vector<std::string>{"default"});
  // The same refusal that gives a null pointer natively becomes a script error in the constructor.
  EXPECT_TRUE(Fails("Skeleton2D.SkeletonDataAsset('x', '[1]')"));
  // A renderer without data is not valid and plays nothing.
  EXPECT_EQ(Run(R"(
    local a = engine.GameObject("bare"):AddComponent("Skeleton2D.SkeletonAnimation")
    return a.valid, a:SetAnimation(0, "idle", true))"),
            (std::vector<LuaValue>{false, false}));
}

TEST_F(LuaPackagesTest, SpringBonesLagBehindSwingBackAndStayOutOfColliders) {
  // A bone at the origin whose tip hangs one unit above it, with no gravity.
  auto* root = engine::GameObject::Create("rig");
  auto* boneObject = engine::GameObject::Create("bone");
  boneObject->transform()->SetParent(root->transform(), false);
  auto* tip = engine::GameObject::Create("tip");
  tip->transform()->SetParent(boneObject->transform(), false);
  tip->transform()->set_localPosition({0, 1, 0});
  boneObject->AddComponent<engine::SpringBone>();
  auto* manager = root->AddComponent<engine::SpringManager>();
  state().SetGlobal("manager", ObjectValue(manager));
  state().SetGlobal("bone", ObjectValue(boneObject->GetComponent<engine::SpringBone>()));
  state().SetGlobal("tip", ObjectValue(tip->transform()));
  // With the spring force at zero, only stiffness pulls the tip back, so its rest place is
  // directly above the bone.
  Run("bone.child = tip; bone.springForce = engine.Vector3(0, 0, 0); bone.stiffnessForce = 0.05; found = "
      "manager:FindSpringBones()");
  EXPECT_EQ(Run("return found, manager.boneCount")[0], LuaValue(1));
  // One frame at rest lets the simulation take its starting tip position before the rig moves; the
  // lag checked next is measured from there.
  driver.Step();

  // The rig moves sideways: the tip is left behind, so the bone leans against the move.
  root->transform()->set_position({0.5f, 0, 0});
  driver.Step();
  const engine::Vector3 leaning = tip->transform()->position();
  EXPECT_LT(leaning.x, 0.45f);
  EXPECT_NEAR((leaning - engine::Vector3{0.5f, 0, 0}).magnitude(), 1.0f, 1e-3f);  // the bone keeps its length
  // Long enough for the swing to die down to within 0.02 of the new rest place.
  driver.Step(200);
  EXPECT_NEAR(tip->transform()->position().x, 0.5f, 0.02f);  // and swings back to rest

  // A collider in the tip's way keeps it outside both radii.
  auto* ball = engine::GameObject::Create("ball");
  // The resting tip at (0.5, 1, 0) is about 0.22 from this centre, less than the 0.35 that the two
  // radii add up to, so the collider has to push the tip out.
  ball->transform()->set_position({0.5f, 1.2f, 0.1f});
  auto* collider = ball->AddComponent<engine::SpringCollider>();
  state().SetGlobal("ball", ObjectValue(collider));
  Run("ball.radius = 0.3; bone:AddCollider(ball)");
  driver.Step(30);
  auto simulated = Run("return bone.tipPosition, bone.colliderCount");
  // Inside this namespace the plain Vector3 is the script's value type; it is checked for null
  // here and copied into the engine's vector for the arithmetic below.
  ASSERT_NE(simulated[0].As<Vector3>(), nullptr);
  const Vector3 v = *simulated[0].As<Vector3>();
  const engine::Vector3 pushed{v.x, v.y, v.z};
  EXPECT_EQ(simulated[1], LuaValue(1));
  EXPECT_NEAR((tip->transform()->position() - pushed).magnitude(), 0.0f, 1e-3f);  // the bone points at it
  // 0.3 for the ball and 0.05 for the bone, less 0.01 of slack, so the tip must be at least 0.34
  // away.
  EXPECT_GE((pushed - ball->transform()->position()).magnitude(), 0.3f + 0.05f - 1e-2f);

  // A ratio of 0 holds the rest pose however the rig moves.
  Run("manager.dynamicRatio = 0");
  root->transform()->set_position({-3, 0, 0});
  driver.Step();
  EXPECT_NEAR(tip->transform()->position().x, -3.0f, 1e-4f);
}

TEST_F(LuaPackagesTest, CameraShakesFadeInAndOutAroundTheRestPlace) {
  // A fixed seed makes the shake the same on each run, so the check for a minimum movement cannot
  // fail by chance.
  engine::Random::InitState(7);
  auto* camera = engine::GameObject::Create("camera");
  state().SetGlobal("shaker", ObjectValue(camera->AddComponent<engine::CameraShaker>()));
  // held is handed to the shaker twice but must be counted once, which is why two live shakes are
  // expected and not three.
  Run(R"(
    shaker.restPositionOffset = engine.Vector3(0, 10, 0)
    once = shaker:ShakeOnce(2, 10, 0.1, 0.5)
    held = CameraShake.ShakeInstance(1, 5, 0)
    held.positionInfluence = engine.Vector3(1, 1, 1)
    shaker:Shake(held)
    shaker:Shake(held)
  )");
  EXPECT_EQ(Run("return shaker.shakeInstanceCount, once.currentState, held.currentState"),
            (std::vector<LuaValue>{2, 0, 2}));  // fading in, sustained
  double farthest = 0;
  // 1.5 s in all, well past the 0.1 s fade in and 0.5 s fade out of the one-shot.
  for (int i = 0; i < 30; ++i) {
    driver.Step(1, 0.05);
    const engine::Vector3 p = camera->transform()->localPosition();
    farthest = std::max(farthest, static_cast<double>((p - engine::Vector3{0, 10, 0}).magnitude()));
    // Each axis stays within the sum of magnitude x influence of the live shakes.
    EXPECT_LE(std::fabs(p.x), 2 * 0.15 + 1 + 0.05);
  }
  EXPECT_GT(farthest, 0.05);
  // The one-shot has faded out and gone; the held one stays until told to fade.
  EXPECT_EQ(Run("return shaker.shakeInstanceCount, once.currentState, held.currentState"),
            (std::vector<LuaValue>{1, 3, 2}));
  // A fade of zero length ends the shake without a tail; the frames after it let the shaker drop
  // it and put the camera back exactly at its rest offset.
  Run("held:StartFadeOut(0)");
  driver.Step(3, 0.05);
  EXPECT_EQ(Run("return shaker.shakeInstanceCount")[0], LuaValue(0));
  EXPECT_EQ(camera->transform()->localPosition(), (engine::Vector3{0, 10, 0}));
  EXPECT_EQ(camera->transform()->localEulerAngles(), (engine::Vector3{0, 0, 0}));
}

TEST_F(LuaPackagesTest, LightBeamsFollowTheirSpotLightWhereTheFlagsSay) {
  auto* lamp = engine::GameObject::Create("lamp");
  auto* light = lamp->AddComponent<engine::Light>();
  light->type = engine::LightType::Spot;
  light->spotAngle = 90;
  light->range = 4;
  light->color = {1, 0.5f, 0, 1};
  state().SetGlobal("beam", ObjectValue(lamp->AddComponent<engine::LightBeam>()));
  // colorFromLight is switched off before the first frame, so the beam keeps its own blue while
  // the angle and range still come from the light.
  Run("beam.coneRadiusStart = 1; beam.colorFromLight = false; beam.color = engine.Color(0, 0, 1, 1)");
  driver.Step();  // Start takes the light's values
  EXPECT_EQ(Run("return beam.spotAngle, beam.fallOffEnd, beam.color.b, beam.color.r"),
            (std::vector<LuaValue>{90.0, 4.0, 1.0, 0.0}));
  EXPECT_NEAR(Number("beam.coneRadiusEnd"), 5.0, 1e-5);    // 1 + 4 tan 45
  EXPECT_NEAR(Number("beam.coneApexOffsetZ"), 1.0, 1e-5);  // 1 / tan 45
  // Both values are out of range on purpose: the start of the fall-off is held to its end at 4,
  // and the angle to just under 180 degrees, where the tangent of the half angle would have no
  // finite value.
  Run("beam.spotAngleFromLight = false; beam.spotAngle = 500; beam.fallOffStart = 9; "
      "beam:UpdateAfterManualPropertyChange()");
  EXPECT_EQ(Run("return beam.fallOffStart")[0], LuaValue(4.0));
  EXPECT_NEAR(Number("beam.spotAngle"), 179.9, 1e-4);
}

TEST_F(LuaPackagesTest, BloomCutsShrinksGrowsAndAddsWithEveryImageGivenBack) {
  testsupport::ScreenSize screen{64, 32};
  engine::Camera* camera = testsupport::MakeCamera("Main");
  auto* bloom = camera->gameObject()->AddComponent<engine::Bloom>();
  // The test keeps the material alive with this pointer, as it uses the address again after the
  // script has let go of it.
  auto material = std::make_shared<engine::Material>(nullptr);
  state().SetGlobal("bloom", ObjectValue(bloom));
  state().SetGlobal("material", ObjectValue(material.get()));
  Run("bloom.material = material; bloom.iterations = 3; bloom.threshold = 1; bloom.softKnee = 0.5; "
      "bloom.intensity = 2");
  driver.Step();
  std::vector<int> passes, widths;
  // The passes run 0 for the cut, 1 for shrinking, 2 for growing and 3 for adding to the picture.
  // Three iterations on a 64-pixel screen give 32, 16 and 8 on the way down, then 16 and 32 on the
  // way up.
  for (const engine::RenderEvent* e : testsupport::BlitsThrough(material.get())) {
    passes.push_back(e->pass);
    // No target means the screen, recorded as -1.
    widths.push_back(e->target ? e->target->width() : -1);
    EXPECT_FALSE(e->usesReturnedImage);
  }
  EXPECT_EQ(passes, (std::vector<int>{0, 1, 1, 2, 2, 3}));
  EXPECT_EQ(widths, (std::vector<int>{32, 16, 8, 16, 32, -1}));  // the last one onto the screen
  EXPECT_EQ(material->GetVector("_Filter"), (engine::Vector4{1, 0.5f, 1, 0.5f}));
  EXPECT_EQ(Run("return bloom.lastIterations")[0], LuaValue(3));
  // Every temporary image taken during the frame has to be back in the pool, or the pool would
  // grow with each frame.
  EXPECT_EQ(engine::RenderTexturePool::inUse(), 0u);
  // Without a material the picture is copied through unchanged.
  Run("bloom.material = nil");
  driver.Step();
  EXPECT_TRUE(testsupport::BlitsThrough(material.get()).empty());
  EXPECT_EQ(Run("return bloom.lastIterations")[0], LuaValue(0));
}

TEST_F(LuaPackagesTest, IntListsKeepZeroBasedPositionsAndRefuseOthers) {
  // The list goes {5,6}, {5,6,7}, {4,5,6,7}, {4,5,6,70}, {4,6,70} and, after Remove(4), {6,70}.
  // Remove takes a value and tells whether it was found, while RemoveAt takes a position.
  EXPECT_EQ(Run(R"(
    local l = Lang.IntList({5, 6})
    l:Add(7); l:Insert(0, 4); l:Set(3, 70); l:RemoveAt(1)
    local removed, missing = l:Remove(4), l:Remove(99)
    return l.Count, table.concat(l:ToTable(), ","), l:Get(0), l:IndexOf(70), l:Contains(5), removed, missing)"),
            (std::vector<LuaValue>{2, "6,70", 6.0, 1.0, false, true, false}));
  // Positions outside the list raise an error, and so do values that are not whole 32-bit numbers:
  // 1.5, a text, and 2^31, which is one above the largest.
  for (const char* bad :
       {"Lang.IntList():Get(0)", "Lang.IntList({1}):Set(1, 2)", "Lang.IntList({1}):Insert(2, 0)",
        "Lang.IntList():Add(1.5)", "Lang.IntList():Add(2^31)", "Lang.IntList({1, 'x'})",
        "Lang.IntList():RemoveAt(-1)"})
    EXPECT_TRUE(Fails(bad)) << bad;
}

TEST_F(LuaPackagesTest, StringHelpersFormatJoinAndTestTexts) {
  // Doubled braces stand for single ones, and a boolean is written as True with a capital. Concat
  // treats nil as empty text, even between two other arguments. A single space is not empty, but
  // it does count as white space.
  EXPECT_EQ(
      Run(R"(
    return Lang.String.Format("{0} has {1} of {2}{{}}", "hero", 3, true),
           Lang.String.Join(", ", {"a", 2, "c"}), Lang.String.Concat("x", nil, 1.5),
           Lang.String.IsNullOrEmpty(nil), Lang.String.IsNullOrEmpty(""), Lang.String.IsNullOrEmpty(" "),
           Lang.String.IsNullOrWhiteSpace(" \t"), Lang.String.IsNullOrWhiteSpace(" a"), Lang.String.Empty)"),
      (std::vector<LuaValue>{"hero has 3 of True{}", "a, 2, c", "x1.5", true, true, false, true, false, ""}));
}

TEST_F(LuaPackagesTest, WebRequestsAreHttpOnlyAndCarryTheirTimeouts) {
  // The scheme is matched without regard to case and the address is kept as it was written. Other
  // schemes give nil, not an error. No request is sent here; kept is global so that the next chunk
  // can reach the same object.
  auto r = Run(R"(
    local req = Lang.WebRequest.Create("HTTPS://example.test/a?b=1")
    req.Timeout = 1500; req.ReadWriteTimeout = 250
    kept = req
    return req.RequestUri, req.Timeout, req.ReadWriteTimeout, Lang.WebRequest.Create("ftp://x"),
           Lang.WebRequest.Create("file:///etc/passwd"))");
  EXPECT_EQ(r, (std::vector<LuaValue>{"HTTPS://example.test/a?b=1", 1500.0, 250.0, LuaValue{}, LuaValue{}}));
  // A negative timeout raises an error when it is assigned, before the request is ever used.
  EXPECT_TRUE(Fails("kept.Timeout = -1"));
}

}  // namespace
