// The script event forwarders against a real script state: animation events from a real animator,
// trigger entries from the physics step, button clicks to a host or to a global function, and
// timeline clips reaching their host's module on frame time.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/anim_callback_behaviour.h"
#include "core/anim_callback_behaviour_lua.h"
#include "core/camera_render_sensor.h"
#include "core/click_button.h"
#include "core/click_button_lua.h"
#include "core/collider_trigger_enter.h"
#include "core/collider_trigger_enter_lua.h"
#include "core/lua_utility_lua.h"
#include "core/script_timeline.h"
#include "lua_behaviour_fixture.h"
#include "platform/lua/engine_object.h"
#include "platform/media/animator.h"
#include "platform/media/playable_director.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/scene/transform.h"

namespace {

using engine::GameObject;
using engine::Value;

// Every module notes what it hears in the global list "heard" as "<module>.<what>".
constexpr const char* kAnim = R"(
local M = {}
function M.OnAnimCallbackInt(self, v) heard[#heard + 1] = 'int=' .. v .. '@' .. frame() end
function M.OnAnimCallbackStr(self, v) heard[#heard + 1] = 'str=' .. v .. '@' .. frame() end
function M.OnAnimCallbackFloat(self, v) heard[#heard + 1] = 'float=' .. v .. '@' .. frame() end
return M
)";
constexpr const char* kTrigger = R"(
local M = {}
function M.TriggerEnter(self, other)
  heard[#heard + 1] = self.gameObject.name .. '<-' .. other.name .. ':' .. tostring(other.transform ~= nil)
end
return M
)";
// OnOk serves the click tests, Intro and Outro the timeline tests. Those two add the frame number,
// so a test can check when a clip started as well as that it did.
constexpr const char* kPanel = R"(
local M = {}
function M.OnOk(self) heard[#heard + 1] = 'panel.OnOk' end
function M.Intro(self) heard[#heard + 1] = 'Intro@' .. frame() end
function M.Outro(self) heard[#heard + 1] = 'Outro@' .. frame() end
return M
)";
constexpr const char* kSensor = R"(
local M = {}
function M.OnPreCull(self) heard[#heard + 1] = 'cull@' .. frame() end
function M.OnPreRender(self) heard[#heard + 1] = 'render@' .. frame() end
function M.OnPostRender(self) heard[#heard + 1] = 'post@' .. frame() end
return M
)";
// Has an Intro like Panel's but with its own prefix, so a note tells which host was called after
// the track is bound anew.
constexpr const char* kOther = R"(
local M = {}
function M.Intro(self) heard[#heard + 1] = 'other.Intro@' .. frame() end
return M
)";

// Prepares a script state with five modules that append to one global list, so a single joined
// string shows what was called and in which order.
class EventForwardersTest : public testsupport::LuaBehaviourFixture {
 protected:
  // A quarter of a second is exact in binary, so repeated steps land exactly on times such as 0.5
  // and 1.0 with no rounding drift.
  static constexpr double kDt = 0.25;

  void SetUp() override {
    LuaBehaviourFixture::SetUp();
    // The list is set through a static call and would outlast this test object, so TearDown passes
    // null before the base fixture is torn down.
    LuaManager::SetExportList([] {
      return std::vector<engine::lua::RegisterFunction>{&RegisterClickButton, &RegisterCloseButton,
                                                        &RegisterAnimCallbackBehaviour, &RegisterLua,
                                                        &RegisterColliderTriggerEnter};
    });
    Scripts(
        {{"Anim", kAnim}, {"Trigger", kTrigger}, {"Panel", kPanel}, {"Other", kOther}, {"Sensor", kSensor}});
    // The module functions use both globals when they are called; without them a note would fail
    // on a nil value. The helper reads the frame count at the call, so each note carries the frame
    // it was made in.
    Run("heard = {}; function frame() return engine.Time.frameCount end");
  }
  void TearDown() override {
    LuaManager::SetExportList(nullptr);
    LuaBehaviourFixture::TearDown();
  }
  // ASSERT_TRUE returns from this function alone: a script error marks the test as failed, but the
  // caller carries on.
  static void Run(const std::string& text) {
    ASSERT_TRUE(LuaManager::Instance().GetMainState()->DoString(text, "test")) << text;
  }
  // Joins the notes in the script and reads the result back through a global. The list is not
  // emptied, so a later call returns the earlier notes too.
  static std::string Heard() {
    Run("joined = table.concat(heard, ',')");
    return Text(Global("joined"));
  }
  // Adds the component first and names its module afterwards. The camera test goes the other way
  // and sets the module while the object is still inactive.
  template <class Host>
  static Host* Host_(GameObject* object, const std::string& module) {
    auto* host = object->AddComponent<Host>();
    host->SetLua(module);
    return host;
  }
};

TEST_F(EventForwardersTest, AnimationEventsOfARealAnimatorReachTheModule) {
  GameObject* hero = GameObject::Create("hero");
  Host_<AnimCallbackBehaviour>(hero, "Anim");
  auto clip = std::make_shared<engine::AnimationClip>("attack", 1.0f, false);
  // Each event carries a value of the type its module function notes: an integer, a string and a
  // float.
  clip->events = {{0.25f, "OnAnimCallback", Value(3)},
                  {0.5f, "OnAnimCallbackString", Value("swing")},
                  {0.75f, "OnAnimCallbackFloat", Value(0.5f)}};
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->AddState("Attack", clip);
  auto* animator = hero->AddComponent<engine::Animator>();
  animator->controller = controller;
  animator->Play("Attack");
  // The steps reach 0.25, 0.5, 0.75 and 1.0, so the events fall on frames 1, 2 and 3, and the
  // fourth step adds no note.
  driver.Step(4, kDt);
  EXPECT_EQ(Heard(), "int=3@1,str=swing@2,float=0.5@3");
}

TEST_F(EventForwardersTest, CameraNoticesReachTheSensorsModuleInOrder) {
  GameObject* eye = GameObject::Create("eye");
  eye->SetActive(false);  // the module is named before the host wakes, as a template would
  auto* camera = eye->AddComponent<engine::Camera>();
  eye->AddComponent<TorvikHot::CameraRenderSensor>()->lua = "Sensor";
  eye->SetActive(true);
  driver.Step(2, kDt);
  camera->set_enabled(false);  // a disabled camera raises nothing
  driver.Step(1, kDt);
  // Within a frame the order is cull, render, post. Frame 3 is missing because the camera was
  // disabled before that step.
  EXPECT_EQ(Heard(), "cull@1,render@1,post@1,cull@2,render@2,post@2");
}

TEST_F(EventForwardersTest, TriggerEnterGetsTheEnteringObjectOncePerOverlap) {
  GameObject* gate = GameObject::Create("gate");
  auto* trigger = gate->AddComponent<engine::BoxCollider>();
  trigger->isTrigger = true;
  Host_<ColliderTriggerEnter>(gate, "Trigger");
  GameObject* runner = GameObject::Create("runner");
  runner->AddComponent<engine::BoxCollider>();
  runner->transform()->set_position({5, 0, 0});

  // Two frames apart give no note, and three frames of overlap give one. The frame back at 5 ends
  // the overlap, so the return to the origin counts as a new entry and makes the second note.
  driver.Step(2, kDt);
  runner->transform()->set_position({0.5f, 0, 0});
  driver.Step(3, kDt);
  runner->transform()->set_position({5, 0, 0});
  driver.Step(1, kDt);
  runner->transform()->set_position({0, 0, 0});
  driver.Step(1, kDt);
  // The object, not the collider: it has a transform of its own and the object's name.
  EXPECT_EQ(Heard(), "gate<-runner:true,gate<-runner:true");
}

TEST_F(EventForwardersTest, ClicksGoToTheHostOrFallBackToTheGlobalFunction) {
  // The global OnOk shares its name with the panel's method; the prefix in the note tells which of
  // the two ran.
  Run(R"(
    function OnOk() heard[#heard + 1] = 'global.OnOk' end
    UI = {Shop = {Open = function() heard[#heard + 1] = 'UI.Shop.Open' end}}
  )");
  GameObject* panel = GameObject::Create("panel");
  auto* host = Host_<LuaBehaviour>(panel, "Panel");
  GameObject* ok = GameObject::Create("ok");
  auto* button = ok->AddComponent<ClickButton>();
  // While a live host is set, its module's method is called and the global of the same name is
  // left alone.
  button->luaBehaviour = host;
  button->luaFunction = "OnOk";
  ok->SendMessage("OnClick");  // the UI toolkit's click notice

  button->luaFunction = "";
  button->OnClick();  // an empty name calls nothing

  GameObject* close = GameObject::Create("close");
  auto* closer = close->AddComponent<CloseButton>();
  closer->luaFunction = "UI.Shop.Open";  // no host: the global, through nested tables
  close->SendMessage("OnClick");

  button->luaFunction = "OnOk";
  // The button sits on its own object and survives the panel. Its host field is not reset here, so
  // the click itself has to notice that the host is destroyed.
  GameObject::DestroyImmediate(panel);
  button->OnClick();  // the host is gone: the global of the same name
  EXPECT_EQ(Heard(), "panel.OnOk,UI.Shop.Open,global.OnOk");
}

TEST_F(EventForwardersTest, ScriptsReachTheButtonFieldsAndTheBaseOfCloseButton) {
  GameObject* panel = GameObject::Create("panel");
  auto* host = Host_<LuaBehaviour>(panel, "Panel");
  GameObject* close = GameObject::Create("close");
  close->AddComponent<CloseButton>();
  LuaManager::Instance().GetMainState()->SetGlobal("close", engine::lua::ObjectValue(close));
  LuaManager::Instance().GetMainState()->SetGlobal("host", engine::lua::ObjectValue(host));
  // The fields are set and read back from the script on a CloseButton. Assigning nil clears the
  // host, while assigning a game object where a host belongs raises an error; pcall catches it, so
  // "bad" is true only if the assignment was refused.
  Run(R"(
    local b = close:GetComponent('CloseButton')
    b.luaBehaviour = host
    b.luaFunction = 'OnOk'
    b:OnClick()
    nameBack = b.luaFunction
    hostBack = b.luaBehaviour == host
    b.luaBehaviour = nil
    cleared = b.luaBehaviour == nil
    bad = not pcall(function() b.luaBehaviour = close end)
  )");
  EXPECT_EQ(Heard(), "panel.OnOk");
  EXPECT_EQ(Text(Global("nameBack")), "OnOk");
  EXPECT_EQ(Global("hostBack"), engine::lua::LuaValue(true));
  EXPECT_EQ(Global("cleared"), engine::lua::LuaValue(true));
  EXPECT_EQ(Global("bad"), engine::lua::LuaValue(true));
}

// Adds a director with one track and two clips, Intro starting at 0.5 and Outro at 1.0, and binds
// the track to a panel host. Nothing plays until a test calls Play.
class ScriptTimelineTest : public EventForwardersTest {
 protected:
  void SetUp() override {
    EventForwardersTest::SetUp();
    owner = GameObject::Create("cutscene");
    director = owner->AddComponent<engine::PlayableDirector>();
    track = std::make_shared<ScriptTimeline::LuaBehaviourTrack>();
    intro = Clip(0.5, "Intro");
    outro = Clip(1.0, "Outro");
    auto timeline = std::make_shared<engine::TimelineAsset>();
    timeline->tracks.push_back(track);
    director->playableAsset = timeline;
    host = Host_<LuaBehaviour>(GameObject::Create("panel"), "Panel");
    // The binding is keyed by the track, so a later call for the same track replaces the host, or
    // removes it when given null.
    director->SetGenericBinding(track.get(), host);
  }
  // Needs the track to exist, so SetUp creates that first. The clip is returned as well as placed
  // on the track, which lets a test read its target or change its method name later.
  std::shared_ptr<ScriptTimeline::LuaBehaviour> Clip(double start, const std::string& method) {
    auto clip = std::make_shared<ScriptTimeline::LuaBehaviour>();
    clip->MethodName = method;
    track->AddClip(start, 0.5, clip);
    return clip;
  }
  // The scene objects are held as plain pointers that the fixture never deletes; the track and the
  // clips are shared.
  GameObject* owner = nullptr;
  engine::PlayableDirector* director = nullptr;
  std::shared_ptr<ScriptTimeline::LuaBehaviourTrack> track;
  std::shared_ptr<ScriptTimeline::LuaBehaviour> intro, outro;
  LuaBehaviour* host = nullptr;
};

TEST_F(ScriptTimelineTest, ClipStartsReachTheBoundHostAtTheirFrames) {
  director->Play();
  EXPECT_EQ(intro->TargetBehaviour.get(), host);  // bound by the track's mixer
  driver.Step(6, kDt);                            // 0.25 ... 1.5
  // Time 0.5 is reached on the second step and 1.0 on the fourth, hence frames 2 and 4. The steps
  // after that add no further note.
  EXPECT_EQ(Heard(), "Intro@2,Outro@4");
}

TEST_F(ScriptTimelineTest, PausedScrubsAndUnchangedTimesCallNothing) {
  director->Play();
  director->Pause();
  director->set_time(0.75);
  director->Evaluate();  // Intro becomes active while paused
  // Frames pass, but the paused director's time stays at 0.75, so the active clip calls nothing.
  driver.Step(2, kDt);
  director->Stop();
  director->extrapolationMode = engine::DirectorWrapMode::Hold;
  director->set_time(1.0);
  director->Play();  // Outro becomes active at once, with no time passed
  EXPECT_EQ(Heard(), "");
  driver.Step(1, kDt);  // already active: no second start
  EXPECT_EQ(Heard(), "");
}

TEST_F(ScriptTimelineTest, MissingTargetOrNameIsLoggedAndRebuildRebinds) {
  // With one name emptied and the track unbound, Play logs the missing target for both clips and
  // the missing name for Outro alone.
  outro->MethodName = "";
  director->SetGenericBinding(track.get(), nullptr);
  intro->TargetBehaviour = nullptr;
  // Drops the lines logged so far, so that the counts below cover Play only.
  capture.clear();
  director->Play();
  EXPECT_EQ(capture.count("LuaBehaviour.CreatePlayable target behaviour is null."), 2u);
  EXPECT_EQ(capture.count("LuaBehaviour.CreatePlayable method name is null or empty."), 1u);
  driver.Step(2, kDt);  // Intro starts with no target: nothing
  EXPECT_EQ(Heard(), "");

  director->Stop();
  auto* other = Host_<LuaBehaviour>(GameObject::Create("other"), "Other");
  director->SetGenericBinding(track.get(), other);
  director->Play();  // a new graph: the mixer hands the new host to every clip
  EXPECT_EQ(outro->TargetBehaviour.get(), other);
  // The director starts again from zero after Stop and reaches 0.5 on its second step, while the
  // frame count runs on from the two earlier steps: Intro is noted at frame 4.
  driver.Step(2, kDt);
  EXPECT_EQ(Heard(), "other.Intro@4");

  // A destroyed target calls nothing.
  director->Stop();
  director->Play();
  // The target goes before the time reaches Intro's start at 0.5. The two steps then cross that
  // start, and the list still holds just the earlier note.
  GameObject::DestroyImmediate(other->gameObject());
  driver.Step(2, kDt);
  EXPECT_EQ(Heard(), "other.Intro@4");
}

}  // namespace
