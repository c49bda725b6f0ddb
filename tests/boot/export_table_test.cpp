// The classes the running client offers its scripts: the state that sign-on makes is bound with
// the export table, every class in it is reached by its full dotted name, and the sign-on
// component's own members work from a script.
#include "boot/export_table.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "boot/game_start_fixture.h"
#include "platform/lua/lua_state.h"

namespace {

using engine::lua::LuaValue;

class ExportTableTest : public GameStartTest {
 protected:
  void SetUp() override {
    GameStartTest::SetUp();
    start_ = MakeGameStart();
    ASSERT_TRUE(StepUntilMain());
    state_ = LuaManager::Instance().GetMainState();
    ASSERT_NE(state_, nullptr);
  }
  std::vector<LuaValue> Run(const std::string& code) {
    auto results = state_->DoString(code, "export_test");
    EXPECT_TRUE(results.has_value()) << code;
    return results.value_or(std::vector<LuaValue>{});
  }

  GameStart* start_ = nullptr;
  engine::lua::LuaState* state_ = nullptr;
};

TEST_F(ExportTableTest, EveryClassIsReachedByItsFullDottedName) {
  ASSERT_FALSE(BindCustom::Entries().empty());
  std::string names;
  std::set<std::string_view> seen;
  for (const BindCustom::Entry& entry : BindCustom::Entries()) {
    EXPECT_TRUE(seen.insert(entry.fullName).second) << "listed twice: " << entry.fullName;
    names += "\"" + std::string(entry.fullName) + "\",";
  }
  // Walks each name from the globals, one namespace table at a time, as a script names it.
  auto missing = Run(
      "local missing = {}\n"
      "for _, name in ipairs({" +
      names +
      "}) do\n"
      "  local v = _G\n"
      "  for part in string.gmatch(name, '[^.]+') do v = type(v) == 'table' and rawget(v, part) or nil end\n"
      "  if type(v) ~= 'table' then missing[#missing + 1] = name end\n"
      "end\n"
      "return table.concat(missing, ' ')");
  ASSERT_EQ(missing.size(), 1u);
  ASSERT_NE(missing[0].As<std::string>(), nullptr);
  EXPECT_EQ(*missing[0].As<std::string>(), "") << "not reachable by name";
  for (const BindCustom::Entry& entry : BindCustom::Entries())
    EXPECT_NE(state_->Classes().Find(std::string(entry.fullName)), nullptr) << entry.fullName;
  EXPECT_EQ(BindCustom::GetBindList().size(), BindCustom::Entries().size());
}

TEST_F(ExportTableTest, ScriptsUseTheSignOnComponentAndItsBase) {
  auto r = Run(R"(
    local start = engine.GameObject.Find("GameStart"):GetComponent("GameStart")
    GameStart.ChangeAccount("script-key", 4242)
    return GameStart.MainGOName, GameStart.GATrackerName, start.enabled, start.gameObject.name,
           TorvikHot.MyPacker.UnpackToFloats(TorvikHot.StringBytes("\0\0\128\63"))[1])");
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0], LuaValue(std::string("Main")));
  EXPECT_EQ(r[1], LuaValue(std::string("GATracker")));
  EXPECT_EQ(r[2], LuaValue(true));  // a member of the engine's behaviour class
  EXPECT_EQ(r[3], LuaValue(std::string("GameStart")));
  EXPECT_EQ(r[4], LuaValue(1.0));
  EXPECT_EQ(BaseDefine::GetAuthKey(), "script-key");
  EXPECT_EQ(BaseDefine::GetUserId(), "4242");
}

TEST_F(ExportTableTest, ScriptCallbacksHearErrorLinesAndMergeAnswers) {
  server_.SetAnswerText("ssoMergeQuerySMS", R"({"merge":1})");
  Run(R"(
    errors, answers = {}, {}
    GameStart.CaptureError(function(text) errors[#errors + 1] = text end)
    local start = engine.GameObject.Find("GameStart"):GetComponent("GameStart")
    start:SSOMergeQuerySMS("42", "+100200300", function(text) answers[#answers + 1] = text end)
    start:SSOMergeQueryUser("42", "google", "g-7", "code", nil))");
  std::thread([] { engine::Debug::LogError("worker failed"); }).join();
  ASSERT_TRUE(StepUntil([&] { return Run("return #answers")[0] == LuaValue(1); }));
  auto r = Run("return errors[1], answers[1]");
  EXPECT_EQ(r[0], LuaValue(std::string("worker failed")));
  EXPECT_EQ(r[1], LuaValue(std::string(R"({"merge":1})")));
  // A script passing something that is not a function gets an error at its own line.
  auto bad = state_->DoString("GameStart.CaptureError(42)", "bad_call");
  EXPECT_FALSE(bad.has_value());
}

TEST_F(ExportTableTest, ScriptRestartSignsOnAgainWithANewBoundState) {
  const std::size_t before = server_.requestCount();
  Run(R"(engine.GameObject.Find("GameStart"):GetComponent("GameStart"):RestartGame())");
  ASSERT_TRUE(StepUntil([&] { return server_.requestCount() > before; }));
  engine::lua::LuaState* restarted = LuaManager::Instance().GetMainState();
  ASSERT_NE(restarted, nullptr);
  EXPECT_NE(restarted->Classes().Find("GameStart"), nullptr);
}

}  // namespace
