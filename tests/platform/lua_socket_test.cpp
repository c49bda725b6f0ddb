// The scripts' "socket" module: preloaded from the binary, it talks TCP to a loopback peer, and
// requiring it loads no library from disk.
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <string>

#include "platform/core/main_thread.h"
#include "platform/lua/lua_state.h"
#include "platform/net/tcp_socket.h"

namespace {

using engine::lua::LuaValue;

class LuaSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThread::BindToCurrentThread();
    state.OpenLibraries();
  }
  engine::lua::LuaState state;
};

// The shared objects mapped into this process.
std::string MappedFiles() {
  std::ifstream maps("/proc/self/maps");
  return std::string(std::istreambuf_iterator<char>(maps), {});
}

TEST_F(LuaSocketTest, RequireSocketConnectsToALoopbackServerOverTcp) {
  auto listener = engine::TcpSocket::Create(engine::AddressFamily::InterNetwork);
  listener->Bind({engine::IPAddress::Loopback(), 0});
  listener->Listen(1);
  // The peer answers one line in upper case, then closes.
  auto peer = std::async(std::launch::async, [&] {
    auto connection = listener->Accept();
    if (!connection) return std::string();
    std::string line;
    std::uint8_t byte = 0;
    while (line.size() < 64 && connection->Receive(&byte, 1) == 1 && byte != '\n')
      line += static_cast<char>(byte);
    std::string answer = "HELLO " + line + "\n";
    connection->SendAll(reinterpret_cast<const std::uint8_t*>(answer.data()), answer.size());
    connection->Close();
    return line;
  });
  const std::string port = std::to_string(listener->LocalPort());
  auto r = state.DoString(
      "local socket = require 'socket'\n"
      "local client = assert(socket.connect('127.0.0.1', " +
          port +
          "))\n"
          "client:settimeout(10)\n"
          "assert(client:send('from script\\n'))\n"
          "local line, err = client:receive('*l')\n"
          "client:close()\n"
          "return line, err, type(socket.gettime()), package.loaded['socket.core'] ~= nil",
      "socket_test");
  ASSERT_EQ(peer.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(peer.get(), "from script");
  ASSERT_TRUE(r.has_value());
  ASSERT_EQ(r->size(), 4u);
  EXPECT_EQ((*r)[0], LuaValue(std::string("HELLO from script")));
  EXPECT_EQ((*r)[2], LuaValue(std::string("number")));
  EXPECT_EQ((*r)[3], LuaValue(true));

  // Linked in, not loaded: no LuaSocket object and no second Lua runtime in the process.
  const std::string maps = MappedFiles();
  EXPECT_EQ(maps.find("socket.so"), std::string::npos);
  EXPECT_EQ(maps.find("liblua5."), std::string::npos);
  EXPECT_NE(maps.find("libluajit-5.1"), std::string::npos);
}

TEST_F(LuaSocketTest, OtherCModulesStayUnreachable) {
  auto r = state.DoString(
      "local ok = pcall(require, 'mime.core')\n"
      "return ok, package.loadlib == nil, package.cpath",
      "socket_test");
  ASSERT_TRUE(r.has_value());
  ASSERT_EQ(r->size(), 3u);
  EXPECT_EQ((*r)[0], LuaValue(false));
  EXPECT_EQ((*r)[1], LuaValue(true));
  EXPECT_EQ((*r)[2], LuaValue(std::string("")));
}

}  // namespace
