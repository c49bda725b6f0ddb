#include "platform/lua/lua_client.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include "platform/core/main_thread.h"
#include "platform/lua/bind_lists.h"
#include "support/log_capture.h"

namespace {

using namespace engine::lua;

class LuaClientTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::MainThread::BindToCurrentThread(); }
  void TearDown() override {
    SetExportBindList(nullptr);
    LuaClient::DisposeMainState();
  }
};

TEST_F(LuaClientTest, InitBindsTheExportListAndReportsCompletion) {
  SetExportBindList([] {
    return std::vector<RegisterFunction>{
        [](ClassRegistry& r) { r.StaticClass("TorvikHot.DateTimeUtility"); },
        [](ClassRegistry& r) { r.StaticClass("TorvikHot.Derived").Base("TorvikHot.DateTimeUtility"); },
    };
  });
  LuaState& state = LuaClient::CreateMainState();
  EXPECT_EQ(state.name(), "main");
  LuaClient client;
  EXPECT_FALSE(client.inited());
  std::vector<float> progress;
  bool completed = false;
  testsupport::LogCapture capture;
  client.Init([&] { completed = client.inited(); }, [&](float p) { progress.push_back(p); });
  EXPECT_TRUE(completed);
  ASSERT_EQ(progress.size(), 3u);
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  EXPECT_TRUE(state.GetTable("TorvikHot.DateTimeUtility").Valid());
  EXPECT_TRUE(state.GetTable("TorvikHot.Derived").Valid());
  EXPECT_TRUE(capture.messages(engine::LogType::Error).empty());
  LuaClient::DisposeMainState();
  EXPECT_EQ(LuaClient::MainState(), nullptr);
  EXPECT_FALSE(client.inited());
}

TEST_F(LuaClientTest, AStackLeftUnbalancedByBindingIsReported) {
  SetExportBindList(
      [] { return std::vector<RegisterFunction>{[](ClassRegistry& r) { lua_pushnil(r.state()); }}; });
  LuaClient::CreateMainState();
  testsupport::LogCapture capture;
  LuaClient().Init({});
  EXPECT_TRUE(capture.contains("Lua stack height changed during initialisation"));
}

// A byte carrier replaces plain strings: the codec decides how bytes look to scripts.
class BoxedBytes : public ByteCodec {
 public:
  void Push(lua_State* L, const Bytes& bytes) const override {
    lua_createtable(L, 0, 1);
    lua_pushlstring(L, bytes.data.data(), bytes.data.size());
    lua_setfield(L, -2, "raw");
  }
  bool Read(lua_State* L, int index, Bytes& out) const override {
    if (!lua_istable(L, index)) return false;
    lua_getfield(L, index, "raw");
    bool ok = lua_type(L, -1) == LUA_TSTRING;
    if (ok) out.data.assign(lua_tostring(L, -1), lua_objlen(L, -1));
    lua_pop(L, 1);
    return ok;
  }
};

TEST_F(LuaClientTest, ByteCodecIsTheExtensionPointForByteStrings) {
  SetByteCodec(std::make_shared<BoxedBytes>());
  LuaState& state = LuaClient::CreateMainState();
  state.OpenLibraries();
  state.DoString("function wrap(b) return { raw = b.raw .. '\\0!' }, #b.raw end", "codec");
  auto r = state.GetFunction("wrap").Call({Bytes{std::string("x\0y", 3)}}).value();
  SetByteCodec(nullptr);
  ASSERT_TRUE(r[0].Is<Bytes>());
  EXPECT_EQ(r[0].As<Bytes>()->data, std::string("x\0y\0!", 5));
  EXPECT_EQ(*r[1].As<double>(), 3.0);
}

}  // namespace
