/*
 * Drives the network processor between a real local game server and a small Lua module that logs
 * what it receives. A send from the script opens the connection and is carried out off the main
 * thread; messages and connection states coming back wait in queues until a frame hands them to
 * the script. The tests therefore alternate between real waiting, for the peer and the threads,
 * and stepped frames, for delivery and time-outs. Thread counts taken beforehand show whether
 * destroying the host object ends the threads it started.
 */
#include "network/network_processor.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "boot/export_table.h"
#include "gameserver/game_server.h"
#include "platform/net/tcp_socket.h"
#include "platform/scene/game_object.h"
#include "support/frame_driver.h"
#include "support/full_listener.h"
#include "support/game_server_resolver.h"
#include "support/lua_fixture.h"
#include "support/thread_count.h"
#include "support/wait.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

using testsupport::ThreadCount;
using testsupport::WaitForThreadCount;

using testsupport::WaitFor;

// The network module as the game's scripts would write it: it logs what it is given, with the
// frame time, and sends through its host.
constexpr const char* kNetworkManager = R"(
Net = { received = {}, receivedAt = {}, states = {}, statesAt = {}, updates = 0 }
local M = {}
function M.Awake(self) Net.self = self end
function M.Update(self) Net.updates = Net.updates + 1 end
function M.OnDestroy(self) Net.destroyed = true end
function M.Receive(self, bytes)
  table.insert(Net.received, bytes)
  table.insert(Net.receivedAt, NetClock())
end
function M.OnConnStateChanged(self, state)
  table.insert(Net.states, state)
  table.insert(Net.statesAt, NetClock())
end
function NetSend(bytes) Net.self.behaviour:Send(bytes) end
function NetSendCarrier(bytes) Net.self.behaviour:Send(TorvikHot.StringBytes(bytes)) end
return M
)";

// Gives scripts the engine's frame time, so the times they log follow the stepped frames and not
// the wall clock.
void RegisterClock(engine::lua::ClassRegistry& r) {
  r.StaticClass("TestClock").Method("Now", [](engine::lua::CallContext& c) {
    return c.Push(engine::Time::time());
  });
}

class NetworkProcessorTest : public testsupport::LuaManagerFixture {
 protected:
  void SetUp() override {
    LuaManagerFixture::SetUp();
    // The game's export table, and a clock the script reads frame time from.
    LuaManager::SetExportList([] {
      std::vector<engine::lua::RegisterFunction> list = BindCustom::GetBindList();
      list.push_back(&RegisterClock);
      return list;
    });
    Ready({{"lua2/Network/NetworkManager.txt", kNetworkManager}});
    // The module calls NetClock but does not define it. Lua looks a global up when the call runs,
    // so defining it after loading is early enough, as long as no message or state has been
    // delivered.
    Run("function NetClock() return TestClock.Now() end");
    resolver->SetAddresses("v6.game.test", {"::1"});
    resolver->SetAddresses("127.0.0.1", {"127.0.0.1"});
  }
  void TearDown() override { frames.ResetWorld(); }

  bool StartServer(const char* host = "127.0.0.1", gameserver::Options options = {}) {
    options.host = host;
    options.lifetime = 60s;
    server = std::make_unique<gameserver::GameServer>(options);
    bool started = server->Start();
    // Counted after the start, so the server's own threads are included and a higher count later
    // means that a connection thread is still running.
    baseline = ThreadCount();
    return started;
  }
  // Needs a server made by StartServer, as the port is read from it.
  std::string Address(const char* host = "127.0.0.1") const {
    return std::string(host) + ":" + std::to_string(server->port());
  }
  NetworkProcessor* MakeProcessor() {
    go = engine::GameObject::Create("Network");
    auto* p = go->AddComponent<NetworkProcessor>();
    p->SetResolver(resolver);
    return p;
  }
  // A script error fails the test but does not stop it: the caller gets an empty list, so indexing
  // the result relies on the script having succeeded.
  std::vector<engine::lua::LuaValue> Run(const std::string& code) {
    auto r = LuaManager::Instance().GetMainState()->DoString(code, "test");
    EXPECT_TRUE(r.has_value()) << code;
    return r.value_or(std::vector<engine::lua::LuaValue>{});
  }
  // The argument is a Lua expression pasted into the code, so a single number has to be wrapped as
  // a table, as in "{Net.updates}".
  std::vector<double> Numbers(const std::string& list) {
    std::vector<double> out;
    for (const auto& v : Run("return unpack(" + list + ")")) out.push_back(*v.As<double>());
    return out;
  }
  std::vector<std::string> Received() {
    std::vector<std::string> out;
    for (const auto& v : Run("return unpack(Net.received)")) out.push_back(*v.As<std::string>());
    return out;
  }
  std::vector<double> States() { return Numbers("Net.states"); }
  // Steps frames (with a short real pause for the peer) until the script has seen `count` states.
  bool StepUntilStates(std::size_t count, double dt = 1.0 / 60, int maxFrames = 600) {
    return testsupport::StepUntil(frames, [&] { return States().size() >= count; },
                                  {.dt = dt, .maxFrames = maxFrames, .patience = 1ms});
  }

  testsupport::FrameDriver frames;
  std::shared_ptr<testsupport::ScriptedResolver> resolver = std::make_shared<testsupport::ScriptedResolver>();
  std::unique_ptr<gameserver::GameServer> server;
  engine::GameObject* go = nullptr;
  std::size_t baseline = 0;
};

// The length is given because the text starts with a zero byte and would otherwise end there. The
// script's "\0a\0\0b\255" is the same six bytes.
const std::string kZeros("\0a\0\0b\xff", 6);

TEST_F(NetworkProcessorTest, ConnectsAtTheFirstSendAndCarriesBytesBothWays) {
  for (const char* host : {"127.0.0.1", "::1"}) {
    SCOPED_TRACE(host);
    if (!StartServer(host)) continue;  // no loopback of this family here
    NetworkProcessor* p = MakeProcessor();
    bool v6 = std::string(host) == "::1";
    std::string address = v6 ? "v6.game.test:" + std::to_string(server->port()) : Address(host);
    p->SetServerURL(v6 ? "" : address, v6 ? address : "", v6);
    frames.Step(3);
    EXPECT_FALSE(p->HasConnection());                             // the address alone connects nothing
    // The second host expects 3 again, so a new processor must begin with a new Net table.
    EXPECT_EQ(Numbers("{Net.updates}"), std::vector<double>{3});  // the host's own steps go on

    // No frame is stepped between this call and the server's receipt of both messages, so
    // connecting and sending do not depend on the frame loop.
    Run(R"(NetSend("\0a\0\0b\255") NetSendCarrier("second"))");
    EXPECT_TRUE(p->HasConnection());
    auto sent = server->WaitForMessages(2, 5s);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(std::string(sent[0].begin(), sent[0].end()), kZeros);
    EXPECT_EQ(std::string(sent[1].begin(), sent[1].end()), "second");

    // Three frames arrive together; the script gets one per frame, in order.
    server->SendFrame(Bytes(kZeros.begin(), kZeros.end()), false);
    server->SendFrame(Bytes{'z', 'i', 'p', 0}, true);
    server->SendFrame(Bytes{'3'}, false);
    ASSERT_TRUE(WaitFor([&] { return p->PendingReceives() == 3; }));
    for (std::size_t n = 1; n <= 3; ++n) {
      frames.Step();
      EXPECT_EQ(Received().size(), n);
    }
    EXPECT_EQ(Received(), (std::vector<std::string>{kZeros, std::string("zip\0", 4), "3"}));

    ASSERT_TRUE(StepUntilStates(2));
    EXPECT_EQ(States(), (std::vector<double>{1, 2}));
    auto at = Numbers("Net.statesAt");
    // States are handed over at least STATE_INTERVAL apart in frame time, even when both are
    // already waiting; 1e-9 allows for rounding.
    EXPECT_GE(at[1] - at[0], NetworkProcessor::STATE_INTERVAL - 1e-9);
    engine::Object::Destroy(go);
    frames.Step();
    EXPECT_TRUE(*Run("return Net.destroyed")[0].As<bool>());
    EXPECT_TRUE(server->WaitForClientsGone(5s));
    EXPECT_TRUE(WaitForThreadCount(baseline)) << ThreadCount() << " threads, " << baseline << " before";
    server.reset();
  }
}

using testsupport::FullListener;

TEST_F(NetworkProcessorTest, ConnectingLongerThanTheTimeOutReportsFailOnlyAndKeepsTheQueue) {
  // This peer leaves the connect call hanging, so the attempt can end only by the processor's own
  // time-out.
  FullListener full;
  std::size_t before = ThreadCount();
  NetworkProcessor* p = MakeProcessor();
  p->SetServerURL("127.0.0.1:" + std::to_string(full.port), "", false);
  Run("NetSend('waiting')");
  ASSERT_TRUE(WaitFor([&] { return p->PendingStates() == 1; }));  // connecting
  ASSERT_TRUE(full.WaitForNewHandshake());                        // and inside its connect call
  // HasConnection is true while still connecting. The time-out counts frame time: the attempt is
  // alive after 44.5 s and gone after 45.5 s, without waiting that long for real. The further 2 s
  // let the failure state through the spacing between states.
  frames.StepSeconds(44.5, 0.5);
  EXPECT_TRUE(p->HasConnection());
  EXPECT_EQ(States(), std::vector<double>{1});
  frames.StepSeconds(1, 0.5);
  EXPECT_FALSE(p->HasConnection());
  frames.StepSeconds(2, 0.5);
  EXPECT_EQ(States(), (std::vector<double>{1, 3}));  // no 0 for the dropped attempt
  EXPECT_EQ(p->PendingSends(), 1u);
  engine::Object::Destroy(go);
  frames.Step();
  EXPECT_TRUE(WaitForThreadCount(before)) << ThreadCount() << " threads, " << before << " before";
}

TEST_F(NetworkProcessorTest, ReConnectAndSendAfterAFailureStartNewConnections) {
  ASSERT_TRUE(StartServer());
  NetworkProcessor* p = MakeProcessor();
  p->SetServerURL(Address(), "", false);
  Run("NetSend('one')");
  ASSERT_EQ(server->WaitForMessages(1, 5s).size(), 1u);
  ASSERT_TRUE(StepUntilStates(2));

  p->ReConnect();
  EXPECT_EQ(server->WaitForClients(2, 5s), 2u);
  ASSERT_TRUE(StepUntilStates(4));
  Run("NetSend('two')");
  ASSERT_EQ(server->WaitForMessages(2, 5s).size(), 2u);
  EXPECT_EQ(States(), (std::vector<double>{1, 2, 1, 2}));  // nothing for the old connection

  server->CloseClients();
  ASSERT_TRUE(StepUntilStates(5));
  EXPECT_EQ(States().back(), 3.0);
  EXPECT_FALSE(p->HasConnection());
  Run("NetSend('three')");  // a send after the failure connects again by itself
  auto sent = server->WaitForMessages(3, 5s);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(std::string(sent[2].begin(), sent[2].end()), "three");
  ASSERT_TRUE(StepUntilStates(7));
  // Half a second more gives a surplus state, such as one for an old connection, time to show up
  // before the full list is compared.
  frames.StepSeconds(0.5);
  EXPECT_EQ(States(), (std::vector<double>{1, 2, 1, 2, 3, 1, 2}));
}

TEST_F(NetworkProcessorTest, ClearEmptiesTheQueuesButKeepsReportedStates) {
  NetworkProcessor* p = MakeProcessor();
  p->SetServerURL("", "", false);
  Run("NetSend('queued')");
  frames.Step(10);
  EXPECT_FALSE(p->HasConnection());  // no usable address: sends only queue
  EXPECT_EQ(p->PendingSends(), 1u);
  EXPECT_TRUE(States().empty());

  ASSERT_TRUE(StartServer());
  p->SetServerURL(Address(), "", false);
  // Setting an address also empties the send queue, so 'queued' is dropped and the server's first
  // message is 'a'.
  EXPECT_EQ(p->PendingSends(), 0u);
  Run("NetSend('a')");
  ASSERT_EQ(server->WaitForMessages(1, 5s).size(), 1u);
  server->SendFrame(Bytes{'r'}, false);
  // No frame has run since the send, so the message and both states are still queued. Clear then
  // drops the message and the connection but leaves the states, which the second of frames below
  // delivers.
  ASSERT_TRUE(WaitFor([&] { return p->PendingReceives() == 1 && p->PendingStates() == 2; }));
  p->Clear();
  EXPECT_FALSE(p->HasConnection());
  EXPECT_EQ(p->PendingReceives(), 0u);
  EXPECT_TRUE(server->WaitForClientsGone(5s));
  frames.StepSeconds(1);
  EXPECT_EQ(States(), (std::vector<double>{1, 2}));  // delivered after the Clear, and no 0
  EXPECT_TRUE(Received().empty());
}

TEST_F(NetworkProcessorTest, ReceivedMessagesWaitWhileTheAddressTestRuns) {
  ASSERT_TRUE(StartServer());
  resolver->SetAddresses("v6.game.test", {"::1"});
  NetworkProcessor* p = MakeProcessor();
  // With both addresses given, the processor tests them before it connects. Settle lets the
  // lookups finish, and the next frame takes the result and connects.
  p->SetServerURL(Address(), "v6.game.test:" + std::to_string(server->port()), false);
  Run("NetSend('hello')");
  resolver->Settle();
  frames.Step();  // the test ends and connects to the preferred IPv4 address
  ASSERT_EQ(server->WaitForMessages(1, 5s).size(), 1u);
  server->SendFrame(Bytes{'1'}, false);
  server->SendFrame(Bytes{'2'}, false);
  ASSERT_TRUE(WaitFor([&] { return p->PendingReceives() == 2; }));

  // Both messages are still queued here. ReConnect keeps them but starts the address test again,
  // so delivery resumes one frame after the test has ended, with one message per frame.
  p->ReConnect();
  resolver->Settle();
  frames.Step();
  EXPECT_TRUE(Received().empty());  // the frame of the address test delivers nothing
  frames.Step();
  EXPECT_EQ(Received(), std::vector<std::string>{"1"});
  EXPECT_EQ(server->WaitForClients(2, 5s), 2u);
}

}  // namespace
