// Script hosts: lifecycle forwarding, per-frame lookups, failures and the data module.
#include <gtest/gtest.h>

#include "core/lua_behaviour.h"
#include "lua_behaviour_fixture.h"
#include "platform/loop/frame_loop.h"
#include "platform/lua/lua_error.h"

namespace {

using engine::LogType;
using engine::lua::LuaValue;

// Records every lifecycle call with its argument; "!" marks a call whose first argument was not
// the module's table.
constexpr const char* kGame = R"(
local M = {}
calls = {}
local function rec(self, name, arg)
  local line = name
  if arg ~= nil then line = line .. '=' .. tostring(arg) end
  if not rawequal(self, M) then line = line .. '!' end
  calls[#calls + 1] = line
end
function M.Awake(self)
  rec(self, 'Awake')
  awakeObject = self.gameObject.name
  awakeTransform = self.transform.gameObject.name
  awakeEnabled = self.behaviour.enabled
  saved = self
end
function M.OnEnable(self) rec(self, 'OnEnable') end
function M.Start(self) rec(self, 'Start') end
function M.Update(self) rec(self, 'Update') end
function M.LateUpdate(self) rec(self, 'LateUpdate') end
function M.OnDisable(self) rec(self, 'OnDisable') end
function M.OnDestroy(self) rec(self, 'OnDestroy') end
function M.OnApplicationPause(self, paused) rec(self, 'OnApplicationPause', paused) end
function M.OnApplicationFocus(self, focused) rec(self, 'OnApplicationFocus', focused) end
function M.Echo(self, value) echoed = value end
return M
)";

// Both functions raise a flag, so a test can prove that a host never calls into its data module,
// even where a function of the right name exists.
constexpr const char* kLuaData = R"(
local D = {}
function D.Awake() dataCalled = true end
function D.Update() dataCalled = true end
return D
)";

// One root object whose host runs the module "Game"; each test supplies its own text for that
// module.
constexpr const char* kHostScene = R"({"objects": [{"name": "Host",
  "components": [{"type": "LuaBehaviour", "fields": {"lua": "Game"}}]}]})";

class LuaBehaviourHostTest : public testsupport::LuaBehaviourFixture {
 protected:
  std::string Calls() {
    auto r =
        LuaManager::Instance().GetMainState()->DoString("return table.concat(calls or {}, ',')", "calls");
    return r && !r->empty() ? Text(r->front()) : "<none>";
  }
};

// Walks one host through its whole life and compares the full record at the end, so an extra,
// missing or misplaced call shows up. A "!" in it would mean that the module's table was not the
// first argument.
TEST_F(LuaBehaviourHostTest, LifecycleReachesTheModuleInOrderWithTheTableFirst) {
  Scripts({{"Game", kGame}, {"Utils/LuaData", kLuaData}});
  engine::GameObject* go = Spawn(kHostScene);
  ASSERT_NE(go, nullptr);
  auto* host = go->GetComponent<LuaBehaviour>();
  ASSERT_NE(host, nullptr);
  EXPECT_TRUE(host->isClassModule());
  // Awake and OnEnable run while the graph is instantiated; Start waits for the first frame.
  EXPECT_EQ(Calls(), "Awake,OnEnable");
  // The three fields are on the table before the first call.
  EXPECT_EQ(Text(Global("awakeObject")), "Host(Clone)");
  EXPECT_EQ(Text(Global("awakeTransform")), "Host(Clone)");
  EXPECT_EQ(Global("awakeEnabled"), LuaValue(true));

  driver.Step(2);
  // Pause and focus changes reach the script at once, without a frame in between.
  engine::FrameLoop::SetPaused(true);
  engine::FrameLoop::SetPaused(false);
  engine::FrameLoop::SetFocused(false);
  // Switching the object off and on gives OnDisable and OnEnable but no second Awake or Start.
  go->SetActive(false);
  go->SetActive(true);
  // Destroy takes effect at the end of the frame, so the next step still runs Update and
  // LateUpdate before OnDisable and OnDestroy.
  engine::Object::Destroy(go);
  driver.Step();
  EXPECT_EQ(Calls(),
            "Awake,OnEnable,Start,Update,LateUpdate,Update,LateUpdate,OnApplicationPause=true,"
            "OnApplicationPause=false,OnApplicationFocus=false,OnDisable,OnEnable,Update,"
            "LateUpdate,OnDisable,OnDestroy");
  EXPECT_TRUE(Lines(LogType::Error).empty());
  EXPECT_TRUE(Lines(LogType::Warning).empty());

  // The table outlives its host in the script; the objects it names read as missing.
  auto r = LuaManager::Instance().GetMainState()->DoString(
      "local ok, err = pcall(function() return saved.gameObject.name end) "
      "return ok, err, tostring(saved.behaviour)",
      "after");
  ASSERT_TRUE(r.has_value());
  ASSERT_EQ(r->size(), 3u) << capture.messages().back();
  // Reading a member of the destroyed object raises a script error, which pcall turns into false
  // and a message. Converting the dead behaviour to text raises nothing and gives "null".
  EXPECT_EQ((*r)[0], LuaValue(false));
  EXPECT_NE(Text((*r)[1]).find("has been destroyed"), std::string::npos);
  EXPECT_EQ(Text((*r)[2]), "null");
}

// The first Update overwrites itself and adds a LateUpdate to the table. Neither is picked up:
// over three frames the original runs three times and the two new functions not at all.
TEST_F(LuaBehaviourHostTest, PerFrameFunctionsAreLookedUpOnceWhenTheTableIsMade) {
  Scripts({{"Utils/LuaData", kLuaData}, {"Game", R"(
    local M = {}
    updates, replaced, lates = 0, 0, 0
    function M.Update(self)
      updates = updates + 1
      self.Update = function() replaced = replaced + 1 end
      self.LateUpdate = function() lates = lates + 1 end
    end
    return M)"}});
  Spawn(kHostScene);
  driver.Step(3);
  EXPECT_EQ(Global("updates"), LuaValue(3));
  EXPECT_EQ(Global("replaced"), LuaValue(0));
  EXPECT_EQ(Global("lates"), LuaValue(0));
}

// The module has nothing but Update. Start, LateUpdate, the pause call, OnDestroy and a direct
// CallMethod all meet missing functions and must leave no error or warning.
TEST_F(LuaBehaviourHostTest, MissingFunctionsAreSkippedSilently) {
  Scripts({{"Utils/LuaData", kLuaData},
           {"Game", "return { Update = function(self) ticks = (ticks or 0) + 1 end }"}});
  engine::GameObject* go = Spawn(kHostScene);
  driver.Step(2);
  engine::FrameLoop::SetPaused(true);
  auto* host = go->GetComponent<LuaBehaviour>();
  EXPECT_TRUE(host->CallMethod("NoSuchFunction", 1).empty());
  engine::Object::Destroy(go);
  driver.Step();
  // Two frames before the pause and one after Destroy: the object is still updated in the frame
  // that removes it, and the pause does not hold the hand-stepped frames.
  EXPECT_EQ(Global("ticks"), LuaValue(3));
  EXPECT_TRUE(Lines(LogType::Error).empty());
  EXPECT_TRUE(Lines(LogType::Warning).empty());
}

// A failing Update must not cost the same host its LateUpdate, nor the other host any of its
// calls.
TEST_F(LuaBehaviourHostTest, AScriptErrorIsLoggedAndTheNativeStepGoesOn) {
  Scripts({{"Utils/LuaData", kLuaData}, {"Game", kGame}, {"Broken", R"(
    local M = {}
    function M.Update(self) error('boom') end
    function M.LateUpdate(self) lates = (lates or 0) + 1 end
    return M)"}});
  Spawn(R"({"objects": [{"name": "Broken",
    "components": [{"type": "LuaBehaviour", "fields": {"lua": "Broken"}}]}]})");
  engine::GameObject* game = Spawn(kHostScene);
  driver.Step(2);
  EXPECT_EQ(capture.count("boom"), 2u);  // once per frame, with the script's position
  EXPECT_TRUE(capture.contains("Broken:3:"));
  EXPECT_EQ(Global("lates"), LuaValue(2));
  EXPECT_EQ(Calls(), "Awake,OnEnable,Start,Update,LateUpdate,Update,LateUpdate");

  // An argument the layer cannot pass: one warning "{0}\nLua (at {2})", nothing called.
  capture.clear();
  auto* host = game->GetComponent<LuaBehaviour>();
  // A native object whose class name was never registered with the script layer, so it cannot be
  // pushed as an argument.
  engine::lua::NativeObject stranger{"No.Such.Class", {host, 1}, {}};
  EXPECT_TRUE(host->CallMethod("Echo", LuaValue(stranger)).empty());
  auto warnings = Lines(LogType::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0],
            "cannot pass an object of the unregistered class No.Such.Class\nLua (at LuaValue.Push)");
  // Echo would have stored its argument here; nil shows that the call was dropped before it
  // reached the script.
  EXPECT_TRUE(Global("echoed").IsNil());
  driver.Step();
  EXPECT_EQ(Global("lates"), LuaValue(3));
}

// With no module set, the host still offers a table with its three built-in fields, so other code
// can reach it from scripts, but no lifecycle call is forwarded.
TEST_F(LuaBehaviourHostTest, AHostWithoutModuleGetsTheDataModuleAndNoCalls) {
  Scripts({{"Utils/LuaData", kLuaData}, {"Game", kGame}});
  engine::GameObject* go = engine::GameObject::Create("Plain");
  auto* host = go->AddComponent<LuaBehaviour>();
  EXPECT_FALSE(host->isClassModule());
  EXPECT_EQ(host->lua, "Utils/LuaData");
  engine::lua::LuaTable table = host->TryGetLuaTable();
  ASSERT_TRUE(table.Valid());
  EXPECT_NE(table.Get("gameObject").As<engine::lua::NativeObject>(), nullptr);
  EXPECT_NE(table.Get("transform").As<engine::lua::NativeObject>(), nullptr);
  EXPECT_NE(table.Get("behaviour").As<engine::lua::NativeObject>(), nullptr);
  // The data module does define Awake; the empty result comes from the host's refusal to call it,
  // as dataCalled confirms below.
  EXPECT_TRUE(host->CallMethod("Awake").empty());
  driver.Step(2);
  EXPECT_TRUE(Global("dataCalled").IsNil());

  // A module bound right after the host was added: "Awake", then "Start" before the next
  // frame; no "OnEnable" for the enabling that already happened.
  auto* attached = engine::GameObject::Create("Attached")->AddComponent<LuaBehaviour>();
  // The object is already active, so Awake runs inside SetLua itself while Start is left for the
  // next frame.
  attached->SetLua("Game");
  EXPECT_TRUE(attached->isClassModule());
  EXPECT_EQ(Calls(), "Awake");
  driver.Step();
  EXPECT_EQ(Calls(), "Awake,Start,Update,LateUpdate");
  EXPECT_TRUE(Global("dataCalled").IsNil());
}

// Binding, three frames and the destruction together leave exactly two error lines, so the host
// does not look for the module again in each frame.
TEST_F(LuaBehaviourHostTest, AnAbsentModuleIsReportedOnceAndTheHostStaysQuiet) {
  Scripts({{"Utils/LuaData", kLuaData}});
  engine::GameObject* go = Spawn(kHostScene);
  driver.Step(3);
  engine::Object::Destroy(go);
  driver.Step();
  EXPECT_EQ(capture.count("No lua in bundle: Game"), 1u);
  EXPECT_EQ(capture.count("No lua: Game"), 1u);
  EXPECT_EQ(Lines(LogType::Error).size(), 2u);
}

TEST_F(LuaBehaviourHostTest, SetLuaReplacesTheModuleWithoutDestroyingTheOldOne) {
  Scripts({{"Utils/LuaData", kLuaData},
           {"Game", kGame},
           {"Other", "return { Awake = function(self) otherAwake = (otherAwake or 0) + 1 end }"}});
  engine::GameObject* go = Spawn(kHostScene);
  auto* host = go->GetComponent<LuaBehaviour>();
  // Setting the name the host already has must not rebuild the table, or a second Awake would be
  // recorded.
  host->SetLua("Game");  // the current module: nothing
  EXPECT_EQ(Calls(), "Awake,OnEnable");
  host->SetLua("Other");
  // The new module wakes inside SetLua, before any frame is stepped.
  EXPECT_EQ(Global("otherAwake"), LuaValue(1));
  driver.Step();
  EXPECT_EQ(Calls(), "Awake,OnEnable");  // the old table got nothing, not even "OnDestroy"
}

}  // namespace
