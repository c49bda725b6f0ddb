// The utility class's transforms and ray tests, called from real scripts: setters with plain
// numbers, aiming, the shared point buffer and ray tests against real colliders.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/lua_utility.h"
#include "core/lua_utility_lua.h"
#include "lua_behaviour_fixture.h"
#include "platform/core/application.h"
#include "platform/core/random.h"
#include "platform/lua/engine_object.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using engine::lua::LuaValue;

// Binds the utility class into a Lua state and builds one parent with one child. The parent sits
// at x 10 and scales by 2, so a world point of the child is 10 plus twice its local x, and y and z
// are simply doubled. Scripts see the objects as the globals parent, child and t, where t is the
// child's transform.
class LuaTransformsTest : public testsupport::LuaBehaviourFixture {
 protected:
  void SetUp() override {
    LuaBehaviourFixture::SetUp();
    // The list is read while the state is being bound, so it has to be set before Scripts.
    LuaManager::SetExportList([] { return std::vector<engine::lua::RegisterFunction>{&RegisterLua}; });
    Scripts({});
    // The buffer is shared by the whole process and would otherwise still hold the numbers of an
    // earlier test.
    Lua::TempPosInfo() = {0, 0, 0};
    parent = GameObject::Create("parent");
    parent->transform()->set_position({10, 0, 0});
    parent->transform()->set_localScale({2, 2, 2});
    child = GameObject::Create("child");
    // With false the child keeps its local values instead of its world pose, which puts it at
    // world (10, 0, 0) with a world scale of 2.
    child->transform()->SetParent(parent->transform(), false);
    Set("parent", parent);
    Set("child", child);
    Set("t", child->transform());
  }
  void TearDown() override {
    // The list is static and would otherwise be bound in the tests of other fixtures as well.
    LuaManager::SetExportList(nullptr);
    LuaBehaviourFixture::TearDown();
  }
  static void Set(const std::string& name, engine::Object* object) {
    LuaManager::Instance().GetMainState()->SetGlobal(name, engine::lua::ObjectValue(object));
  }
  // A script that raises an error yields no value, which fails the assertion. The assertion leaves
  // only this helper, so the calling test goes on with its next line.
  static void Run(const std::string& text) {
    ASSERT_TRUE(LuaManager::Instance().GetMainState()->DoString(text, "test")) << text;
  }
  // A missing global or one of another type gives NAN, which equals nothing. The comparison then
  // fails, where a default of 0 could match by chance.
  static double Number(const std::string& global) {
    const LuaValue v = Global(global);
    return v.Is<double>() ? *v.As<double>() : NAN;
  }
  // Rotations go through floating point sines and cosines, so the vectors are compared with a
  // small tolerance.
  static void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
    EXPECT_NEAR(actual.z, expected.z, 1e-4);
  }
  Transform* T() const { return child->transform(); }
  GameObject* parent = nullptr;
  GameObject* child = nullptr;
};

TEST_F(LuaTransformsTest, SettersFromPlainNumbers) {
  struct Case {
    const char* call;
    // The getter is chosen per row, so a value can be set in one space and read in the other.
    // World (12, 4, 0) less the parent's (10, 0, 0), then halved, is local (1, 2, 0). Local (0, 3,
    // 0) doubled and moved is world (10, 6, 0).
    Vector3 (Transform::*read)() const;
    Vector3 expected;
  } cases[] = {
      // The parent sits at x 10 and scales by 2: world and local differ.
      {"Lua.SetTransformPosition(t, 12, 4, 0)", &Transform::position, {12, 4, 0}},
      {"Lua.SetTransformPosition(t, 12, 4, 0)", &Transform::localPosition, {1, 2, 0}},
      {"Lua.SetGameObjectPosition(child, 10, 0, 6)", &Transform::localPosition, {0, 0, 3}},
      {"Lua.SetTransformLocalPosition(t, 1, 1, 1)", &Transform::position, {12, 2, 2}},
      {"Lua.SetGameObjectLocalPosition(child, 0, 3, 0)", &Transform::position, {10, 6, 0}},
      {"Lua.SetTransformScale(t, 1, 2, 3)", &Transform::localScale, {1, 2, 3}},
      {"Lua.SetGameObjectScale(child, 3, 3, 3)", &Transform::lossyScale, {6, 6, 6}},
      {"Lua.SetTransformEulerAngles(t, 0, 90, 0)", &Transform::forward, {1, 0, 0}},
      {"Lua.SetTransformLocalEulerAngles(t, 0, -90, 0)", &Transform::forward, {-1, 0, 0}},
      {"Lua.SetTransformRotatioAngleAxis(t, 90, 0, 1, 0)", &Transform::forward, {1, 0, 0}},
      {"Lua.SetTransformLocalRotatioAngleAxis(t, 90, 1, 0, 0)", &Transform::forward, {0, -1, 0}},
      {"Lua.SetTransformLocalEulerAngles(t, 10, 20, 30); Lua.SetTransformLocalRotationY(t, 90)",
       &Transform::localEulerAngles,
       {0, 90, 0}},
      {"Lua.SetTransformLocalRotationX(t, 30)", &Transform::localEulerAngles, {30, 0, 0}},
      {"Lua.SetTransformLocalRotationZ(t, 45)", &Transform::localEulerAngles, {0, 0, 45}},
      {"Lua.SetTransformLookAt(t, 10, 0, -5)", &Transform::forward, {0, 0, -1}},
      // Turned to face +x, then about its right axis (world -z) by 90: forward points down.
      {"Lua.SetTransformEulerAngles(t, 0, 90, 0); Lua.RotateTransformRoundRight(t, 90)",
       &Transform::forward,
       {0, -1, 0}},
      {"Lua.SetTransformPosByArray(t, {1, 2, 3, 99})", &Transform::position, {1, 2, 3}},
  };
  // The parent is not rotated, so world and local angles agree in these rows. A turn of 90 about y
  // takes forward from +z to +x. The single axis setters replace all three angles, which is why
  // 10, 20, 30 becomes 0, 90, 0. The array setter reads the first three entries and ignores the
  // 99.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // The child goes back to a neutral pose before each row, so no row depends on the one before
    // it.
    T()->set_localPosition({0, 0, 0});
    T()->set_localRotation(engine::Quaternion::identity());
    T()->set_localScale({1, 1, 1});
    Run(c.call);
    ExpectNear((T()->*c.read)(), c.expected);
  }
}

TEST_F(LuaTransformsTest, LookTurnsOnlyForARealDirection) {
  child->transform()->set_rotation(engine::Quaternion::Euler(0, 30, 0));
  // The two points are 0.001 apart, too close to give a direction, so the child keeps its 30
  // degrees about y.
  Run("Lua.MakeGameObjectLook(child, 1, 1, 1, 1.001, 1, 1)");  // squared length 0.000001
  ExpectNear(T()->eulerAngles(), {0, 30, 0});
  // From (1, 1, 1) to (1, 1, -4) the direction is (0, 0, -5), so the child now faces -z.
  Run("Lua.MakeGameObjectLook(child, 1, 1, 1, 1, 1, -4)");
  ExpectNear(T()->forward(), {0, 0, -1});
}

TEST_F(LuaTransformsTest, QueriesAndTheSharedBuffer) {
  GameObject* target = GameObject::Create("target");
  // The child stands at (10, 0, 0), so the direction to the target is (0, 0, 5), or (0, 0, 1) at
  // unit length.
  target->transform()->set_position({10, 0, 5});
  Set("target", target->transform());
  // Local x 1 becomes world 10 + 2 * 1 = 12. GetTransformPosForward returns a new table on each
  // call, with the position in entries 1 to 3 and the forward vector in 4 to 6.
  // SetTransformForwardFromTo returns the shared buffer itself, so a script that keeps its result
  // sees the values change at the next use.
  Run(R"(
    world = Lua.LocalToWorldPosition(t, 1, 0, 0)
    wx = world.x
    a = Lua.GetTransformPosForward(t)
    b = Lua.GetTransformPosForward(t)
    fresh = a ~= b and #a == 6
    pz = a[3]; fz = a[6]
    buf = Lua.SetTransformForwardFromTo(t, target)
    same = buf == Lua.TempPosInfo
    bz = buf[3]
  )");
  EXPECT_EQ(Number("wx"), 12);
  EXPECT_EQ(Global("fresh"), LuaValue(true));
  EXPECT_EQ(Number("pz"), 0);
  EXPECT_EQ(Number("fz"), 1);
  EXPECT_EQ(Global("same"), LuaValue(true));
  EXPECT_EQ(Number("bz"), 1);
  ExpectNear(T()->forward(), {0, 0, 1});

  // What a script writes into the buffer is what the buffer holds.
  Run("local p = Lua.TempPosInfo; p[1] = 3; p[2] = 4; p[3] = 5; Lua.SetTransformToTempPos(t)");
  ExpectNear(T()->position(), {3, 4, 5});
  // The same (3, 4, 5) is now taken as a local position: 10 + 2 * 3 = 16, 2 * 4 = 8 and 2 * 5 =
  // 10.
  Run("Lua.SetTransformToLocalTempPos(t)");
  ExpectNear(T()->position(), {16, 8, 10});
}

TEST_F(LuaTransformsTest, ShakeStaysWithinItsRadius) {
  // A fixed seed makes the random heights the same on each run.
  engine::Random::InitState(7);
  T()->set_localPosition({1, 0, 2});
  for (int i = 0; i < 200; ++i) {
    // The second argument is the base height and the third the largest amount added to it, so y
    // stays between 5 and 5.5 and does not go below the base. Only y may change.
    Run("Lua.ShakeTransformY(t, 5, 0.5)");
    const Vector3 p = T()->localPosition();
    ASSERT_GE(p.y, 5.0f);
    ASSERT_LE(p.y, 5.5f);
    ASSERT_EQ(p.x, 1.0f);
    ASSERT_EQ(p.z, 2.0f);
  }
}

TEST_F(LuaTransformsTest, TryHitForwardWithAndWithoutSpread) {
  GameObject* wall = GameObject::Create("wall");
  wall->transform()->set_position({10, 0, 20});
  // The wall is 2 deep around z 20, so its near face is at 19. The child at (10, 0, 0) looks
  // straight at it along +z.
  wall->AddComponent<engine::BoxCollider>()->size = {40, 40, 2};
  T()->set_localRotation(engine::Quaternion::identity());
  Run("hit = Lua.TryHitForward(t, 100, 0); hitName = hit.name; z = Lua.TempPosInfo[3]");
  EXPECT_EQ(Text(Global("hitName")), "wall");
  EXPECT_EQ(Number("z"), 19);
  // Without spread the transform keeps its rotation.
  ExpectNear(T()->localEulerAngles(), {0, 0, 0});

  // With a spread the transform itself is turned, by up to 5 degrees about x and about y but not
  // about z. Twenty calls in a row stay within that limit, so each turn replaces the last one and
  // does not add to it.
  for (int i = 0; i < 20; ++i) {
    Run("Lua.TryHitForward(t, 100, 5)");
    Vector3 e = T()->localEulerAngles();
    // Euler angles are read back between 0 and 360, so a turn of -3 appears as 357 and has to be
    // folded back before the limit is checked.
    auto signedAngle = [](float a) { return a > 180 ? a - 360 : a; };
    ASSERT_LE(std::fabs(signedAngle(e.x)), 5.0f + 1e-3f);
    ASSERT_LE(std::fabs(signedAngle(e.y)), 5.0f + 1e-3f);
    ASSERT_NEAR(signedAngle(e.z), 0.0f, 1e-3f);
  }

  // A miss returns nil and leaves the buffer as it was.
  Run("local p = Lua.TempPosInfo; p[1] = 7; p[2] = 8; p[3] = 9");
  // A range of 5 ends well before the wall's face at 19.
  Run("miss = Lua.TryHitForward(t, 5, 0) == nil; x = Lua.TempPosInfo[1]; y = Lua.TempPosInfo[2]");
  EXPECT_EQ(Global("miss"), LuaValue(true));
  EXPECT_EQ(Number("x"), 7);
  EXPECT_EQ(Number("y"), 8);
}

TEST_F(LuaTransformsTest, MissingObjectsAreScriptErrors) {
  // The refused calls cover a nil transform, a nil game object, a nil target and an array with
  // fewer than three numbers.
  for (const char* call : {"Lua.SetTransformPosition(nil, 1, 2, 3)", "Lua.SetGameObjectScale(nil, 1, 1, 1)",
                           "Lua.TryHitForward(nil, 1, 0)", "Lua.SetTransformPosByArray(t, {1, 2})",
                           "Lua.SetTransformForwardFromTo(t, nil)"}) {
    SCOPED_TRACE(call);
    // Inside pcall the error becomes a value in ok, so Run itself still succeeds and its assertion
    // does not fire.
    Run(std::string("ok, err = pcall(function() ") + call + " end)");
    EXPECT_EQ(Global("ok"), LuaValue(false));
  }
}

// The camera functions, by hand on an 800 x 600 screen: a perspective camera of field of view 90
// at the origin sees (4, 3, 3) at the top right corner, pixel (800, 600) at depth 3.
class LuaCameraFunctionsTest : public LuaTransformsTest {
 protected:
  void SetUp() override {
    LuaTransformsTest::SetUp();
    // The screen size is process wide, so it is saved here and put back in TearDown.
    width = engine::Screen::width();
    height = engine::Screen::height();
    engine::Screen::setResolution(800, 600);
    eye = GameObject::Create("eye")->AddComponent<engine::Camera>();
    // At 90 degrees the half height of the view equals the depth. At depth 3 it is 3, and the half
    // width is 3 * 800 / 600 = 4.
    eye->fieldOfView = 90;
  }
  void TearDown() override {
    engine::Screen::setResolution(width, height);
    LuaTransformsTest::TearDown();
  }
  int width = 0, height = 0;
  engine::Camera* eye = nullptr;
};

// The top right corner at depth 3 is world (4, 3, 3). In the child's space that is (4 - 10) / 2 =
// -3, 3 / 2 = 1.5 and 3 / 2 = 1.5.
TEST_F(LuaCameraFunctionsTest, ScreenPointsIntoLocalSpaceAndAcrossCameras) {
  // The child sits at world (10, 0, 0) under a parent scaled by 2.
  ExpectNear(Lua::ScreenToLocalPosition(eye, {800, 600, 3}, T()), {-3, 1.5f, 1.5f});

  // Orthographic, half height 3, at (100, 0, 0): the same screen corner is (104, 3) at depth 3.
  auto* map = GameObject::Create("map")->AddComponent<engine::Camera>();
  map->orthographic = true;
  map->orthographicSize = 3;
  map->transform()->set_position({100, 0, 0});
  // The point (4, 3, 3) is turned into a pixel by the first camera and back into a world point by
  // the second, so x becomes 100 + 4.
  const auto& buffer = Lua::CameraPositionSwitch(eye, map, 4, 3, 3, 42);
  // Comparing addresses shows that the result is the shared buffer and not a copy, so the next
  // call that writes to the buffer changes it.
  EXPECT_EQ(&buffer, &Lua::TempPosInfo());
  EXPECT_NEAR(buffer[0], 104, 1e-3);
  EXPECT_NEAR(buffer[1], 3, 1e-3);
  EXPECT_EQ(buffer[2], 42);  // p4 whatever the projection gives
  EXPECT_THROW(Lua::CameraPositionSwitch(eye, nullptr, 0, 0, 1, 0), std::invalid_argument);
}

TEST_F(LuaCameraFunctionsTest, TryHitRayThroughTheScreenPointOfAWorldPoint) {
  GameObject* box = GameObject::Create("box");
  // The box reaches from 9 to 11 in z. The ray from the origin to (2, 1.5, 10) meets z 9 after
  // nine tenths of the way, at x 1.8 and y 1.35.
  box->transform()->set_position({2, 1.5f, 10});
  box->AddComponent<engine::BoxCollider>()->size = {2, 2, 2};
  EXPECT_EQ(Lua::TryHitRay(eye, {2, 1.5f, 10}, 0), box);
  // The ray runs from the camera through the point: it enters the box's front face at z 9.
  EXPECT_NEAR(Lua::TempPosInfo()[2], 9, 1e-3);
  EXPECT_NEAR(Lua::TempPosInfo()[0], 1.8f, 1e-3);
  EXPECT_NEAR(Lua::TempPosInfo()[1], 1.35f, 1e-3);

  // Known values go in first, so that a miss which wrote to the buffer would show.
  Lua::TempPosInfo() = {7, 8, 9};
  EXPECT_EQ(Lua::TryHitRay(eye, {-30, 0, 10}, 0), nullptr);
  EXPECT_EQ(Lua::TempPosInfo(), (std::array<float, 3>{7, 8, 9}));
  // Beyond 10000 units nothing is hit.
  box->transform()->set_position({0, 0, 20000});
  EXPECT_EQ(Lua::TryHitRay(eye, {0, 0, 20000}, 0), nullptr);
  // The point comes as a list and needs three numbers; two are refused with an exception.
  EXPECT_THROW(Lua::TryHitRay(eye, {1, 2}, 0), std::invalid_argument);
}

// The same three functions as a script calls them: cameras cross as engine objects, the ray
// results come back through the shared position buffer.
TEST_F(LuaCameraFunctionsTest, ScriptsReachTheCameraFunctions) {
  auto* map = GameObject::Create("map")->AddComponent<engine::Camera>();
  map->orthographic = true;
  map->orthographicSize = 3;
  map->transform()->set_position({100, 0, 0});
  GameObject* box = GameObject::Create("box");
  box->transform()->set_position({2, 1.5f, 10});
  box->AddComponent<engine::BoxCollider>()->size = {2, 2, 2};
  Set("eye", eye);
  Set("map", map);
  // The buffer is copied into globals after each call because the next one writes over it: sx, sy
  // and sz must be read before TryHitRay stores its hit point. The missing camera is tried under
  // pcall, so its error ends up as a boolean and the script runs to its end.
  Run(R"(
    local p = Lua.ScreenToLocalPosition(eye, engine.Vector3(800, 600, 3), t)
    lx, ly, lz = p.x, p.y, p.z
    Lua.CameraPositionSwitch(eye, map, 4, 3, 3, 42)
    sx, sy, sz = Lua.TempPosInfo[1], Lua.TempPosInfo[2], Lua.TempPosInfo[3]
    hitName = Lua.TryHitRay(eye, {2, 1.5, 10}, 0).name
    hz = Lua.TempPosInfo[3]
    missed = Lua.TryHitRay(eye, {-30, 0, 10}, 0) == nil
    noCamera = not pcall(Lua.TryHitRay, nil, {2, 1.5, 10}, 0)
  )");
  ExpectNear({float(Number("lx")), float(Number("ly")), float(Number("lz"))}, {-3, 1.5f, 1.5f});
  // As in the direct call, x and y come from the second camera and z is the last argument, 42.
  ExpectNear({float(Number("sx")), float(Number("sy")), float(Number("sz"))}, {104, 3, 42});
  EXPECT_EQ(Global("hitName"), LuaValue(std::string("box")));
  EXPECT_NEAR(Number("hz"), 9, 1e-3);
  EXPECT_EQ(Global("missed"), LuaValue(true));
  EXPECT_EQ(Global("noCamera"), LuaValue(true));
}

}  // namespace
