/*
 * Checks the camera's conversions between world, viewport and screen, its rays, the choice of main
 * camera, copying, and the notices raised in a frame. The conversions are compared with numbers
 * worked out for an 800 x 600 screen, then run there and back for a tilted camera. The notice test
 * attaches probes that append to one shared list, so the order across objects and cameras can be
 * compared as a whole after a frame step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/application.h"
#include "platform/render/camera.h"
#include "platform/render/render_texture.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"
#include "support/frame_driver.h"
#include "support/singleton_reset.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

void ExpectNear(Vector3 got, Vector3 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

class CameraTest : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse, so the driver is gone before the
  // reset object is.
  testsupport::SingletonReset reset;
  testsupport::FrameDriver driver;
  // The expected pixels below all assume this size; SetUp runs after the members are built and
  // before the test body.
  void SetUp() override { engine::Screen::setResolution(800, 600); }

  Camera* MakeCamera(Vector3 position = {}, Quaternion rotation = {}) {
    auto* go = GameObject::Create("Cam");
    go->transform()->set_position(position);
    go->transform()->set_rotation(rotation);
    return go->AddComponent<Camera>();
  }
};

// Hand-computed on an 800 x 600 screen (aspect 4/3).
TEST_F(CameraTest, WorldToScreenMatchesHandComputedNumbers) {
  struct Case {
    const char* name;
    bool ortho;
    // Either the vertical field of view in degrees or the orthographic half height, depending on
    // ortho.
    float fovOrSize;
    Vector3 position;
    float yaw;
    Vector3 world;
    // x and y are pixels from the bottom left; z is the signed depth along the view direction, not
    // the straight distance.
    Vector3 screen;
  };
  const Case cases[] = {
      // fov 90: tan 45 = 1, so the view's half height at distance z is z, its half width 4z/3.
      {"centre", false, 90, {}, 0, {0, 0, 5}, {400, 300, 5}},
      {"top right corner", false, 90, {}, 0, {4, 3, 3}, {800, 600, 3}},
      {"off centre", false, 90, {}, 0, {-2, 1, 4}, {250, 375, 4}},
      // Facing +x from (10, 0, 0): camera right is world -z.
      {"turned", false, 90, {10, 0, 0}, 90, {20, 0, -5}, {550, 300, 10}},
      {"behind keeps its depth sign", false, 90, {}, 0, {0, 0, -2}, {400, 300, -2}},
      // Size 3: half height 3, half width 4, whatever the depth.
      {"orthographic", true, 3, {}, 0, {2, -1.5f, 7}, {600, 150, 7}},
      {"orthographic far", true, 3, {}, 0, {-4, 3, 70}, {0, 600, 70}},
  };
  // For "off centre" at depth 4 the half height is 4 and the half width 16/3, so x = 400 * (1 - 2
  // / 5.333) = 250 and y = 300 * (1 + 1/4) = 375. For "turned" the point is 10 deep and 5 to the
  // right with a half width of 13.33, so x = 400 * (1 + 0.375) = 550.
  for (const auto& c : cases) {
    Camera* cam = MakeCamera(c.position, Quaternion::Euler(0, c.yaw, 0));
    cam->orthographic = c.ortho;
    if (c.ortho) cam->orthographicSize = c.fovOrSize;
    else cam->fieldOfView = c.fovOrSize;
    ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, c.name);
    // The depth kept in z is what lets a pixel lead back to a single world point.
    ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world, std::string(c.name) + " back");
  }
}

TEST_F(CameraTest, ViewportRectTargetAndAspectShapeThePixelSpace) {
  Camera* cam = MakeCamera();
  cam->fieldOfView = 90;
  EXPECT_FLOAT_EQ(cam->aspect(), 800.0f / 600.0f);
  EXPECT_EQ(cam->pixelWidth(), 800);

  cam->rect = {0.5f, 0, 0.5f, 1};  // right half: 400 x 600
  EXPECT_FLOAT_EQ(cam->aspect(), 400.0f / 600.0f);
  // The rect starts at pixel 400 and is 400 wide, so its middle is 400 + 200 = 600. Screen points
  // count from the screen's corner, viewport points from the rect's: (500 - 400) / 400 = 0.25.
  ExpectNear(cam->WorldToScreenPoint({0, 0, 5}), {600, 300, 5}, "right half centre");
  ExpectNear(cam->ViewportToScreenPoint({0, 1, 2}), {400, 600, 2}, "viewport corner");
  ExpectNear(cam->ScreenToViewportPoint({500, 150, 1}), {0.25f, 0.25f, 1}, "screen to viewport");

  // Back to the full rect first, or the camera would cover only the right half of the target.
  cam->rect = {0, 0, 1, 1};
  cam->targetTexture = std::make_shared<engine::RenderTexture>(256, 128, 16);
  EXPECT_EQ(cam->pixelWidth(), 256);
  EXPECT_EQ(cam->pixelHeight(), 128);
  EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
  ExpectNear(cam->WorldToScreenPoint({0, 0, 5}), {128, 64, 5}, "target centre");

  cam->set_aspect(1);  // a set aspect wins over the pixel rect's until reset
  // With aspect 1 the half width at depth 2 is 2, so x = 2 lies on the right edge. The target's
  // own aspect of 2 would give 0.75.
  ExpectNear(cam->WorldToViewportPoint({2, 0, 2}), {1, 0.5f, 2}, "square aspect");
  cam->ResetAspect();
  EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
}

TEST_F(CameraTest, ScreenRaysStartOnTheNearPlane) {
  Camera* cam = MakeCamera();
  cam->fieldOfView = 90;
  auto centre = cam->ScreenPointToRay({400, 300, 0});
  ExpectNear(centre.origin, {0, 0, 0.3f}, "centre origin");
  ExpectNear(centre.direction, {0, 0, 1}, "centre direction");
  // At the default near distance of 0.3 the half height is 0.3 and the half width 0.4, which gives
  // the corner's origin. The direction is scaled to length 1.
  auto corner = cam->ScreenPointToRay({800, 600, 0});
  ExpectNear(corner.origin, {0.4f, 0.3f, 0.3f}, "corner origin");
  ExpectNear(corner.direction, Vector3{4, 3, 3} / std::sqrt(34.0f), "corner direction");
  // The ray passes through what the pixel shows at any depth: (4, 3, 3) lies 0.9 of sqrt(34) on.
  ExpectNear(corner.GetPoint(0.9f * std::sqrt(34.0f)), {4, 3, 3}, "corner point");

  cam->orthographic = true;
  cam->orthographicSize = 3;
  // Orthographic rays are parallel, so the pixel moves the origin instead of the direction: x =
  // 200 / 400 * 4 = 2 and y = -150 / 300 * 3 = -1.5.
  auto flat = cam->ScreenPointToRay({600, 150, 0});
  ExpectNear(flat.origin, {2, -1.5f, 0.3f}, "orthographic origin");
  ExpectNear(flat.direction, {0, 0, 1}, "orthographic direction");
}

TEST_F(CameraTest, WorldPointsRoundTripThroughTheScreenOfATiltedCamera) {
  Camera* cam = MakeCamera({3, 12, -8}, Quaternion::Euler(40, -25, 5));
  const Vector3 points[] = {{0, 0, 0}, {5, 1, 2}, {-7, 3, 10}, {3, 12, 5}};
  for (bool ortho : {false, true}) {
    cam->orthographic = ortho;
    for (Vector3 p : points) {
      Vector3 s = cam->WorldToScreenPoint(p);
      ExpectNear(cam->ScreenToWorldPoint(s), p, ortho ? "orthographic" : "perspective");
      // The screen ray through the point's pixel passes through the point.
      auto ray = cam->ScreenPointToRay(s);
      // The direction has length 1, so the dot product is the distance to the ray's closest point
      // to p. That point equals p only if p lies on the ray.
      float along = Vector3::Dot(p - ray.origin, ray.direction);
      ExpectNear(ray.GetPoint(along), p, "on the ray");
    }
  }
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledTaggedOne) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* untagged = MakeCamera();
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* first = MakeCamera();
  first->gameObject()->set_tag("MainCamera");
  Camera* second = MakeCamera();
  second->gameObject()->set_tag("MainCamera");
  EXPECT_EQ(Camera::main(), first);
  // The next enabled camera with the tag takes over.
  first->set_enabled(false);
  EXPECT_EQ(Camera::main(), second);
  second->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  // Both a disabled camera and one on an inactive object leave the list.
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{untagged}));
  first->set_enabled(true);  // enabling again puts it after the others
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{untagged, first}));
  // Only the untagged camera is left: it counts in the list but can never be the main one.
  engine::Object::DestroyImmediate(first->gameObject());
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCamerasCount(), 1);
}

TEST_F(CameraTest, CopyFromTakesSettingsAndPlacement) {
  Camera* a = MakeCamera({1, 2, 3}, Quaternion::Euler(10, 20, 0));
  a->fieldOfView = 35;
  a->nearClipPlane = 2;
  a->farClipPlane = 90;
  a->depth = 4;
  a->cullingMask = 0x11;
  a->clearFlags = engine::CameraClearFlags::Depth;
  a->depthTextureMode = engine::DepthTextureMode::Depth;
  // The layer belongs to the game object and the placement to its transform, so CopyFrom has to
  // reach beyond the camera component.
  a->gameObject()->set_layer(5);
  Camera* b = MakeCamera();
  // The source is enabled, so this shows that the enabled state is not copied.
  b->set_enabled(false);
  b->CopyFrom(*a);
  EXPECT_EQ(b->fieldOfView, 35);
  EXPECT_EQ(b->nearClipPlane, 2);
  EXPECT_EQ(b->farClipPlane, 90);
  EXPECT_EQ(b->depth, 4);
  EXPECT_EQ(b->cullingMask, 0x11);
  EXPECT_EQ(b->clearFlags, engine::CameraClearFlags::Depth);
  EXPECT_EQ(b->depthTextureMode, engine::DepthTextureMode::Depth);
  EXPECT_EQ(b->gameObject()->layer(), 5);
  EXPECT_EQ(b->transform()->position(), (Vector3{1, 2, 3}));
  EXPECT_EQ(b->transform()->rotation(), Quaternion::Euler(10, 20, 0));
  EXPECT_FALSE(b->enabled());
}

// Records frame steps and camera notices, through a registered method or the message fallback.
std::vector<std::string> heard;

// Notices arrive by two routes, and both end in Record: OnPreRender through its registered method,
// the others by name through ReceiveMessage. LateUpdate writes to the list directly and so never
// runs onNotice.
class NoticeProbe : public engine::MonoBehaviour {
 public:
  std::string label;
  std::function<void(const std::string&)> onNotice;
  void OnPreRender() { Record("OnPreRender"); }
  bool ReceiveMessage(const std::string& method, const engine::Value&) override {
    Record(method);
    return true;
  }

 protected:
  void LateUpdate() override { heard.push_back(label + ".LateUpdate"); }

 private:
  void Record(const std::string& notice) {
    // Logged before the callback runs, so the list keeps the order even when the callback switches
    // a camera off.
    heard.push_back(label + "." + notice);
    if (onNotice) onNotice(notice);
  }
};

}  // namespace

// Only OnPreRender is registered, which leaves OnPreCull and OnPostRender to the fallback.
ENGINE_REGISTER_TYPE(NoticeProbe, "Tests.CameraNoticeProbe", engine::MonoBehaviour,
                     .Method("OnPreRender", &NoticeProbe::OnPreRender))

namespace {

TEST_F(CameraTest, EachEnabledCameraRaisesItsNoticesOnceAFrameByDepth) {
  // The list is a global that outlives each test, so it must be emptied before each measured
  // frame.
  heard.clear();
  auto probeOn = [&](Camera* cam, const std::string& label) {
    auto* p = cam->gameObject()->AddComponent<NoticeProbe>();
    p->label = label;
    return p;
  };
  Camera* front = MakeCamera();
  // The front camera is made first but has the greater depth, so its notices must follow those of
  // the back one; creation order would give the reverse.
  front->depth = 1;
  NoticeProbe* frontProbe = probeOn(front, "front");
  Camera* back = MakeCamera();
  back->depth = -1;
  probeOn(back, "back");
  probeOn(back, "quiet")->set_enabled(false);  // a disabled behaviour hears nothing
  Camera* off = MakeCamera();
  probeOn(off, "off");
  off->set_enabled(false);
  // Only the camera is switched off. The probe stays enabled, so it still gets LateUpdate but no
  // camera notice.
  probeOn(MakeCamera(), "notCamera")->gameObject()->GetComponent<Camera>()->set_enabled(false);

  driver.Step();
  // All LateUpdate calls come before the first camera notice, and one camera finishes its three
  // notices before the next begins.
  const std::vector<std::string> oneFrame = {"front.LateUpdate",     "back.LateUpdate", "off.LateUpdate",
                                             "notCamera.LateUpdate", "back.OnPreCull",  "back.OnPreRender",
                                             "back.OnPostRender",    "front.OnPreCull", "front.OnPreRender",
                                             "front.OnPostRender"};
  EXPECT_EQ(heard, oneFrame);

  // A notice that switches off a later camera keeps that camera quiet in the same frame.
  heard.clear();
  frontProbe->onNotice = [](const std::string&) {};
  back->gameObject()->GetComponent<NoticeProbe>()->onNotice = [&](const std::string& n) {
    // Runs in the back camera's last notice, just before the front camera's turn. Disabling the
    // camera leaves the front probe enabled, so front.LateUpdate is still heard in this frame.
    if (n == "OnPostRender") front->set_enabled(false);
  };
  driver.Step();
  EXPECT_EQ(heard, (std::vector<std::string>{"front.LateUpdate", "back.LateUpdate", "off.LateUpdate",
                                             "notCamera.LateUpdate", "back.OnPreCull", "back.OnPreRender",
                                             "back.OnPostRender"}));
}

}  // namespace
