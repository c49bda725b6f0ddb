// Touch timelines through InputManager's parser, one frame of injected touches per step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "presentation/input_manager.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"

namespace {

using engine::Input;
using engine::Touch;
using engine::TouchPhase;

// Writes each action as "name x,y" so a timeline reads as one list.
struct Recorder : InputHandler {
  // Grows for as long as the test runs; the timeline loop clears it between cases.
  std::vector<std::string> got;
  // The cast drops fractions, which loses nothing here because the timelines use whole pixels.
  static std::string At(engine::Vector2 p) {
    return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
  }
  // The id decides which concrete type the action is cast to. The casts are unchecked, so each id
  // must stay paired with its own action type.
  void AddInputAction(InputAction& a) override {
    switch (a.id) {
      case 1: got.push_back("click " + At(static_cast<IA_OnePointClick&>(a).pos)); break;
      case 2: got.push_back("double " + At(static_cast<IA_OnePointDoubleClick&>(a).pos)); break;
      case 3: got.push_back("drag " + At(static_cast<IA_OnePointDrag&>(a).pos)); break;
      case 4: got.push_back("dragend " + At(static_cast<IA_OnePointDragExit&>(a).pos)); break;
      case 5: got.push_back("press " + At(static_cast<IA_OnePointPress&>(a).pos)); break;
      case 12: {
        auto& d = static_cast<IA_TwoPointDrag&>(a);
        got.push_back("drag2 " + At(d.pos0) + " " + At(d.pos1));
        break;
      }
      case 13: got.push_back("dragend2"); break;
      case 14: got.push_back("debug"); break;
      // Unknown ids are recorded too, so an unexpected action breaks the list comparison and does
      // not go unnoticed.
      default: got.push_back("id " + std::to_string(a.id));
    }
  }
};

// The defaults describe a first tap by finger 0. The delta is not derived from the positions, so a
// moving touch has to state both, as in 100 to 140 with a delta of 40.
Touch T(TouchPhase phase, float x, float y, float dx = 0, float dy = 0, int taps = 1, int finger = 0) {
  Touch t;
  t.fingerId = finger;
  t.phase = phase;
  t.position = {x, y};
  t.deltaPosition = {dx, dy};
  t.deltaTime = 1.0f / 30;
  t.tapCount = taps;
  return t;
}
const auto B = TouchPhase::Began;
const auto M = TouchPhase::Moved;
const auto S = TouchPhase::Stationary;
const auto E = TouchPhase::Ended;
const auto C = TouchPhase::Canceled;

struct GestureTest : ::testing::Test {
  testsupport::FrameDriver driver;
  InputManager* manager = nullptr;
  Recorder recorder;
  // The manager gets a plain pointer to the recorder, through which all its actions reach the
  // test.
  GestureTest() {
    manager = engine::GameObject::Create("Input")->AddComponent<InputManager>();
    manager->inputHandler = &recorder;
  }
  // Each inner list is one frame. Touches are injected before the Step that is to read them, and
  // an empty list still lets a frame pass.
  void Run(const std::vector<std::vector<Touch>>& frames) {
    for (const auto& touches : frames) {
      Input::InjectTouches(touches);
      driver.Step();
    }
  }
};

// want is the complete list of actions in order, so a surplus action fails a case just as a
// missing one does.
struct Timeline {
  const char* name;
  std::vector<std::vector<Touch>> frames;
  std::vector<std::string> want;
};

TEST_F(GestureTest, TouchTimelines) {
  // Distances are measured from the press. From 100,100 to 120,110 is about 22 px, still a click,
  // while 140,100 is exactly 40 and drags. Once dragging, even the 1 px step to 141 is reported.
  // The double tap lifts 78 px from its press and still counts, so the 40 px limit does not apply
  // to it. With two fingers, a 1 px move is ignored and one of 9 px is reported; lifting the
  // second finger ends only the two-finger drag, and the first finger ends its own later.
  const Timeline cases[] = {
      {"tap within 40 px",
       {{T(B, 100, 100)}, {T(M, 120, 110, 20, 10)}, {T(E, 120, 110)}},
       {"press 100,100", "click 120,110"}},
      {"a move of exactly 40 px starts the drag",
       {{T(B, 100, 100)}, {T(M, 140, 100, 40, 0)}, {T(M, 141, 100, 1, 0)}, {T(E, 141, 100)}},
       {"press 100,100", "drag 140,100", "drag 141,100", "dragend 141,100"}},
      {"a lift 40 px away without a drag is no click",
       {{T(B, 100, 100)}, {T(E, 100, 140)}},
       {"press 100,100"}},
      {"quick double tap: the engine's tap count decides",
       {{T(B, 10, 10)}, {T(E, 10, 10)}, {T(B, 12, 10, 0, 0, 2)}, {T(E, 90, 10, 0, 0, 2)}},
       {"press 10,10", "click 10,10", "press 12,10", "double 90,10"}},
      {"a triple tap is nothing", {{T(B, 10, 10, 0, 0, 3)}, {T(E, 10, 10, 0, 0, 3)}}, {"press 10,10"}},
      {"a cancelled drag sends nothing; the next tap ends it with a drag end",
       {{T(B, 0, 0)}, {T(M, 50, 0, 50, 0)}, {T(C, 50, 0)}, {}, {T(B, 5, 5)}, {T(E, 5, 5)}},
       {"press 0,0", "drag 50,0", "press 5,5", "dragend 5,5"}},
      {"a second finger during a one-finger drag",
       {{T(B, 0, 0)},
        {T(M, 60, 0, 60, 0)},
        {T(S, 60, 0), T(B, 200, 0, 0, 0, 1, 1)},
        {T(M, 61, 0, 1, 0), T(S, 200, 0, 0, 0, 1, 1)},  // one pixel: not more than 1
        {T(M, 70, 0, 9, 0), T(S, 200, 0, 0, 0, 1, 1)},
        {T(S, 70, 0), T(M, 210, 0, 10, 0, 1, 1)},
        {T(S, 70, 0), T(E, 210, 0, 0, 0, 1, 1)},
        {T(E, 70, 0)}},
       {"press 0,0", "drag 60,0", "drag2 70,0 200,0", "drag2 70,0 210,0", "dragend2", "dragend 70,0"}},
      {"two resting fingers, one lifts: nothing",
       {{T(B, 0, 0), T(B, 100, 0, 0, 0, 1, 1)},
        {T(S, 0, 0), T(S, 100, 0, 0, 0, 1, 1)},
        {T(S, 0, 0), T(E, 100, 0)}},
       {}},
      {"three fingers: one debug action per frame",
       {{T(B, 0, 0), T(B, 1, 0), T(B, 2, 0)}, {T(S, 0, 0), T(S, 1, 0), T(S, 2, 0)}},
       {"debug", "debug"}},
  };
  for (const Timeline& c : cases) {
    SCOPED_TRACE(c.name);
    recorder.got.clear();
    // One manager serves all cases, and a cancelled drag leaves its flag set. Without this reset,
    // the first tap of the next case could end as a drag end and not as a click.
    manager->isTouchMoved = manager->isTwoTouchMoved = false;
    Run(c.frames);
    EXPECT_EQ(recorder.got, c.want);
  }
}

TEST_F(GestureTest, FingersCarryOverFramesWithNothingInjected) {
  Input::InjectTouches({T(B, 5, 5)});
  driver.Step();
  driver.Step();  // the finger rests
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  // The lift comes at the place of the press, so it counts as a click; the resting frame in
  // between has added no action.
  Input::InjectTouches({T(E, 5, 5)});
  driver.Step();
  // The ended touch is present for one frame and has gone in the next.
  driver.Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(recorder.got, (std::vector<std::string>{"press 5,5", "click 5,5"}));
}

TEST_F(GestureTest, NothingIsParsedOverTheUIUnlessTheManagerIgnoresIt) {
  Run({{T(B, 0, 0)}, {T(M, 50, 0, 50, 0)}});
  Input::SetPointerOverUI(true);
  // Neither the move nor the lift is parsed, so the handler gets no drag end for the drag it was
  // told about.
  Run({{T(M, 80, 0, 30, 0)}, {T(E, 80, 0)}});  // the drag moves onto the UI and lifts there
  EXPECT_EQ(recorder.got, (std::vector<std::string>{"press 0,0", "drag 50,0"}));
  EXPECT_TRUE(manager->isTouchMoved);  // flags are left as they were

  // The pointer is still over the UI here, so the new press gets through because of this flag
  // alone.
  manager->_ignoreUICamera = true;
  Run({{T(B, 1, 1)}});
  EXPECT_EQ(recorder.got.back(), "press 1,1");
}

TEST_F(GestureTest, NoHandlerOrNoMouseFocusMeansNoParsing) {
  manager->inputHandler = nullptr;
  Run({{T(B, 0, 0)}});
  EXPECT_EQ(manager->PressPos, engine::Vector2(0, 0));
  // The handler is put back first, so that the empty list below is due to the missing mouse focus,
  // which blocks touches as well.
  manager->inputHandler = &recorder;
  manager->msfocus = false;
  Run({{T(B, 9, 9)}});
  EXPECT_TRUE(recorder.got.empty());
}

TEST_F(GestureTest, FourTouchesAreLoggedAndIgnored) {
  // Has to exist before the touches are injected, since it can only catch messages logged during
  // its lifetime.
  testsupport::LogCapture log;
  Run({{T(B, 0, 0), T(B, 1, 0), T(B, 2, 0), T(B, 3, 0)}});
  EXPECT_TRUE(recorder.got.empty());
  EXPECT_TRUE(log.contains("4 touches got, nothing happen"));
}

TEST(InputManagerQueriesTest, KeysGoThroughTheMapAndTheFocusFlags) {
  testsupport::FrameDriver driver;
  // No handler is attached: the key and mouse queries work without one, unlike the gesture
  // parsing.
  auto* manager = engine::GameObject::Create("Input")->AddComponent<InputManager>();
  // 7 is the caller's own key number, which the map translates to the engine key. A number that
  // was never mapped, such as 8, reads as not pressed and raises no error.
  manager->SetKeyCode(7, engine::KeyCode::Space);
  Input::SetKey(engine::KeyCode::Space, true);
  Input::SetMouseButton(InputManager::BUTTON_RIGHT, true);
  Input::SetScrollWheel(0.5f);
  // Keys, buttons and wheel are set before the Step, which makes this the frame in which they
  // count as newly pressed.
  driver.Step();
  EXPECT_TRUE(manager->GetKey(7));
  EXPECT_TRUE(manager->GetKeyDown(7));
  EXPECT_FALSE(manager->GetKey(8));  // not mapped
  EXPECT_TRUE(manager->MouseButtonDown(InputManager::BUTTON_RIGHT));
  EXPECT_FLOAT_EQ(manager->GetMouseAxis(), 0.5f);
  EXPECT_TRUE(manager->AnyKey());
  EXPECT_TRUE(manager->AnyKeyDown());

  driver.Step();  // held: no longer "down"; the wheel moved in one frame only
  EXPECT_TRUE(manager->GetKey(7));
  EXPECT_FALSE(manager->GetKeyDown(7));
  EXPECT_TRUE(manager->MouseButton(InputManager::BUTTON_RIGHT));
  EXPECT_FALSE(manager->MouseButtonDown(InputManager::BUTTON_RIGHT));
  EXPECT_FLOAT_EQ(manager->GetMouseAxis(), 0.0f);
  EXPECT_FALSE(manager->AnyKeyDown());

  // The flags act at once, with no Step in between. Key and button are still held, so the false
  // answers come from the missing focus alone.
  manager->kbfocus = manager->msfocus = false;
  EXPECT_FALSE(manager->GetKey(7));
  EXPECT_FALSE(manager->MouseButton(InputManager::BUTTON_RIGHT));
  // Focus has to return before the release, or the queries for the released key and button could
  // be blocked by the flags as well.
  manager->kbfocus = manager->msfocus = true;

  Input::SetKey(engine::KeyCode::Space, false);
  Input::SetMouseButton(InputManager::BUTTON_RIGHT, false);
  driver.Step();
  // A release is reported in the frame that follows it, just as a press is.
  EXPECT_TRUE(manager->GetKeyUp(7));
  EXPECT_TRUE(manager->MouseButtonUp(InputManager::BUTTON_RIGHT));
  EXPECT_FALSE(manager->AnyKey());
}

}  // namespace
