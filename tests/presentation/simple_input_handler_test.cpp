// The scripts' input host against a real script state: gestures reach the module's functions by
// id, ignored ids reach nothing, and the receiver comes off the gesture component when destroyed.
#include "presentation/simple_input_handler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../core/lua_behaviour_fixture.h"
#include "platform/lua/engine_object.h"
#include "presentation/simple_input_handler_lua.h"

namespace {

using engine::GameObject;

// Each function records its call in the global list heard. Those declared with ... note how many
// arguments follow self, so a 0 proves that the gesture passed none.
constexpr const char* kInput = R"(
local M = {}
local function note(s) heard[#heard + 1] = s end
function M.Click(self, x, y) note('Click ' .. x .. ' ' .. y) end
function M.Drag(self, x, y) note('Drag ' .. x .. ' ' .. y) end
function M.DragExit(self, ...) note('DragExit ' .. select('#', ...)) end
function M.Press(self, x, y) note('Press ' .. x .. ' ' .. y) end
function M.Click2(self, ...) note('Click2 ' .. select('#', ...)) end
function M.Drag2(self, x0, y0, x1, y1) note('Drag2 ' .. x0 .. ' ' .. y0 .. ' ' .. x1 .. ' ' .. y1) end
function M.DragExit2(self, ...) note('DragExit2 ' .. select('#', ...)) end
return M
)";

// Puts a gesture component and a script host on one object and loads the recording module into the
// host. Tests send actions through the manager's receiver pointer and read back what the module
// heard.
class SimpleInputHandlerTest : public testsupport::LuaBehaviourFixture {
 protected:
  void SetUp() override {
    LuaBehaviourFixture::SetUp();
    LuaManager::SetExportList(
        [] { return std::vector<engine::lua::RegisterFunction>{&RegisterSimpleInputHandler}; });
    Scripts({{"Input", kInput}});
    // The module appends to this global, so it must exist before the first gesture arrives.
    Run("heard = {}");
    object = GameObject::Create("Input");
    // Added before the handler, which looks for it on the same object as soon as it is made.
    manager = object->AddComponent<InputManager>();
    handler = object->AddComponent<SimpleInputHandler>();  // attaches itself when made
    handler->SetLua("Input");
  }
  void TearDown() override {
    LuaManager::SetExportList(nullptr);
    LuaBehaviourFixture::TearDown();
  }
  // ASSERT_TRUE returns from the enclosing function, so this has to be void; the calling test
  // itself carries on after a failure.
  static void Run(const std::string& text) {
    ASSERT_TRUE(LuaManager::Instance().GetMainState()->DoString(text, "test")) << text;
  }
  // Joins the list on the script side, so that order and content are compared as one string.
  static std::string Heard() {
    Run("joined = table.concat(heard, ',')");
    return Text(Global("joined"));
  }
  GameObject* object = nullptr;
  InputManager* manager = nullptr;
  SimpleInputHandler* handler = nullptr;
};

TEST_F(SimpleInputHandlerTest, EachGestureReachesItsFunctionAndOthersNothing) {
  ASSERT_EQ(manager->inputHandler, handler);
  IA_OnePointClick click;
  click.pos = {10, 20};
  IA_OnePointDoubleClick doubleClick;
  IA_OnePointDrag drag;
  drag.pos = {11.5f, 21};
  drag.deltaPos = {1, 1};
  IA_OnePointDragExit dragExit;
  IA_OnePointPress press;
  press.pos = {3, 4};
  IA_TwoPointClick twoClick;
  // The position is set to show that it is not handed on: Click2 still counts 0 arguments.
  twoClick.pos0 = {1, 2};
  IA_TwoPointDoubleClick twoDoubleClick;
  IA_TwoPointDrag twoDrag;
  twoDrag.pos0 = {1, 2};
  twoDrag.pos1 = {30, 40};
  IA_TwoPointDragExit twoDragExit;
  IA_ShowDebugTool debugTool;
  InputAction* actions[] = {&click,    &doubleClick,    &drag,    &dragExit,    &press,
                            &twoClick, &twoDoubleClick, &twoDrag, &twoDragExit, &debugTool};
  for (InputAction* action : actions) manager->inputHandler->AddInputAction(*action);
  // Ten actions give seven entries: both double clicks and the debug tool action have no function.
  // A drag passes its position without deltaPos, and a two-point drag passes both points in order.
  EXPECT_EQ(Heard(), "Click 10 20,Drag 11.5 21,DragExit 0,Press 3 4,Click2 0,Drag2 1 2 30 40,DragExit2 0");
}

TEST_F(SimpleInputHandlerTest, ScriptsDetachAndADestroyedHostTakesItselfOff) {
  LuaManager::Instance().GetMainState()->SetGlobal("handler", engine::lua::ObjectValue(handler));
  Run("handler:AttachInput(false)");
  // Detaching clears the manager's pointer, and attaching sets it again for the same host.
  EXPECT_EQ(manager->inputHandler, nullptr);
  Run("handler:AttachInput(true)");
  EXPECT_EQ(manager->inputHandler, handler);

  engine::Object::DestroyImmediate(handler);
  EXPECT_EQ(manager->inputHandler, nullptr);  // no pointer to a freed receiver is left behind

  // A host destroyed after another took over leaves the new receiver alone.
  auto* first = object->AddComponent<SimpleInputHandler>();
  // Creating the second host replaces the first as receiver, so destroying the first must compare
  // the pointer with itself before clearing it.
  auto* second = object->AddComponent<SimpleInputHandler>();
  ASSERT_EQ(manager->inputHandler, second);
  engine::Object::DestroyImmediate(first);
  EXPECT_EQ(manager->inputHandler, second);
}

TEST_F(SimpleInputHandlerTest, AnObjectWithoutTheGestureComponentIsAnError) {
  GameObject* bare = GameObject::Create("bare");
  auto* lonely = bare->AddComponent<SimpleInputHandler>();
  // Creation only logs the problem; an explicit AttachInput from a script raises an error, which
  // pcall turns into false.
  EXPECT_TRUE(capture.contains("has no InputManager"));
  LuaManager::Instance().GetMainState()->SetGlobal("lonely", engine::lua::ObjectValue(lonely));
  Run("ok = pcall(function() lonely:AttachInput(true) end)");
  EXPECT_EQ(Global("ok"), engine::lua::LuaValue(false));
}

}  // namespace
