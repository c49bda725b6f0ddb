// What the tutorial guide needs of the engine: every box collider in memory, the camera that draws
// a layer, a camera's screen corners in the world, the ease-out alpha fade and key-ordered JSON.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/codec/ordered_json.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/transform.h"
#include "platform/ui/ui_camera.h"
#include "platform/ui/ui_sprite.h"
#include "platform/ui/ui_tweener.h"
#include "support/frame_driver.h"

namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::Vector3;

// Two colliders must be listed: one on an active object and one whose object is inactive through
// its parent. The others are left out because of a hide flag on the object, a hide flag on the
// component alone, or having been destroyed.
TEST(GuideSupport, EveryBoxColliderInMemoryActiveOrNotButNoHiddenOnes) {
  testsupport::FrameDriver driver;
  auto* parent = GameObject::Create("Parent");
  auto* active = GameObject::Create("Active")->AddComponent<BoxCollider>();
  auto* inactive = GameObject::Create("Inactive");
  inactive->transform()->SetParent(parent->transform());
  auto* under = inactive->AddComponent<BoxCollider>();
  parent->SetActive(false);
  auto* hiddenObject = GameObject::Create("Hidden");
  hiddenObject->AddComponent<BoxCollider>();
  hiddenObject->set_hideFlags(engine::HideFlags::HideAndDontSave);
  auto* hiddenCollider = GameObject::Create("HiddenCollider")->AddComponent<BoxCollider>();
  hiddenCollider->set_hideFlags(engine::HideFlags::DontSave);
  auto* gone = GameObject::Create("Gone")->AddComponent<BoxCollider>();
  engine::Object::DestroyImmediate(gone->gameObject());

  std::vector<BoxCollider*> listed = engine::ObjectsInMemory<BoxCollider>();
  // The listing's order is not part of what is checked, so both sides are sorted by address before
  // they are compared.
  std::sort(listed.begin(), listed.end());
  std::vector<BoxCollider*> expected{active, under};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed, expected);
}

TEST(GuideSupport, TheCameraThatDrawsALayerMayBeSwitchedOff) {
  testsupport::FrameDriver driver;
  auto* low = GameObject::Create("Low")->AddComponent<engine::UICamera>();
  low->eventReceiverMask = 1 << 5;
  low->depth = 1;
  auto* high = GameObject::Create("High")->AddComponent<engine::UICamera>();
  // Each bit stands for a layer, so this camera takes layers 5 and 8. Both cameras take layer 5,
  // and there the greater depth, 9 against 1, wins.
  high->eventReceiverMask = (1 << 5) | (1 << 8);
  high->depth = 9;
  EXPECT_EQ(engine::UICamera::FindCameraDrawingLayer(5), high);
  high->set_enabled(false);
  EXPECT_EQ(engine::UICamera::FindCameraDrawingLayer(8), high);  // off, but what draws it
  EXPECT_EQ(engine::UICamera::FindCameraForLayer(8), nullptr);   // events go to enabled ones only
  EXPECT_EQ(engine::UICamera::FindCameraForLayer(5), low);
  EXPECT_EQ(engine::UICamera::FindCameraDrawingLayer(3), nullptr);
}

TEST(GuideSupport, ScreenPointsAndCornersThroughAPlacedCamera) {
  testsupport::FrameDriver driver;
  auto* go = GameObject::Create("Camera");
  go->transform()->set_position({100, 50, -5});
  go->transform()->set_localScale({2, 2, 1});
  auto* camera = go->AddComponent<engine::UICamera>();
  // 1280 x 720: the centre of the screen is the camera's position; a pixel is two world units.
  const auto corners = camera->GetWorldCorners(0);
  // The corners run bottom left, top left, top right, bottom right. Half the screen is 640 x 360
  // pixels, or 1280 x 720 units at scale 2, so x goes from 100 - 1280 = -1180 to 1380 and y from
  // 50 - 720 = -670 to 770. Distance 0 keeps z at the camera's -5.
  const Vector3 expected[4] = {{-1180, -670, -5}, {-1180, 770, -5}, {1380, 770, -5}, {1380, -670, -5}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(corners[i].x, expected[i].x) << i;
    EXPECT_FLOAT_EQ(corners[i].y, expected[i].y) << i;
    EXPECT_FLOAT_EQ(corners[i].z, expected[i].z) << i;
  }
  // x is 640 + (120 - 100) / 2 = 650 and y is 360 + (40 - 50) / 2 = 355. z is the distance from
  // the camera, 3 - (-5) = 8.
  const Vector3 screen = camera->WorldToScreenPoint({120, 40, 3});
  EXPECT_FLOAT_EQ(screen.x, 650);
  EXPECT_FLOAT_EQ(screen.y, 355);
  EXPECT_FLOAT_EQ(screen.z, 8);
  const Vector3 back = camera->ScreenToWorldPoint(screen);
  EXPECT_FLOAT_EQ(back.x, 120);
  EXPECT_FLOAT_EQ(back.y, 40);
}

TEST(GuideSupport, AnEaseOutAlphaFadeStartsAtOnceAndFinishesOnTime) {
  testsupport::FrameDriver driver;
  auto* go = GameObject::Create("Flash");
  auto* sprite = go->AddComponent<engine::UISprite>();
  bool finished = false;
  auto* fade = engine::TweenAlpha::Begin(go, 0.4f, 0);
  // Set after Begin but before the first step, so the curve applies from the first frame on.
  fade->method = engine::UITweener::Method::EaseOut;
  fade->SetOnFinished(engine::EventDelegate([&] { finished = true; }));
  EXPECT_FLOAT_EQ(sprite->alpha(), 1);
  driver.Step(1, 0.1);
  // Ease-out: a quarter of the time takes sin(pi / 8) of the way.
  EXPECT_NEAR(sprite->alpha(), 1 - std::sin(3.14159265 / 8), 1e-4);
  // This brings the time to 0.3 of 0.4 s, so the finish notice must not have come yet; the next
  // step completes it.
  driver.Step(2, 0.1);
  EXPECT_FALSE(finished);
  driver.Step(1, 0.1);
  EXPECT_TRUE(finished);
  EXPECT_FLOAT_EQ(sprite->alpha(), 0);
  EXPECT_EQ(engine::TweenAlpha::Begin(nullptr, 1, 0), nullptr);
}

TEST(GuideSupport, OrderedJsonKeepsKeyOrderAndReadsStrictly) {
  // The keys are deliberately not in alphabetical order: a container that sorts them would write
  // a, b, m, z and fail the comparison below.
  const auto record = engine::OrderedJson::parse(R"({"z":1,"a":1.5,"m":"x","b":true})");
  EXPECT_EQ(engine::json::Compact(record), R"({"z":1,"a":1.5,"m":"x","b":true})");
  EXPECT_EQ(engine::json::RequireInt32(record, "z"), 1);
  // 1.5 is refused rather than cut to 1.
  EXPECT_THROW(engine::json::RequireInt32(record, "a"), engine::JsonTypeError);
  EXPECT_THROW(engine::json::RequireString(record, "missing"), engine::JsonTypeError);
  EXPECT_EQ(engine::json::OptionalInt32(record, "missing", 7), 7);
  // The default stands in for a missing key alone. A key that is present with the wrong type, here
  // the string "x", still throws.
  EXPECT_THROW(engine::json::OptionalBool(record, "m", true), engine::JsonTypeError);
  // The smallest 32-bit value is accepted, while 2147483648, one more than the largest, must throw
  // instead of wrapping to a negative number.
  EXPECT_EQ(engine::json::RequireInt32(engine::OrderedJson::parse(R"({"n":-2147483648})"), "n"), INT32_MIN);
  EXPECT_THROW(engine::json::RequireInt32(engine::OrderedJson::parse(R"({"n":2147483648})"), "n"),
               engine::JsonTypeError);
}

}  // namespace
