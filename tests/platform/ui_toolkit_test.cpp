/*
 * Drives clicks, drops, tweens and atlas symbols through the UI toolkit and compares what arrives.
 * A click passes from a screen position through the cameras to one object, then to the static
 * hooks, the object's Receiver and its button delegates. Receiver handlers append to the shared
 * list g_heard, which the fixture clears together with the hooks before each test, so that tests
 * do not see one another's calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/time.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/object_graph.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/bm_symbol.h"
#include "platform/ui/ui_atlas.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_camera.h"
#include "platform/ui/ui_tweener.h"
#include "platform/ui/ui_widget.h"
#include "support/frame_driver.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::UICamera;
using engine::Vector2;
using engine::Vector3;

std::vector<std::string> g_heard;

class Receiver : public engine::MonoBehaviour {
 public:
  void OnClick() { g_heard.push_back(name() + ".OnClick"); }
  void Ping() { g_heard.push_back(name() + ".Ping"); }
  void OnDrop(GameObject* dragged) {
    g_heard.push_back(name() + ".OnDrop:" + (dragged ? dragged->name() : ""));
  }
};
// The registered strings are what template data looks up, so "Tests.UiReceiver" and "Ping" must
// match the JSON used further down.
ENGINE_REGISTER_TYPE(Receiver, "Tests.UiReceiver", engine::MonoBehaviour,
                     .Method("OnClick", &Receiver::OnClick)
                         .Method("Ping", &Receiver::Ping)
                         .Method("OnDrop", &Receiver::OnDrop))

struct UiToolkitTest : ::testing::Test {
  testsupport::FrameDriver driver;
  UiToolkitTest() {
    g_heard.clear();
    UICamera::ResetHooks();
  }
  ~UiToolkitTest() override { UICamera::ResetHooks(); }

  static UICamera* Camera(float depth, Vector3 at, std::int64_t mask = -1) {
    auto* go = GameObject::Create("Camera");
    go->transform()->set_position(at);
    auto* c = go->AddComponent<UICamera>();
    c->depth = depth;
    c->eventReceiverMask = mask;
    return c;
  }
  // The default layer 5 matches the 1 << 5 camera masks used below. The collider size sets where
  // the object can be hit, the widget depth which of several hits wins.
  static GameObject* Button(const std::string& name, Vector3 at, Vector3 size, int depth, int layer = 5) {
    auto* go = GameObject::Create(name);
    go->set_layer(layer);
    go->transform()->set_position(at);
    go->AddComponent<engine::BoxCollider>()->size = size;
    go->AddComponent<engine::UIWidget>()->depth = depth;
    go->AddComponent<Receiver>();
    return go;
  }
  // Takes offsets from the middle of the screen, so (0, 0) means the centre whatever the screen
  // size.
  static Vector2 Screen(float x, float y) {
    return {engine::Screen::width() / 2.0f + x, engine::Screen::height() / 2.0f + y};
  }
};

TEST_F(UiToolkitTest, ClickGoesToTheTopWidgetOfTheDeepestCameraThatSeesIt) {
  Camera(0, {0, 0, 0}, 1 << 5);
  Camera(5, {0, 0, 200}, 1 << 5);
  // At x 45 the box of "high" has ended at 20, while "lowOnTop" covers -40 to 60 and "low" -50 to
  // 50, so both are hit and depth 7 beats 1. "otherLayer" lies there too, but its layer 3 is in
  // neither mask.
  Button("low", {0, 0, 0}, {100, 100, 1}, 1);
  Button("lowOnTop", {10, 0, 0}, {100, 100, 1}, 7);
  Button("high", {0, 0, 200}, {40, 40, 1}, 0);
  Button("otherLayer", {0, 0, 200}, {400, 400, 1}, 9, /*layer=*/3);

  EXPECT_EQ(UICamera::Click(Screen(0, 0))->name(), "high");       // depth-5 camera first
  EXPECT_EQ(UICamera::Click(Screen(45, 0))->name(), "lowOnTop");  // outside "high": widget depth decides
  EXPECT_EQ(UICamera::Click(Screen(-300, 0)), nullptr);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"high.OnClick", "lowOnTop.OnClick"}));
  EXPECT_TRUE(UICamera::IsOverUI(Screen(-45, 0)));
  EXPECT_FALSE(UICamera::IsOverUI(Screen(300, 300)));
}

TEST_F(UiToolkitTest, MaskedLayersAndFarCollidersAreNotSeen) {
  Camera(0, {0, 0, 0}, /*mask=*/1 << 5);
  Button("farAway", {0, 0, 50}, {100, 100, 1}, 0);   // beyond the far clip distance
  Button("hidden", {0, 0, 0}, {100, 100, 1}, 0, 4);  // layer not in the mask
  EXPECT_EQ(UICamera::Click(Screen(0, 0)), nullptr);
  EXPECT_EQ(UICamera::FindCameraForLayer(4), nullptr);
  EXPECT_NE(UICamera::FindCameraForLayer(5), nullptr);
}

TEST_F(UiToolkitTest, HooksRunBeforeTheNoticeAndCanBeReplaced) {
  Camera(0, {0, 0, 0});
  Button("target", {0, 0, 0}, {100, 100, 1}, 0);
  GameObject* dragged = GameObject::Create("item");
  UICamera::onClick.Add([](GameObject* go) { g_heard.push_back("hook1:" + go->name()); });
  UICamera::Click(Screen(0, 0));
  // Set drops the hook added earlier, so hook1 is missing from the second click.
  UICamera::onClick.Set([](GameObject* go) { g_heard.push_back("hook2:" + go->name()); });
  UICamera::Click(Screen(0, 0));
  UICamera::Drop(Screen(0, 0), dragged);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"hook1:target", "target.OnClick", "hook2:target",
                                               "target.OnClick", "target.OnDrop:item"}));
}

TEST_F(UiToolkitTest, ButtonDelegatesFromTemplateDataCallTheirTarget) {
  // The local id 2 points at the receiver on the same object. "Missing" names no registered
  // method, and the list below shows that it is passed over while Ping still runs.
  auto graph = engine::ObjectGraph::Parse(R"({"objects": [{"name": "Root", "layer": 5,
      "components": [{"id": 2, "type": "Tests.UiReceiver"},
                     {"type": "BoxCollider", "fields": {"size": [50, 50, 1]}},
                     {"type": "UIButton", "fields": {"onClick": [[{"local": 2}, "Ping"], [{"local": 2}, "Missing"]]}}]}]})");
  ASSERT_TRUE(graph);
  GameObject* root = engine::Instantiate(*graph);
  Camera(0, {0, 0, 0});
  UICamera::Click(Screen(0, 0));
  EXPECT_EQ(g_heard, (std::vector<std::string>{"Root(Clone).OnClick", "Root(Clone).Ping"}));
  root->GetComponent<engine::UIButton>()->isEnabled = false;
  g_heard.clear();
  UICamera::Click(Screen(0, 0));
  EXPECT_EQ(g_heard, std::vector<std::string>{"Root(Clone).OnClick"});
}

TEST_F(UiToolkitTest, TweenRunsOnRealTimeWaitsItsDelayAndFinishesOnce) {
  auto* go = GameObject::Create("t");
  auto* tween = go->AddComponent<engine::TweenScale>();
  tween->from = {0, 0, 0};
  tween->to = {2, 2, 2};
  tween->duration = 1;
  tween->delay = 0.5f;
  int finished = 0;
  tween->SetOnFinished(engine::EventDelegate([&] { ++finished; }));
  engine::Time::setTimeScale(0);  // real time drives it unless told otherwise
  driver.Step(1, 0.25);           // starts counting its delay
  driver.Step(1, 0.25);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.0f);  // untouched during the delay
  // The third step brings the waited time to 0.5 and already moves the tween by 0.25 of its
  // duration of 1: 0.25 * 2 = 0.5.
  driver.Step(1, 0.25);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 0.5f);  // the frame the delay ends counts
  driver.Step(1, 0.25);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.0f);
  // Two of these four steps complete the tween; the other two must not raise the count again.
  driver.Step(4, 0.25);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 2.0f);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(tween->enabled());

  // Going back, two steps of 0.25 bring the factor from 1 to 0.5, hence scale 1; two more reach 0
  // and the last finds it finished.
  tween->delay = 0;
  tween->PlayReverse();
  driver.Step(2, 0.25);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.0f);
  driver.Step(3, 0.25);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 0.0f);
  EXPECT_EQ(finished, 2);
  // The time scale is global, so it is put back to 1.
  engine::Time::setTimeScale(1);
}

TEST_F(UiToolkitTest, SymbolValidatesAgainstItsAtlasSprite) {
  auto* atlas = GameObject::Create("atlas")->AddComponent<engine::UIAtlas>();
  atlas->textureWidth = 256;
  atlas->textureHeight = 128;
  atlas->spriteList.push_back({"1f600", 64, 32, 32, 16, 1, 3, 2, 0});
  engine::BMSymbol s;
  s.spriteName = "1f600";
  ASSERT_TRUE(s.Validate(*atlas));
  // x is 64 / 256. y counts from the bottom while the sprite's 32 counts from the top, so it is 1
  // - (32 + 16) / 128 = 0.625.
  EXPECT_FLOAT_EQ(s.uvRect().x, 0.25f);
  EXPECT_FLOAT_EQ(s.uvRect().y, 1.0f - 48.0f / 128);
  EXPECT_FLOAT_EQ(s.uvRect().z, 0.125f);
  EXPECT_FLOAT_EQ(s.uvRect().w, 0.125f);
  // The width of 32 plus the paddings 1 and 3.
  EXPECT_EQ(s.advance(), 36);
  EXPECT_EQ(s.offsetY(), 2);
  engine::BMSymbol missing;
  missing.spriteName = "263a";
  EXPECT_FALSE(missing.Validate(*atlas));
  EXPECT_FALSE(missing.validated());
}

}  // namespace
