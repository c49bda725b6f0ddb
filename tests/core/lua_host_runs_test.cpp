// Script hosts stepped in runs (one entry into the state for consecutive hosts): the order every
// behaviour sees, errors, and hosts changed by an earlier host of the same run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lua_behaviour.h"
#include "core/lua_utility_lua.h"
#include "lua_behaviour_fixture.h"
#include "platform/lua/engine_object.h"

namespace {

using engine::LogType;
using engine::lua::LuaValue;

// Every host appends "<object name>" for Update and "<object name>'" for LateUpdate.
constexpr const char* kRecorder = R"(
local M = {}
function M.Update(self) order[#order + 1] = self.gameObject.name end
function M.LateUpdate(self) order[#order + 1] = self.gameObject.name .. "'" end
return M
)";
constexpr const char* kQuiet = "return {}";

// A native behaviour that records into the same list.
class NativeRecorder : public engine::MonoBehaviour {
 protected:
  void Update() override { Record(""); }
  void LateUpdate() override { Record("'"); }

 private:
  void Record(const char* suffix) {
    LuaManager::Instance().GetMainState()->DoString(
        "order[#order + 1] = \"" + gameObject()->name() + suffix + "\"", "native");
  }
};

class LuaHostRunsTest : public testsupport::LuaBehaviourFixture {
 protected:
  void SetUp() override {
    LuaBehaviourFixture::SetUp();
    LuaManager::SetExportList([] { return std::vector<engine::lua::RegisterFunction>{&RegisterLua}; });
  }
  void TearDown() override {
    LuaManager::SetExportList(nullptr);
    LuaBehaviourFixture::TearDown();
  }
  // A host of `module` on a new object of that name (the table is made when it is activated).
  static LuaBehaviour* Host(const std::string& name, const std::string& module) {
    auto* go = engine::GameObject::Create(name);
    go->SetActive(false);
    auto* host = go->AddComponent<LuaBehaviour>();
    host->lua = module;
    go->SetActive(true);
    return host;
  }
  static void Run(const std::string& text) {
    auto r = LuaManager::Instance().GetMainState()->DoString(text, "test");
    ASSERT_TRUE(r.has_value()) << text;
  }
  // The recorded order of the frame, cleared for the next one.
  static std::string Order() {
    auto r = LuaManager::Instance().GetMainState()->DoString(
        "local s = table.concat(order, ' ') order = {} return s", "order");
    return r && !r->empty() && r->front().As<std::string>() ? *r->front().As<std::string>() : "<none>";
  }
};

// Arrangements of the update order: H a recording host, N a recording native behaviour, q a
// host with no per-frame functions, n a disabled native, h a disabled host, x an inactive object
// with a host. Each behaviour sits on its own object named after its position.
TEST_F(LuaHostRunsTest, MixedNativeAndScriptBehavioursKeepTheListsOrder) {
  const std::vector<std::string> arrangements = {"H",     "N",     "HHH",   "HNH",     "NHN",
                                                 "HHNNH", "HqHnH", "qqq",   "HhHxNH",  "NNHHqNNHH",
                                                 "hHx",   "nHnHn", "HNqNh", "qHqHqNq", "xxH"};
  for (const std::string& arrangement : arrangements) {
    SCOPED_TRACE(arrangement);
    Scripts({{"Rec", kRecorder}, {"Quiet", kQuiet}, {"Utils/LuaData", kQuiet}});
    Run("order = {}");
    std::string update, late;
    for (std::size_t i = 0; i < arrangement.size(); ++i) {
      const std::string name = "b" + std::to_string(i);
      const char kind = arrangement[i];
      if (kind == 'N' || kind == 'n') {
        auto* native = engine::GameObject::Create(name)->AddComponent<NativeRecorder>();
        if (kind == 'n') native->set_enabled(false);
      } else {
        LuaBehaviour* host = Host(name, kind == 'q' ? "Quiet" : "Rec");
        if (kind == 'h') host->set_enabled(false);
        if (kind == 'x') host->gameObject()->SetActive(false);
      }
      if (kind == 'H' || kind == 'N') {
        update += (update.empty() ? "" : " ") + name;
        late += " " + name + "'";
      }
    }
    driver.Step();
    EXPECT_EQ(Order(), update + late);
    driver.Step();  // the same again once nothing is new
    EXPECT_EQ(Order(), update + late);
    EXPECT_TRUE(Lines(LogType::Error).empty());
    testsupport::FrameDriver::ResetWorld();
  }
}

TEST_F(LuaHostRunsTest, AFailingHostIsLoggedWithItsTracebackAndTheRunGoesOn) {
  Scripts({{"Rec", kRecorder}, {"Utils/LuaData", kQuiet}, {"Bad", R"(
    local M = {}
    function M.Update(self) error('broken ' .. self.gameObject.name) end
    function M.LateUpdate(self) local t = nil; return t.field end
    return M)"}});
  Run("order = {}");
  Host("a", "Rec");
  Host("bad", "Bad");
  Host("c", "Rec");
  driver.Step();
  EXPECT_EQ(Order(), "a c a' c'");
  const auto errors = Lines(LogType::Error);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("broken bad"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("stack traceback"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("attempt to index"), std::string::npos) << errors[1];
  EXPECT_NE(errors[1].find("stack traceback"), std::string::npos) << errors[1];
}

// The first host of a run changes hosts queued after it in the same run.
TEST_F(LuaHostRunsTest, HostsChangedByAnEarlierHostOfTheRun) {
  struct Case {
    const char* name;
    const char* action;  // run inside the first host's Update; targets are b1 (a host), b2 (a host)
    const char* frame;   // the recorded order of that frame
    const char* next;    // and of the frame after it
  };
  const Case cases[] = {
      {"destroyed at once", "engine.Object.DestroyImmediate(b1)", "actor b2 b2'", "actor b2 b2'"},
      {"destroyed at the end of the frame", "engine.Object.Destroy(b1)", "actor b1 b2 b1' b2'",
       "actor b2 b2'"},
      {"object deactivated", "b1:SetActive(false)", "actor b2 b2'", "actor b2 b2'"},
      {"host disabled", "b1:GetComponent('LuaBehaviour').enabled = false", "actor b2 b2'", "actor b2 b2'"},
      {"disabled and enabled again",
       "local h = b1:GetComponent('LuaBehaviour') h.enabled = false h.enabled = true", "actor b1 b2 b1' b2'",
       "actor b1 b2 b1' b2'"},
      // A new host starts next frame; it is not stepped before its Start.
      {"another host created", "Lua.AttachLua('Rec', made)", "actor b1 b2 b1' b2'",
       "actor b1 b2 made b1' b2' made'"},
      // The new host may get the released references of the destroyed one.
      {"destroyed and another created", "engine.Object.DestroyImmediate(b1) Lua.AttachLua('Rec', made)",
       "actor b2 b2'", "actor b2 made b2' made'"},
      // The quiet host of b2 gets per-frame functions in the middle of the run.
      {"module with Update bound by SetLua", "Lua.SetLua('Rec', b2)", "actor b1 b2 b1' b2'",
       "actor b1 b2 b1' b2'"},
      {"module without Update bound by SetLua", "Lua.SetLua('Quiet', b1)", "actor b2 b2'", "actor b2 b2'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scripts({{"Rec", kRecorder}, {"Quiet", kQuiet}, {"Utils/LuaData", kQuiet}, {"Actor", R"(
      local M = {}
      function M.Update(self)
        order[#order + 1] = 'actor'
        if act then act() act = nil end
      end
      return M)"}});
    Run("order = {}");
    Host("actor", "Actor");
    LuaBehaviour* b1 = Host("b1", "Rec");
    LuaBehaviour* b2 =
        Host("b2", std::string(c.name).find("with Update") != std::string::npos ? "Quiet" : "Rec");
    auto* made = engine::GameObject::Create("made");
    auto* state = LuaManager::Instance().GetMainState();
    state->SetGlobal("b1", engine::lua::ObjectValue(b1->gameObject()));
    state->SetGlobal("b2", engine::lua::ObjectValue(b2->gameObject()));
    state->SetGlobal("made", engine::lua::ObjectValue(made));
    driver.Step();  // Start
    Order();
    Run(std::string("act = function() ") + c.action + " end");
    driver.Step();
    EXPECT_EQ(Order(), c.frame);
    driver.Step();
    EXPECT_EQ(Order(), c.next);
    EXPECT_TRUE(Lines(LogType::Error).empty()) << Lines(LogType::Error).front();
    testsupport::FrameDriver::ResetWorld();
  }
}

// A native behaviour between hosts sees the state the hosts before it left, and a host after it
// the state it left.
TEST_F(LuaHostRunsTest, ANativeBehaviourBetweenRunsSeesChangesMadeByEarlierHosts) {
  Scripts({{"Rec", kRecorder}, {"Utils/LuaData", kQuiet}, {"Actor", R"(
    local M = {}
    function M.Update(self) order[#order + 1] = 'actor' if act then act() act = nil end end
    return M)"}});
  Run("order = {}");
  Host("actor", "Actor");
  auto* native = engine::GameObject::Create("native");
  native->AddComponent<NativeRecorder>();
  Host("after", "Rec");
  LuaManager::Instance().GetMainState()->SetGlobal("native", engine::lua::ObjectValue(native));
  driver.Step();
  EXPECT_EQ(Order(), "actor native after native' after'");
  Run("act = function() native:SetActive(false) end");
  driver.Step();
  EXPECT_EQ(Order(), "actor after after'");
}

}  // namespace
