#pragma once
// A world for guide tests: the guide bundle current in a temporary bundle folder, a script state
// with the game's export table and the guide's scripts (plus a test's own modules), a 1280 x 720
// screen and a UI root whose camera takes events on the UI layer. Buttons are objects on that
// layer with a box collider; Click and Drop go through the UI camera at their screen points.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "guide/guide_manager.h"
#include "guide/guide_utils.h"
#include "platform/core/math.h"
#include "platform/lua/lua_value.h"
#include "platform/scene/game_object.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/lua_fixture.h"
#include "support/singleton_reset.h"
#include "support/temp_dir.h"

namespace guidetest {

constexpr int kUiLayer = 5;

class GuideWorld : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Adds script modules (module path, text) to the state before it starts; call before Start().
  void AddScripts(testsupport::FakeScriptBundles::Texts texts);
  // Starts the script state and makes the guide bundle current. SetUp calls it unless a test
  // named modules of its own first (then the test calls it).
  void Start();

  // An active object on the UI layer under `parent` (the UI root when null), at the local
  // position, with a box collider of that size unless the size is zero.
  engine::GameObject* Button(const std::string& name, engine::Vector3 at, engine::Vector3 size = {100, 40, 1},
                             engine::GameObject* parent = nullptr);
  // A tap at the object's screen point through the UI camera; returns what was hit.
  engine::GameObject* Click(engine::GameObject* target);
  engine::GameObject* ClickAt(engine::Vector2 screen);
  engine::GameObject* Drop(engine::GameObject* dragged, engine::GameObject* onto);
  engine::Vector2 ScreenOf(engine::GameObject* target) const;

  // Runs a chunk in the script state (it may set globals); false when it raised an error.
  bool RunLua(const std::string& code);
  // A global of the script state.
  engine::lua::LuaValue Global(const std::string& name);

  std::vector<std::string> GuideLog() const;
  bool GuideLogHas(const std::string& text) const;
  std::size_t EnabledColliders() const;

  testsupport::FrameDriver driver;
  testsupport::TempDir dir;
  testsupport::SingletonReset fresh;
  testsupport::LogCapture capture;
  testsupport::FakeScriptBundles bundles;
  testsupport::FakeScriptBundles::Texts scripts;
  engine::GameObject* uiRoot = nullptr;
  bool started = false;
  bool deferStart = false;
};

}  // namespace guidetest
