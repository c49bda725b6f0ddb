// The utility class's cameras, lights and renderers, called from real scripts: blends between
// cameras and lights, the camera rig's states, line renderers, particle colours, property blocks
// and the dissolve switch.
#include <gtest/gtest.h>

#include <cmath>

#include "core/lua_utility.h"
#include "core/lua_utility_lua.h"
#include "lua_behaviour_fixture.h"
#include "platform/lua/camera_rig_lua.h"
#include "platform/lua/engine_object.h"
#include "platform/render/camera.h"
#include "platform/render/camera_rig.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/transform.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// Compares component by component with a tolerance of 1e-4, because the swung positions come out
// of float trigonometry and need not match the expected value bit for bit. The label is printed
// with a failure, so a case inside a loop can be told apart.
void ExpectNear(Vector3 got, Vector3 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// Common ground for the tests below: C++ objects are put into Lua globals, a chunk of script calls
// the utility class on them, and the result is read back from the C++ side or from globals the
// chunk has set.
class LuaUtilityRenderTest : public testsupport::LuaBehaviourFixture {
 protected:
  // The base set-up comes first, then the export list, then Scripts. The list names the bindings
  // these scripts use beyond the utility class itself, so a test that needs a further engine class
  // registered this way has to add it here.
  void SetUp() override {
    LuaBehaviourFixture::SetUp();
    LuaManager::SetExportList([] {
      return std::vector<engine::lua::RegisterFunction>{
          &RegisterLua, &engine::lua::RegisterCameraBrain, &engine::lua::RegisterVirtualCameraBase,
          &engine::lua::RegisterExternalCamera, &engine::lua::RegisterVirtualCamera};
    });
    // No modules are needed, since the tests run their script text directly through Run.
    Scripts({});
  }
  // Undoes the static settings before the base class tears down. The dissolve test's services
  // capture its local vectors by reference, and those are gone once the test body returns, so the
  // services are replaced with empty ones here.
  void TearDown() override {
    Lua::SetServices({});
    LuaManager::SetExportList(nullptr);
    LuaBehaviourFixture::TearDown();
  }
  // Wraps the engine object as a Lua value under a global name. It has to be called before the Run
  // whose text mentions that name, otherwise the script sees nil.
  static void SetGlobal(const std::string& name, engine::Object* object) {
    LuaManager::Instance().GetMainState()->SetGlobal(name, engine::lua::ObjectValue(object));
  }
  // True when the chunk ran to its end, false when it raised an error, which is how the tests
  // check for script errors. A chunk that returns no values still counts as a success.
  static bool Run(const std::string& text) {
    return LuaManager::Instance().GetMainState()->DoString(text, "test").has_value();
  }
  // Creates a new game object, places it, and only then adds the component and returns it. Without
  // a position the object stands at the origin, which the projection test at the end relies on.
  template <class T>
  static T* Make(const std::string& name, Vector3 position = {}, Quaternion rotation = {}) {
    auto* go = GameObject::Create(name);
    go->transform()->set_position(position);
    go->transform()->set_rotation(rotation);
    return go->AddComponent<T>();
  }
};

// The position is blended as a direction and a distance from the origin, while the field of view
// and the clip planes are blended linearly. The factor is held to 0..1, so 2 gives exactly camera
// b and -1 exactly camera a.
TEST_F(LuaUtilityRenderTest, CameraBlendsCopyTheEndsAndClampTheFactor) {
  Camera* a = Make<Camera>("a", {10, 0, 0}, Quaternion::Euler(0, 0, 0));
  a->fieldOfView = 30;
  a->nearClipPlane = 1;
  a->farClipPlane = 100;
  Camera* b = Make<Camera>("b", {-10, 0, 0}, Quaternion::Euler(0, 90, 0));
  b->fieldOfView = 60;
  b->nearClipPlane = 3;
  b->farClipPlane = 300;
  // Left at its defaults, so the values compared below have to come from the blend.
  Camera* out = Make<Camera>("out");
  SetGlobal("a", a);
  SetGlobal("b", b);
  SetGlobal("out", out);

  // One blend factor with the complete camera expected from it. At 0.5 the yaw is 45 between 0 and
  // 90, the field of view 45 between 30 and 60, and the planes 2 and 200.
  struct Case {
    float process;
    Vector3 position;
    float yaw, fov, nearPlane, farPlane;
  };
  // Halfway between opposite points the camera swings round the origin (radius 10), never
  // through it.
  const Case cases[] = {{0, {10, 0, 0}, 0, 30, 1, 100},
                        {1, {-10, 0, 0}, 90, 60, 3, 300},
                        {2, {-10, 0, 0}, 90, 60, 3, 300},
                        {-1, {10, 0, 0}, 0, 30, 1, 100},
                        {0.5f, {0, 0, -10}, 45, 45, 2, 200}};
  // The same output camera serves all the cases, so a blend must overwrite what the previous one
  // left. The last case, for example, starts from the result of factor -1.
  for (const auto& c : cases) {
    ASSERT_TRUE(Run("Lua.MixCameraBetween(a, b, out, " + std::to_string(c.process) + ")"));
    std::string what = "process " + std::to_string(c.process);
    ExpectNear(out->transform()->position(), c.position, what);
    EXPECT_EQ(out->transform()->rotation(), Quaternion::Euler(0, c.yaw, 0)) << what;
    EXPECT_FLOAT_EQ(out->fieldOfView, c.fov) << what;
    EXPECT_FLOAT_EQ(out->nearClipPlane, c.nearPlane) << what;
    EXPECT_FLOAT_EQ(out->farClipPlane, c.farPlane) << what;
  }

  // A blend between points at different distances blends the distance straight.
  b->transform()->set_position({0, 0, 20});
  // Camera a is at distance 10 and b now at 20, a right angle apart, so halfway is distance 15 on
  // the diagonal. A straight mix of the two points would give (5, 0, 10), which is only about 11.2
  // from the origin.
  ASSERT_TRUE(Run("Lua.MixCameraBetween(a, b, out, 0.5)"));
  EXPECT_NEAR(out->transform()->position().magnitude(), 15, 1e-4f);
  ExpectNear(out->transform()->position().normalized(), Vector3{1, 0, 1}.normalized(), "diagonal");

  // The first argument is the source and the second the target. The target still holds the blend
  // from above, so these values show that it was overwritten.
  ASSERT_TRUE(Run("Lua.SetCameraByCamera(b, out)"));
  EXPECT_EQ(out->transform()->position(), (Vector3{0, 0, 20}));
  EXPECT_EQ(out->fieldOfView, 60);
  EXPECT_EQ(out->farClipPlane, 300);
  EXPECT_FALSE(Run("Lua.SetCameraByCamera(nil, out)"));  // a missing camera is a script error
  EXPECT_TRUE(capture.contains("SetCameraByCamera: the object is missing"));
}

// The light takes the same swing round the origin as the cameras, while colour and intensity are
// mixed linearly. At 0.25 red goes from 1 to 0.75, blue from 0 to 0.25, and the intensity from 1
// to 1.5.
TEST_F(LuaUtilityRenderTest, LightBlendsColourIntensityAndPlacement) {
  auto* a = Make<engine::Light>("a", {0, 5, 0});
  a->color = {1, 0, 0, 1};
  a->intensity = 1;
  auto* b = Make<engine::Light>("b", {5, 0, 0}, Quaternion::Euler(90, 0, 0));
  b->color = {0, 0, 1, 0};
  b->intensity = 3;
  auto* out = Make<engine::Light>("out");
  SetGlobal("a", a);
  SetGlobal("b", b);
  SetGlobal("out", out);
  ASSERT_TRUE(Run("Lua.MixLightBetween(a, b, out, 0.25)"));
  // Alpha is blended like the other channels: from 1 toward 0 by a quarter is 0.75.
  EXPECT_EQ(out->color, (engine::Color{0.75f, 0, 0.25f, 0.75f}));
  EXPECT_FLOAT_EQ(out->intensity, 1.5f);
  // A quarter of the right angle from +y toward +x, at radius 5.
  float angle = 22.5f * engine::Mathf::Deg2Rad;
  // About (1.91, 4.62, 0). A straight mix would give (1.25, 3.75, 0), which lies closer to the
  // origin than either light.
  ExpectNear(out->transform()->position(), {5 * std::sin(angle), 5 * std::cos(angle), 0}, "light position");
  EXPECT_EQ(out->transform()->rotation(), Quaternion::Euler(22.5f, 0, 0));
}

// A virtual camera has three things that can differ: its transform, its lens, and a state holding
// a position, an orientation and a lens. The steps build on each other, so their order matters:
// the state is filled from a real camera, then from the virtual camera itself, and last two
// virtual cameras are mixed.
TEST_F(LuaUtilityRenderTest, VirtualCamerasTakeAndGiveCameraStates) {
  Camera* cam = Make<Camera>("cam", {1, 2, 3}, Quaternion::Euler(0, 30, 0));
  cam->fieldOfView = 50;
  cam->nearClipPlane = 0.5f;
  auto* v1 = Make<engine::VirtualCamera>("v1", {0, 0, 10}, Quaternion::Euler(0, 0, 0));
  // Differs from the 50 of the real camera, so the checks can tell whether a field of view came
  // from this lens or from the state.
  v1->lens.fieldOfView = 20;
  auto* v2 = Make<engine::VirtualCamera>("v2", {10, 0, 0}, Quaternion::Euler(0, 90, 0));
  v2->lens.fieldOfView = 40;
  SetGlobal("cam", cam);
  SetGlobal("v1", v1);
  SetGlobal("v2", v2);

  // Writes only into the state of v1. Its transform stays at (0, 0, 10), as the next camera call
  // shows.
  ASSERT_TRUE(Run("Lua.UpdateStateFromCamera(v1, cam)"));
  engine::CameraState s = v1->state();
  EXPECT_EQ(s.lens.fieldOfView, 50);
  EXPECT_EQ(s.lens.nearClipPlane, 0.5f);
  EXPECT_EQ(s.rawPosition, (Vector3{1, 2, 3}));
  EXPECT_EQ(s.rawOrientation, Quaternion::Euler(0, 30, 0));
  ASSERT_TRUE(Run("fov = v1.stateFieldOfView"));
  EXPECT_EQ(Global("fov"), engine::lua::LuaValue(50.0));

  // The camera takes the virtual camera's own placement and its state's field of view.
  ASSERT_TRUE(Run("Lua.SetCameraByVirtualCam(v1, cam)"));
  // The state's position is (1, 2, 3) at this point, so (0, 0, 10) can only come from the
  // transform. The field of view goes the other way: 50 is in the state, while the lens says 20.
  EXPECT_EQ(cam->transform()->position(), (Vector3{0, 0, 10}));
  EXPECT_EQ(cam->fieldOfView, 50);

  v1->transform()->set_position({0, 0, 12});
  // Refreshes the state from the transform and the lens, which replaces the values taken from the
  // real camera: the field of view drops from 50 back to 20.
  ASSERT_TRUE(Run("Lua.UpdateStateFromSelf(v1)"));
  EXPECT_EQ(v1->state().rawPosition, (Vector3{0, 0, 12}));
  EXPECT_EQ(v1->state().lens.fieldOfView, 20);

  // Moves the transform back without refreshing the state by script, so the state was last seen
  // with distance 12. Mixing that with v2 would give a distance of 11, while the check expects 10.
  v1->transform()->set_position({0, 0, 10});
  ASSERT_TRUE(Run("Lua.UpdateCameraByMixState(v1, v2, cam, 0.5)"));
  ExpectNear(cam->transform()->position(), Vector3{1, 0, 1}.normalized() * 10, "mixed position");
  EXPECT_EQ(cam->transform()->rotation(), Quaternion::Euler(0, 45, 0));
  // Halfway between the 20 of v1 and the 40 of v2.
  EXPECT_FLOAT_EQ(cam->fieldOfView, 30);
  EXPECT_FALSE(Run("Lua.UpdateStateFromSelf(nil)"));
}

// The functions take a game object and look for its line renderer. An object without one is
// skipped silently, in contrast to the camera functions, where a missing argument is a script
// error.
TEST_F(LuaUtilityRenderTest, LineRendererFunctionsDoNothingWithoutALine) {
  auto* line = Make<engine::LineRenderer>("line");
  // Three points are needed because the script writes indices 0 and 1 through
  // SetSimpleLineRenderer and index 2 through SetLineRendererXYZ.
  line->set_positionCount(3);
  SetGlobal("line", line->gameObject());
  SetGlobal("bare", GameObject::Create("bare"));
  // All six calls share one chunk, so an error raised for the bare object would make the whole run
  // fail.
  ASSERT_TRUE(Run(R"(
    Lua.SetSimpleLineRenderer(line, engine.Vector3(1, 2, 3), engine.Vector3(4, 5, 6), 0.5)
    Lua.SetLineRendererWidth(line, 2, 0.25)
    Lua.SetLineRendererXYZ(line, 7, 8, 9, 2)
    Lua.SetSimpleLineRenderer(bare, engine.Vector3(1, 2, 3), engine.Vector3(4, 5, 6), 0.5)
    Lua.SetLineRendererWidth(bare, 2, 0.25)
    Lua.SetLineRendererXYZ(bare, 7, 8, 9, 2)
  )"));
  EXPECT_EQ(line->GetPositions(), (std::vector<Vector3>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
  // The last argument of SetSimpleLineRenderer goes to the multiplier. The start and end widths
  // are separate fields, set by the other call, and neither call disturbs the other's values.
  EXPECT_EQ(line->widthMultiplier, 0.5f);
  EXPECT_EQ(line->startWidth, 2);
  EXPECT_EQ(line->endWidth, 0.25f);
  EXPECT_FALSE(capture.contains("error"));
}

// One call on the root colours the root's own system and those below it, but passes over an
// inactive object, which keeps the white it started with.
TEST_F(LuaUtilityRenderTest, ParticleColourReachesActiveSystemsBelowTheObject) {
  auto* root = Make<engine::ParticleSystem>("root");
  auto* child = Make<engine::ParticleSystem>("child");
  child->transform()->SetParent(root->transform());
  auto* hidden = Make<engine::ParticleSystem>("hidden");
  hidden->transform()->SetParent(root->transform());
  // The object is switched off before the colour is set; its parent stays active, so its own
  // switch alone decides.
  hidden->gameObject()->SetActive(false);
  SetGlobal("root", root->gameObject());
  ASSERT_TRUE(Run("Lua.SetParticleColor(root, engine.Color(0.5, 0.25, 1, 0.5))"));
  EXPECT_EQ(root->startColor, (engine::Color{0.5f, 0.25f, 1, 0.5f}));
  EXPECT_EQ(child->startColor, (engine::Color{0.5f, 0.25f, 1, 0.5f}));
  EXPECT_EQ(hidden->startColor, engine::Color::white());
}

// Values set through a property block belong to one renderer, so two renderers can differ and
// still point to the same material. The script sets a, then a again, then b, to show that values
// are kept within one renderer and not carried over to the next.
TEST_F(LuaUtilityRenderTest, PropertyBlocksShareOneMaterialWithoutCopies) {
  auto shared = std::make_shared<engine::Material>(nullptr);
  auto* a = Make<engine::MeshRenderer>("a");
  auto* b = Make<engine::MeshRenderer>("b");
  a->set_sharedMaterial(shared);
  b->set_sharedMaterial(shared);
  SetGlobal("a", a);
  SetGlobal("b", b);
  ASSERT_TRUE(Run(R"(
    Lua.SetPropBlockFloat(a, '_XFactor', 0.5)
    Lua.SetPropBlockColor(a, '_Color', 1, 0.5, 0)
    Lua.SetPropBlockFloat(b, '_XFactor', 2)
  )"));
  // This block is used for both renderers, so the second GetPropertyBlock has to replace its
  // contents. If it merged them, the colour of a would still be found when b is checked.
  engine::MaterialPropertyBlock block;
  a->GetPropertyBlock(block);
  EXPECT_EQ(block.GetFloat("_XFactor"), 0.5f);  // the colour call kept what was set before
  EXPECT_EQ(block.GetColor("_Color"), (engine::Color{1, 0.5f, 0, 1}));  // alpha always 1
  b->GetPropertyBlock(block);
  EXPECT_EQ(block.GetFloat("_XFactor"), 2);
  EXPECT_FALSE(block.Has("_Color"));  // the shared block never carries one renderer's values to another
  // Still the very same material object: no instance was made for either renderer, and the float
  // stayed out of the material itself.
  EXPECT_EQ(a->sharedMaterial(), shared);
  EXPECT_EQ(b->sharedMaterial(), shared);
  EXPECT_FALSE(shared->HasProperty("_XFactor"));
}

// The two flags choose one of four shaders, and the textures are fetched only when the dissolve is
// active. The changes go to a material instance of the renderer, so others sharing the original
// keep their look.
TEST_F(LuaUtilityRenderTest, DissolveSwitchesShaderAndTexturesOnTheOwnInstance) {
  std::vector<std::string> shadersAsked, texturesAsked;
  Lua::Services services;
  // Notes the requested name and returns a shader carrying it, so the test can compare both what
  // was asked for and what ended up on the material.
  services.getShader = [&](std::string_view name) {
    shadersAsked.emplace_back(name);
    return std::make_shared<engine::Shader>(std::string(name), std::string(name), "");
  };
  // A texture of one pixel is enough, as only its name is checked; rgba32 needs four bytes for it.
  services.getTexture = [&](std::string_view name) {
    texturesAsked.emplace_back(name);
    return std::make_shared<engine::Texture2D>(std::string(name), 1, 1, "rgba32",
                                               std::vector<std::uint8_t>(4));
  };
  Lua::SetServices(services);

  auto unit = Make<engine::MeshRenderer>("unit");
  auto shared = std::make_shared<engine::Material>(nullptr);
  shared->set_name("Unit");
  // The skinned renderer sits on a child, and the object passed to the script has only a plain
  // mesh renderer. The call therefore has to search below the object and pick the right kind.
  auto* skinned = Make<engine::SkinnedMeshRenderer>("body");
  skinned->transform()->SetParent(unit->transform());
  skinned->set_sharedMaterial(shared);
  SetGlobal("unit", unit->gameObject());

  struct Case {
    const char* active;
    const char* isRed;
    const char* shader;
    bool textures;
  };
  const Case cases[] = {{"false", "true", "Custom/MeshSimple", false},
                        {"false", "false", "Custom/MeshSimple_Blue", false},
                        {"true", "true", "Custom/MeshSimple_Dissolve", true},
                        {"true", "false", "Custom/MeshSimpleBlue_Dissolve", true}};
  // The cases run one after another on the same renderer, the plain shaders first, so the later
  // ones switch a material that has been changed before.
  for (const auto& c : cases) {
    // Emptied on each pass, so the comparison below proves that one call asks for exactly one
    // shader.
    shadersAsked.clear();
    texturesAsked.clear();
    ASSERT_TRUE(Run(std::string("Lua.ActiveMeshDissolve(unit, ") + c.active + ", " + c.isRed + ")"));
    EXPECT_EQ(shadersAsked, (std::vector<std::string>{c.shader}));
    auto own = skinned->sharedMaterial();
    // The suffix appears once even after the fourth call, so an existing instance is not copied
    // again.
    EXPECT_EQ(own->name(), "Unit (Instance)");
    EXPECT_EQ(own->shaderName(), c.shader);
    if (c.textures) {
      EXPECT_EQ(texturesAsked,
                (std::vector<std::string>{"tex_dissolveRampBlue.png", "tex_dissolveNoise.png"}));
      EXPECT_EQ(own->GetTexture("_RampTex")->name(), "tex_dissolveRampBlue.png");
      EXPECT_EQ(own->GetTexture("_NoiseTex")->name(), "tex_dissolveNoise.png");
    } else {
      EXPECT_TRUE(texturesAsked.empty());
    }
  }
  EXPECT_EQ(shared->shaderName(), "");  // the shared material was never changed
  SetGlobal("bare", GameObject::Create("bare"));
  EXPECT_FALSE(Run("Lua.ActiveMeshDissolve(bare, true, true)"));
  EXPECT_TRUE(capture.contains("no skinned mesh renderer"));
}

// Uses engine classes directly from script: the main camera, the screen size and materials. The
// camera stands at the origin with a field of view of 90 on a 4:3 screen. At depth 3 the view
// reaches 3 up and 4 sideways, so (4, 3, 3) lands on the corner pixel (800, 600).
TEST_F(LuaUtilityRenderTest, EngineRenderClassesAreReachableFromScripts) {
  engine::Screen::setResolution(800, 600);
  Camera* cam = Make<Camera>("cam");
  // The script finds the camera through engine.Camera.main, which goes by this tag.
  cam->gameObject()->set_tag("MainCamera");
  cam->fieldOfView = 90;
  bool ran = Run(R"(
    local c = engine.Camera.main
    c.depth = 3
    local s = c:WorldToScreenPoint(engine.Vector3(4, 3, 3))
    onCorner = math.abs(s.x - 800) < 1e-3 and math.abs(s.y - 600) < 1e-3 and math.abs(s.z - 3) < 1e-4
    w, h = engine.Screen.width, engine.Screen.height
    local m = engine.Material(nil)
    m:SetFloat('_Speed', 1.5)
    m:SetColor('_Color', engine.Color(1, 0, 0, 1))
    local copy = engine.Material(m)
    copy:SetFloat('_Speed', 3)
    speeds = m:GetFloat('_Speed') .. ',' .. copy:GetFloat('_Speed')
    queue = m.renderQueue
  )");
  ASSERT_TRUE(ran);
  EXPECT_EQ(cam->depth, 3);
  EXPECT_EQ(Global("onCorner"), engine::lua::LuaValue(true));
  EXPECT_EQ(Global("w"), engine::lua::LuaValue(800));
  EXPECT_EQ(Global("h"), engine::lua::LuaValue(600));
  // Setting the speed on the copy left the original at 1.5, so constructing a material from
  // another gives it values of its own.
  EXPECT_EQ(Text(Global("speeds")), "1.5,3");
  // The render queue of a material made without a shader.
  EXPECT_EQ(Global("queue"), engine::lua::LuaValue(2000));
}

}  // namespace
