/*
 * Exercises MyLuaTable, a handle that runs a Lua module by name and then calls its functions and
 * reads or writes its fields. The fixture provides one module that returns a table of small
 * methods and one that returns a number, and the tests build their handles from these. Calls pass
 * through a function cache held by the handle. Failures come back as an empty result with a log
 * line, so the tests look at both, and the last ones cover handles without a table and disposal
 * before and after the end of the Lua state.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/my_lua_table.h"
#include "platform/lua/lua_error.h"
#include "support/lua_fixture.h"

namespace {

using engine::lua::LuaException;
using engine::lua::LuaValue;

constexpr const char* kHost = R"(
local base = { Inherited = function(self) return 'base' end }
local M = setmetatable({ nested = { deep = 9 } }, { __index = base })
function M.Count(self, ...)
  local n = select('#', ...)
  local kinds = {}
  for i = 1, n do kinds[i] = type((select(i, ...))) end
  return n, table.concat(kinds, ','), self == M
end
function M.Two() return 1, 2 end
function M.Fail() error('broken') end
function M.Add() M.Late = function() return 'late' end end
return M
)";

class MyLuaTableTest : public testsupport::LuaManagerFixture {
 protected:
  void SetUp() override {
    LuaManagerFixture::SetUp();
    Ready({{"lua2/host.txt", kHost}, {"lua2/plain.txt", "return 1"}});
  }
};

TEST_F(MyLuaTableTest, TrailingNoneArgumentsAreNotPassed) {
  MyLuaTable host("Host");
  ASSERT_TRUE(host.table().Valid());
  struct Case {
    // An empty LuaValue stands for an argument that was not given.
    LuaValue a, b, c, d;
    double count;
    const char* kinds;
  };
  // Only the empty arguments at the end are dropped; a gap before a real one is passed as nil. In
  // the fourth row 1, nothing, true, nothing arrives as three arguments: number, nil, boolean.
  const Case cases[] = {
      {{}, {}, {}, {}, 0, ""},
      {"a", {}, {}, {}, 1, "string"},
      {{}, "b", {}, {}, 2, "nil,string"},
      {1, {}, true, {}, 3, "number,nil,boolean"},
      {1, 2, 3, 4, 4, "number,number,number,number"},
  };
  for (const Case& c : cases) {
    auto r = host.CallMethod("Count", c.a, c.b, c.c, c.d);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(*r[0].As<double>(), c.count);
    EXPECT_EQ(*r[1].As<std::string>(), c.kinds);
    EXPECT_EQ(*r[2].As<bool>(), true);  // the table comes first
  }
  EXPECT_EQ(host.CallMethod("Two").size(), 2u);
  // M itself has no such field, so the lookup has to follow __index.
  EXPECT_EQ(*host.CallMethod("Inherited")[0].As<std::string>(), "base");
}

TEST_F(MyLuaTableTest, LookupsAreCachedIncludingMisses) {
  MyLuaTable host("Host");
  EXPECT_TRUE(host.CallMethod("").empty());
  // Late is defined only when Add runs, so this call stores a miss that the call after Add still
  // meets.
  EXPECT_TRUE(host.CallMethod("Late").empty());
  host.CallMethod("Add");
  EXPECT_TRUE(host.CallMethod("Late").empty());  // the miss stays
  MyLuaTable fresh("Host");
  EXPECT_TRUE(fresh.CallMethod("Late").empty());  // each handle runs the module anew
}

TEST_F(MyLuaTableTest, FieldsReadAndWriteThroughDottedKeys) {
  MyLuaTable host("Host");
  host.SetValue("hp", 10);
  // The key names the field deep inside the table nested, where a string now replaces the number
  // 9.
  host.SetValue("nested.deep", "changed");
  EXPECT_EQ(*host.table().Get("hp").As<double>(), 10.0);
  EXPECT_EQ(*host.table().Get("nested.deep").As<std::string>(), "changed");
  ASSERT_TRUE(host.GetTableRef().has_value());
  // Lua's registry references for real values are positive; its special ones for nil and for no
  // reference are negative.
  EXPECT_GT(*host.GetTableRef(), 0);
}

TEST_F(MyLuaTableTest, ScriptErrorsAreLoggedAndCallsGoOn) {
  MyLuaTable host("Host");
  capture.clear();
  EXPECT_TRUE(host.CallMethod("Fail").empty());
  auto errors = capture.messages(engine::LogType::Error);
  // An error raised inside the script gives one error line with its traceback and no warning.
  // Failures of the calling layer are logged as warnings instead.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Host:11: broken"), std::string::npos);
  EXPECT_NE(errors[0].find("stack traceback"), std::string::npos);
  EXPECT_TRUE(capture.messages(engine::LogType::Warning).empty());
}

TEST_F(MyLuaTableTest, LayerErrorsBecomeOneWarning) {
  MyLuaTable host("Host");
  // The function is fetched on the main thread, so only the call itself happens on the other one
  // and the warning names LuaFunction.Call as its source.
  auto count = host.GetFunction("Count");
  capture.clear();
  std::thread([&] { EXPECT_TRUE(host.CallMethod(count, 1).empty()); }).join();
  auto warnings = capture.messages(engine::LogType::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0],
            "script state used from a thread other than the main thread\nLua (at LuaFunction.Call)");
  // An object of a class the state does not know cannot be passed.
  engine::lua::NativeObject unknown{"No.Such", {&host, 1}, {}};
  EXPECT_TRUE(host.CallMethod(count, unknown).empty());
  EXPECT_EQ(capture.messages(engine::LogType::Warning).size(), 2u);
}

TEST(MyLuaTableFormat, SourceLosesItsLastTwoCharacters) {
  // The last two characters go only from a source longer than two: LuaFunction.Call() loses its
  // brackets, while ab stays whole. An empty source and an exception that carries none both print
  // as <no source>.
  const std::pair<std::string, std::string> cases[] = {
      {"LuaFunction.Call()", "m\nLua (at LuaFunction.Call)"},
      {"ab", "m\nLua (at ab)"},
      {"x", "m\nLua (at x)"},
      {"", "m\nLua (at <no source>)"},
  };
  for (const auto& [source, text] : cases)
    EXPECT_EQ(MyLuaTable::FormatException(LuaException("m", source)), text) << source;
  EXPECT_EQ(MyLuaTable::FormatException(std::runtime_error("m")), "m\nLua (at <no source>)");
}

TEST_F(MyLuaTableTest, WithoutATableEverythingIsQuiet) {
  // Plain runs but returns a number, and Absent has no text at all. Either way the handle has no
  // table, and its methods must cope with that without throwing.
  MyLuaTable plain("Plain");
  MyLuaTable absent("Absent");
  for (MyLuaTable* t : {&plain, &absent}) {
    EXPECT_FALSE(t->table().Valid());
    EXPECT_TRUE(t->CallMethod("Count", 1).empty());
    EXPECT_FALSE(t->GetFunction("Count").Valid());
    t->SetValue("x", 1);
    EXPECT_FALSE(t->GetTableRef().has_value());
    t->Dispose();
    EXPECT_TRUE(t->disposed());
  }
}

TEST_F(MyLuaTableTest, DisposeReleasesOnceAndSurvivesTheState) {
  auto host = std::make_unique<MyLuaTable>("Host");
  auto count = host->GetFunction("Count");
  // Both numbers are read now because the handle gives no reference once it is disposed.
  int ref = *host->GetTableRef();
  int functionRef = count.RefNumber();
  host->Dispose();
  // The second call must release nothing. Releasing a reference twice would let Lua hand the same
  // slot to two owners.
  host->Dispose();
  EXPECT_FALSE(count.Valid());  // cached functions go with the handle
  EXPECT_FALSE(host->GetTableRef().has_value());
  MyLuaTable other("Host");
  // A released slot is reused, not leaked.
  EXPECT_TRUE(*other.GetTableRef() == ref || *other.GetTableRef() == functionRef);

  auto late = std::make_unique<MyLuaTable>("Host");
  // With a cached function the handle holds two references, one to the table and one to the
  // function, when the state goes away.
  late->GetFunction("Count");
  LuaManager::Instance().DestroyLuaState();
  EXPECT_TRUE(late->CallMethod("Count", 1).empty());
  late.reset();  // releases after the state is gone: harmless
}

}  // namespace
