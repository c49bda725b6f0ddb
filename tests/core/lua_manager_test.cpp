/*
 * Takes LuaManager through its whole life: creation, StartInit, Initiate, fetching and calling,
 * DestroyLuaState and replacement by a new instance. Some tests get a running manager from the
 * fixture's Ready, with module texts listed by path; others clear the singleton and make the calls
 * by hand to look at the states in between. The order counts, because bundles and global values
 * handed over before Initiate wait for it. Results are read from Lua values, from the fixture's
 * record of loaded and unloaded bundles and from captured log messages, so several tests clear the
 * capture just before the calls they measure.
 */
#include "core/lua_manager.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/lua/bind_lists.h"
#include "platform/lua/lua_error.h"
#include "support/lua_fixture.h"

namespace {

using engine::lua::LuaException;
using engine::lua::LuaValue;
using testsupport::LuaManagerFixture;

TEST(LuaModulePath, KeyRunsFromAfterTheFirstLua2ToBeforeTheLastDot) {
  // The folder marker is looked for from the left and the extension dot from the right. In
  // a/lua2/b/lua2/c.d.txt the second lua2/ and the first dot therefore stay in the key. Without a
  // marker only the extension goes, and the dot in a.b/lua2/noext does no harm because it lies
  // before the marker.
  const std::pair<const char*, const char*> cases[] = {
      {"assets/lua2/ui/main.txt", "ui/main"},
      {"lua2/game.bytes", "game"},
      {"a/lua2/b/lua2/c.d.txt", "b/lua2/c.d"},
      {"plain/name.txt", "plain/name"},
      {"a.b/lua2/noext", "noext"},
      {"lua2/", ""},
  };
  for (const auto& [path, key] : cases) EXPECT_EQ(LuaManager::ModulePath(path), key) << path;
}

class LuaManagerTest : public LuaManagerFixture {};

TEST_F(LuaManagerTest, StartsBoundAndLogsItsSteps) {
  // With the old instance cleared, Instance builds a new manager below, so its creation message is
  // written while debug logging is off.
  LuaManager::ClearInstance();
  Logger::SetDebug(false);
  LuaManager& m = LuaManager::Instance();
  EXPECT_TRUE(capture.contains("New LuaManager Created."));  // whatever the debug switch says
  Logger::SetDebug(true);
  // The Lua state exists as soon as the manager does, but loading is allowed only once StartInit
  // has bound it.
  EXPECT_FALSE(m.CanLoad());
  ASSERT_NE(m.GetMainState(), nullptr);
  EXPECT_EQ(m.GetMainState()->name(), "main");
  m.StartInit();
  EXPECT_TRUE(m.CanLoad());
  EXPECT_TRUE(m.inited());
  EXPECT_TRUE(capture.contains("Start init LuaState"));
  EXPECT_TRUE(capture.contains("Finish init LuaState"));
  EXPECT_FALSE(capture.contains("stack height"));
}

TEST_F(LuaManagerTest, BundlesQueueUntilInitiateThenLoadAtOnceAndTheLastTextWins) {
  LuaManager& m = LuaManager::Instance();
  m.StartInit();
  // Module keys ignore case, so game and Game are one module and the bundle loaded later replaces
  // its text. The replacement is made module by module: only_a, which lua_b lacks, is still there
  // afterwards.
  bundles.Add("lua_a", {{"assets/lua2/game.txt", "return { v = 'a' }"},
                        {"assets/lua2/only_a.txt", "return { v = 'only' }"}});
  bundles.Add("lua_b", {{"assets/lua2/Game.txt", "return { v = 'b' }"}});
  bundles.Add("lua_c", {{"assets/lua2/game.txt", "return { v = 'c' }"}});
  m.LoadLuaBundle("lua_a");
  m.LoadLuaBundle("lua_b");
  // So far the requests are only queued, and no bundle has been asked for.
  EXPECT_TRUE(bundles.loaded.empty());
  m.Initiate();
  EXPECT_EQ(bundles.loaded, (std::vector<std::string>{"lua_a", "lua_b"}));
  // Both bundles are unloaded again in load order. The fetches below come after that, so the
  // manager has to hold the texts itself.
  EXPECT_EQ(bundles.unloaded, bundles.loaded);
  EXPECT_EQ(*m.Fetch("Game").Get("v").As<std::string>(), "b");
  EXPECT_EQ(*m.Fetch("ONLY_A").Get("v").As<std::string>(), "only");
  m.LoadLuaBundle("lua_c");  // after Initiate: at once
  EXPECT_EQ(bundles.loaded.back(), "lua_c");
  EXPECT_EQ(*m.Fetch("game").Get("v").As<std::string>(), "c");

  // A missing bundle is still asked for, which puts its name in loaded, but there is nothing to
  // unload afterwards.
  m.LoadLuaBundle("lua_missing");
  EXPECT_TRUE(capture.contains("No lua bundle for lua_missing"));
  EXPECT_NE(bundles.unloaded.back(), "lua_missing");

  // Without a state the manager queues again. The last name asked for therefore remains
  // lua_missing, and lua_a does not appear a second time.
  m.DestroyLuaState();
  m.LoadLuaBundle("lua_a");  // queues again
  EXPECT_EQ(bundles.loaded.back(), "lua_missing");
}

TEST_F(LuaManagerTest, DottedRequireAndByteOrderMarks) {
  // Dots in a require name stand for folders and case is ignored, so UI.PayMent.PaymentProxy finds
  // ui/payment/paymentproxy. Lua does not accept the three mark bytes in front of a chunk loaded
  // from memory, so they have to be dropped before the text runs. Both the fetched and the
  // required module carry them.
  LuaManager& m = Ready({
      {"x/lua2/ui/payment/paymentproxy.txt", "\xEF\xBB\xBFreturn { name = 'proxy' }"},
      {"x/lua2/game.txt",
       "\xEF\xBB\xBFlocal p = require('UI.PayMent.PaymentProxy')\n"
       "return { proxy = p.name }"},
  });
  EXPECT_EQ(*m.Fetch("Game").Get("proxy").As<std::string>(), "proxy");
  // The stored text keeps its mark.
  EXPECT_EQ(m.GetBytes("ui/PayMent/PaymentProxy")->substr(0, 3), "\xEF\xBB\xBF");
}

TEST_F(LuaManagerTest, RequireOfAbsentModuleLogsAndNeverReadsTheDisk) {
  testsupport::TempDir cwdDir;
  // These are the names that Lua's standard searchers try in the working directory. If those were
  // still active, require would run Absent.lua and pcall would return true.
  testsupport::WriteFile(cwdDir / "Absent.lua", "return { disk = true }");
  testsupport::WriteFile(cwdDir / "Absent.so", "not a library");
  LuaManager& m = Ready({{"lua2/game.txt",
                          "local ok = pcall(require, 'Absent')\n"
                          "return { ok = ok }"}});
  auto cwd = std::filesystem::current_path();
  // The working directory belongs to the whole process, so it is put back right after the fetch.
  std::filesystem::current_path(cwdDir.path());
  auto game = m.Fetch("Game");
  std::filesystem::current_path(cwd);
  EXPECT_EQ(*game.Get("ok").As<bool>(), false);
  EXPECT_TRUE(capture.contains("No lua in bundle: Absent"));
}

TEST_F(LuaManagerTest, FetchErrorLines) {
  // The first three modules run without an error but do not return exactly one table: they give
  // nothing, a number and two tables. Fetch answers these with an invalid table and writes no
  // error.
  LuaManager& m = Ready({
      {"lua2/nothing.txt", "local x = 1"},
      {"lua2/number.txt", "return 5"},
      {"lua2/two.txt", "return {}, {}"},
      {"lua2/fails.txt", "local t = nil\nreturn t.x"},
      {"lua2/broken.txt", "return {"},
  });
  capture.clear();
  EXPECT_FALSE(m.Fetch("Nothing").Valid());
  EXPECT_FALSE(m.Fetch("Number").Valid());
  EXPECT_FALSE(m.Fetch("Two").Valid());
  EXPECT_TRUE(capture.messages(engine::LogType::Error).empty());

  // An absent module leaves two lines in this order, the first from the lookup of its text and the
  // second from the fetch.
  EXPECT_FALSE(m.Fetch("Absent").Valid());
  EXPECT_EQ(capture.messages(engine::LogType::Error),
            (std::vector<std::string>{"No lua in bundle: Absent", "No lua: Absent"}));

  capture.clear();
  EXPECT_FALSE(m.Fetch("Fails").Valid());
  auto errors = capture.messages(engine::LogType::Error);
  ASSERT_EQ(errors.size(), 2u);
  // The chunk is named as it was passed to Fetch, and the index of nil stands on its second line,
  // hence Fails:2:. The error with its traceback comes first, then the line that names the failed
  // call.
  EXPECT_NE(errors[0].find("Fails:2:"), std::string::npos);
  EXPECT_NE(errors[0].find("stack traceback"), std::string::npos);
  EXPECT_EQ(errors[1], "Failed to do LuaState.DoTable: Fails");

  // A text that does not compile throws, unlike one that compiles and fails while running.
  EXPECT_THROW(m.Fetch("Broken"), LuaException);
}

TEST_F(LuaManagerTest, DoFunctionKeepsASingleFunctionResult) {
  LuaManager& m = Ready({});
  auto twice = m.DoFunction("return function(a) return a * 2 end", "Twice");
  ASSERT_TRUE(twice.Valid());
  EXPECT_EQ(*twice.Call({3})->front().As<double>(), 6.0);
  capture.clear();
  // A result of the wrong type is as quiet here as it is in Fetch; only a raised error is logged.
  EXPECT_FALSE(m.DoFunction("return {}", "Table").Valid());
  EXPECT_TRUE(capture.messages(engine::LogType::Error).empty());
  EXPECT_FALSE(m.DoFunction("error('no')", "Raises").Valid());
  EXPECT_TRUE(capture.contains("Failed to do LuaState.DoFunction: Raises"));
}

TEST_F(LuaManagerTest, EveryFetchRunsTheTextAnew) {
  LuaManager& m =
      Ready({{"lua2/counter.txt", "local n = 0\nreturn { bump = function() n = n + 1 return n end }"}});
  // Each run has its own local n, so two bumps of a give 1 and 2 while b starts at 1. A table
  // shared between the fetches would give 3 for b.
  auto a = m.Fetch("Counter");
  auto b = m.Fetch("Counter");
  auto bump = [](const engine::lua::LuaTable& t) {
    return *t.Get("bump").As<engine::lua::LuaFunction>()->Call()->front().As<double>();
  };
  EXPECT_EQ(bump(a), 1.0);
  EXPECT_EQ(bump(a), 2.0);
  EXPECT_EQ(bump(b), 1.0);
}

TEST_F(LuaManagerTest, GlobalsArePushedOnlyInInitiate) {
  LuaManager::ClearInstance();
  LuaManager& m = LuaManager::Instance();
  m.ClearGlobalValues();  // never created: nothing
  m.StartInit();
  m.AddGlobalValue("SERVER", "eu-1");
  m.AddGlobalValue("FLAG", "1");
  // A name can be added once. The refused second value leaves the first in place, as eu-1 shows
  // after Initiate.
  EXPECT_THROW(m.AddGlobalValue("SERVER", "other"), std::invalid_argument);
  EXPECT_TRUE(m.GetMainState()->GetGlobal("SERVER").IsNil());
  m.Initiate();
  EXPECT_EQ(*m.GetMainState()->GetGlobal("SERVER").As<std::string>(), "eu-1");
  EXPECT_EQ(*m.GetMainState()->GetGlobal("FLAG").As<std::string>(), "1");
  m.ClearGlobalValues();
  // A value added after Initiate is accepted but no longer pushed, so the global stays nil.
  m.AddGlobalValue("LATE", "x");
  EXPECT_TRUE(m.GetMainState()->GetGlobal("LATE").IsNil());
}

TEST_F(LuaManagerTest, GlobalFunctionLookupsAreCachedMissesIncluded) {
  LuaManager::ClearInstance();
  LuaManager& m = LuaManager::Instance();
  m.CallMyFuntion("Early");  // before initialisation: nothing, nothing cached
  m.StartInit();
  m.Initiate();
  auto* state = m.GetMainState();
  // The functions note their calls in a Lua table, so one joined string shows which calls arrived,
  // in what order and with which arguments.
  state->DoString(
      "calls = {} function Early(a, b) calls[#calls + 1] = 'early' .. a .. b end\n"
      "Net = { Receive = function(x) calls[#calls + 1] = x end }\nNotAFunction = 3",
      "setup");
  // A miss stored by the call before StartInit would have silenced this one.
  m.CallMyFuntion("Early", {"1", 2});
  m.CallMyFuntion("Net.Receive", {"msg"});
  m.CallMyFuntion("Later");
  state->DoString("function Later() calls[#calls + 1] = 'later' end", "define");
  m.CallMyFuntion("Later");  // the miss stays a miss
  // A global that exists but is no function throws instead of counting as a miss, and the name is
  // looked up again on the next call.
  EXPECT_THROW(m.CallMyFuntion("NotAFunction"), LuaException);
  state->DoString("function NotAFunction() calls[#calls + 1] = 'now' end", "redefine");
  m.CallMyFuntion("NotAFunction");  // the error was not cached
  auto joined = state->DoString("return table.concat(calls, ',')", "join").value();
  EXPECT_EQ(*joined[0].As<std::string>(), "early12,msg,now");
}

TEST_F(LuaManagerTest, DestroyedStateAnswersNothing) {
  LuaManager& m = Ready({{"lua2/game.txt", "return { v = 1 }"}});
  m.GetMainState()->DoString("hits = 0 function Ping() hits = hits + 1 end", "setup");
  // This first call puts Ping in the function cache, so the call after DestroyLuaState covers a
  // cached function as well.
  m.CallMyFuntion("Ping");
  auto game = m.Fetch("Game");
  m.DestroyLuaState();
  EXPECT_FALSE(m.CanLoad());
  EXPECT_EQ(m.GetMainState(), nullptr);
  capture.clear();
  EXPECT_FALSE(m.GetBytes("Game").has_value());
  EXPECT_TRUE(capture.contains("No lua in bundle: Game"));
  m.CallMyFuntion("Ping");
  m.LuaGC();
  // The table handle outlives its state. It turns invalid and reads as nil, and it can still be
  // disposed.
  EXPECT_FALSE(game.Valid());
  EXPECT_TRUE(game.Get("v").IsNil());
  game.Dispose();
  // Started again, the manager binds a fresh state.
  m.StartInit();
  EXPECT_TRUE(m.CanLoad());
  EXPECT_TRUE(m.GetMainState()->GetGlobal("hits").IsNil());
}

TEST_F(LuaManagerTest, ANewManagerDisposesTheStateOfTheLastOne) {
  LuaManager& first = Ready({{"lua2/game.txt", "return { v = 1 }"}});
  // This handle is kept across the change of managers. Once the second one exists it must be
  // invalid, and disposing it must still work.
  auto table = first.Fetch("Game");
  ASSERT_TRUE(table.Valid());
  LuaManager::ClearInstance();
  LuaManager& second = LuaManager::Instance();
  EXPECT_FALSE(table.Valid());
  EXPECT_FALSE(second.CanLoad());
  EXPECT_EQ(second.state(), LuaManager::State::Unknown);
  table.Dispose();
}

TEST_F(LuaManagerTest, StartInitDuringInitIsIgnored) {
  LuaManager::ClearInstance();
  LuaManager& m = LuaManager::Instance();
  int finished = 0;
  // The list is used while StartInit binds, so its one function calls StartInit from inside the
  // first call. Without the guard this would recurse without end.
  LuaManager::SetExportList([] {
    return std::vector<engine::lua::RegisterFunction>{[](engine::lua::ClassRegistry&) {
      LuaManager::Instance().StartInit();  // re-entered while binding
    }};
  });
  auto id = engine::Debug::AddHandler([&](const engine::LogEntry& e) {
    if (e.message == "Finish init LuaState") ++finished;
  });
  m.StartInit();
  // The handler holds a reference to the local counter, so it must be gone before the test
  // returns. The export list is static and would make later tests re-enter StartInit too.
  engine::Debug::RemoveHandler(id);
  LuaManager::SetExportList(nullptr);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(capture.count("Start init LuaState"), 1u);
}

}  // namespace
