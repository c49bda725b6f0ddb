/*
 * Tests the input manager at two levels: as a component, where a frame step makes it the shared
 * instance and gives it focus, and as a plain object whose key map is edited directly. A recorder
 * takes the place of the input handler and keeps the id of each action it is given. A table then
 * pins the numeric ids of ten action kinds.
 */
#include "presentation/input_manager.h"

#include <gtest/gtest.h>

#include "support/frame_driver.h"

namespace {

struct Recorder : InputHandler {
  std::vector<int> ids;
  void AddInputAction(InputAction& action) override { ids.push_back(action.id); }
};

TEST(InputManagerTest, StartsAsTheInstanceWithFocusAndNoReceiver) {
  testsupport::FrameDriver driver;
  auto* manager = engine::GameObject::Create("Input")->AddComponent<InputManager>();
  // Both flags are cleared first, so the focus seen after the step cannot be left over from
  // construction.
  manager->kbfocus = manager->msfocus = false;
  EXPECT_EQ(manager->inputHandler, nullptr);
  driver.Step();
  EXPECT_EQ(InputManager::Instance, manager);
  EXPECT_TRUE(manager->KeyBoardFocus());
  EXPECT_TRUE(manager->MouseFocus());
  Recorder recorder;
  manager->inputHandler = &recorder;
  IA_OnePointDrag drag;
  manager->inputHandler->AddInputAction(drag);
  EXPECT_EQ(recorder.ids, std::vector<int>{InputActionID::IA_ONEPOINT_DRAG});
  engine::Object::DestroyImmediate(manager->gameObject());
  EXPECT_EQ(InputManager::Instance, nullptr);
}

TEST(InputManagerTest, KeyMap) {
  InputManager m;
  m.SetKeyCode(1, 97);
  m.SetKeyCode(1, 98);  // replaces
  EXPECT_EQ(m.GetKeyCode(1), 98);
  EXPECT_EQ(m.GetKeyCode(2), InputManager::kNoKey);
  m.SetKeyMap(nullptr);  // ignored
  EXPECT_TRUE(m.ContainsKey(1));
  const std::map<int, int> replacement{{3, 99}};
  // The given map replaces the old one whole instead of merging into it, so key 1 is gone
  // afterwards.
  m.SetKeyMap(&replacement);
  EXPECT_FALSE(m.ContainsKey(1));
  m.RemoveKeyCode(3);
  EXPECT_FALSE(m.ContainsKey(3));
}

TEST(InputActionTest, EachKindCarriesItsId) {
  const std::pair<int, int> cases[] = {{IA_OnePointClick().id, 1},        {IA_OnePointDoubleClick().id, 2},
                                       {IA_OnePointDrag().id, 3},         {IA_OnePointDragExit().id, 4},
                                       {IA_OnePointPress().id, 5},        {IA_TwoPointClick().id, 10},
                                       {IA_TwoPointDoubleClick().id, 11}, {IA_TwoPointDrag().id, 12},
                                       {IA_TwoPointDragExit().id, 13},    {IA_ShowDebugTool().id, 14}};
  for (auto [got, want] : cases) EXPECT_EQ(got, want);
}

}  // namespace
