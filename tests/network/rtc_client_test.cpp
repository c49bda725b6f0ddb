/*
 * Drives RealTimeClient against loopback servers and scripted resolvers, and checks the states it
 * reports, the bodies it delivers and the threads it leaves behind. A Recorder subscribes to the
 * client's events before Connect and turns callbacks from other threads into lists that a test can
 * wait on. The parameterized fixture starts a server, connects one client at a time and counts the
 * connections the server should have accepted; the later cases build their own client for lookups,
 * pending connects and blocked writes. Expected state lists hold the enum values as ints: 0
 * disconnected, 1 connecting, 2 connected, 3 connectFail.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <thread>

#include "core/logger.h"
#include "gameserver/frame_codec.h"
#include "gameserver/game_server.h"
#include "network/real_time_client.h"
#include "network/rtc_utility.h"
#include "support/full_listener.h"
#include "support/game_server_resolver.h"
#include "support/log_capture.h"
#include "support/tcp_table.h"
#include "support/thread_count.h"
#include "support/wait.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

using testsupport::ThreadCount;
using testsupport::WaitFor;
using testsupport::WaitForThreadCount;

// Records what a client reports, from whichever thread reports it.
class Recorder {
 public:
  // Both handlers capture this, so a Recorder has to stay at the address where it was constructed.
  // Build it before calling Connect, or the first states are missed.
  explicit Recorder(RealTimeClient& client) {
    client.ConnectionStateChangedEvent().Add([this, &client](RealTimeClient* sender, ConnectState s) {
      EXPECT_EQ(sender, &client);
      std::lock_guard<std::mutex> lock(mutex_);
      states_.push_back(static_cast<int>(s));
      changed_.notify_all();
    });
    client.DataReceivedEvent().Add([this, &client](const std::shared_ptr<RTCMessage>& m) {
      std::lock_guard<std::mutex> lock(mutex_);
      messages_.push_back(m->Content());
      // Read inside the callback, so entry i is the buffer length at the moment message i was
      // delivered, not a later one.
      bufferLengths_.push_back(client.ReceiveBufferLength());
      changed_.notify_all();
    });
  }
  // Searches the whole history, not just the latest state: a state that has already passed still
  // counts, and one seen on an earlier connection satisfies the wait at once.
  bool WaitForState(ConnectState s, std::chrono::milliseconds timeout = 5s) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
      return std::find(states_.begin(), states_.end(), static_cast<int>(s)) != states_.end();
    });
  }
  // On a timeout this returns whatever has arrived, so callers must check the size before
  // indexing. With n = 0 it returns at once with the messages so far.
  std::vector<Bytes> WaitForMessages(std::size_t n, std::chrono::milliseconds timeout = 5s) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return messages_.size() >= n; });
    return messages_;
  }
  std::vector<int> states() {
    std::lock_guard<std::mutex> lock(mutex_);
    return states_;
  }
  std::vector<std::size_t> bufferLengths() {
    std::lock_guard<std::mutex> lock(mutex_);
    return bufferLengths_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<int> states_;
  std::vector<Bytes> messages_;
  std::vector<std::size_t> bufferLengths_;
};

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A frame with any flag byte around a body scrambled the server's way.
Bytes FrameWithFlag(Bytes body, std::uint8_t flag) {
  RTCUtility::Scramble(body.data(), body.size());
  // The length counts the flag byte but not its own four bytes: a 6-byte body gives 0, 0, 0, 7,
  // then the flag, then the body.
  Bytes frame = RTCUtility::ConvertIntToBytes(static_cast<std::int32_t>(body.size() + 1));
  frame.push_back(flag);
  frame.insert(frame.end(), body.begin(), body.end());
  return frame;
}

// Runs each case against a loopback server on 127.0.0.1 and on [::1]. IPv6 servers are reached
// by host name (the address text cannot carry an IPv6 literal), answered by a scripted resolver.
class RtcClientTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { Logger::SetDebug(true); }
  void TearDown() override { Logger::SetDebug(false); }

  // Overwrites the host and lifetime in the caller's options and passes the rest through. Returns
  // false when the server cannot start on this address, which the macro below turns into a skip.
  bool StartServer(gameserver::Options options = {}) {
    options.host = GetParam();
    options.lifetime = 60s;
    server = std::make_unique<gameserver::GameServer>(options);
    bool started = server->Start();
    baselineThreads = ThreadCount();  // the server's accept and watchdog threads included
    return started;
  }
  // Valid only after StartServer, since the port comes from the running server.
  std::string Address() const {
    bool v6 = std::string(GetParam()) == "::1";
    return (v6 ? std::string("v6.game.test") : std::string("127.0.0.1")) + ":" +
           std::to_string(server->port());
  }
  std::unique_ptr<RealTimeClient> MakeClient() {
    resolver->SetAddresses("v6.game.test", {"::1"});
    bool v6 = std::string(GetParam()) == "::1";
    return std::make_unique<RealTimeClient>(Address(), v6 ? resolver : nullptr);
  }

// GTEST_SKIP returns from the enclosing function, so this has to be a macro expanded in the test
// body itself. The closing static_assert takes up the semicolon written after the call.
#define START_SERVER_OR_SKIP(...)                                                 \
  if (!StartServer(__VA_ARGS__)) GTEST_SKIP() << "no loopback on " << GetParam(); \
  static_assert(true)

  // The client may see its connect complete before the server has accepted it.
  bool ServerHasClient() {
    // The count is cumulative over the test: each call expects one more client than the last, so a
    // second connection waits for a total of 2. Call it once for each connection made.
    ++accepted;
    return server->WaitForClients(accepted, 5s) >= accepted;
  }

  // A client with its recorder, once both ends see the connection.
  struct Connection {
    std::unique_ptr<RealTimeClient> client;
    Recorder rec;
  };
  // Makes `connection` (in place of any before it) and connects it; `configure` runs before the
  // connect.
  ::testing::AssertionResult Connect(const std::function<void(RealTimeClient&)>& configure = {}) {
    // The old client is destroyed before the new one is made, so a test that connects in a loop
    // has one client alive at a time.
    connection.reset();
    auto client = MakeClient();
    if (configure) configure(*client);
    // Bound before the pointer is moved from; the client object itself does not move, so the
    // reference stays good for the Recorder.
    RealTimeClient& made = *client;
    // The braces construct the Recorder in place. It holds a mutex and cannot be moved, and its
    // handlers already point at this address.
    connection.reset(new Connection{std::move(client), Recorder(made)});
    connection->client->Connect();
    // ASSERT macros need a void function, so failures travel back as an AssertionResult and the
    // tests wrap the call in ASSERT_TRUE.
    if (!connection->rec.WaitForState(ConnectState::connected))
      return ::testing::AssertionFailure() << "no connection to " << Address();
    if (!ServerHasClient()) return ::testing::AssertionFailure() << "the server saw no client";
    return ::testing::AssertionSuccess();
  }

  // Members are destroyed in reverse order, so the log capture and the resolver outlast the server
  // and the connection that use them.
  testsupport::LogCapture log;
  std::shared_ptr<testsupport::ScriptedResolver> resolver = std::make_shared<testsupport::ScriptedResolver>();
  std::unique_ptr<gameserver::GameServer> server;
  std::size_t accepted = 0;
  std::size_t baselineThreads = 0;
  std::unique_ptr<Connection> connection;  // goes first, before the server
};

TEST_P(RtcClientTest, ConnectsSendsFramesAndDeliversPlainAndGzipBodies) {
  START_SERVER_OR_SKIP();
  ASSERT_TRUE(Connect());
  auto& [client, rec] = *connection;
  EXPECT_EQ(rec.states(), (std::vector<int>{1, 2}));

  client->SendRTCMessage(std::make_shared<RTCMessage>(Text("hello")));
  client->SendRTCMessage(std::make_shared<RTCMessage>(Bytes{}));
  client->SendRTCMessage(nullptr);
  // Three sends but two messages: an empty body still travels as a frame and arrives empty, while
  // null adds nothing.
  auto received = server->WaitForMessages(2, 5s);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], Text("hello"));
  EXPECT_TRUE(received[1].empty());

  // The zero bytes would cut the body short if any step treated it as a C string.
  Bytes body{0, 1, 2, 0xFF, 0, 'z'};
  server->SendFrame(body, false);
  server->SendFrame(body, true);
  server->SendRaw(FrameWithFlag(body, 7));  // any flag but 1 is plain
  server->SendRaw({0, 0, 0, 1, 0});         // flag only: dropped
  server->SendFrame({}, true);              // inflates to nothing: an empty message
  auto messages = rec.WaitForMessages(4);
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0], body);
  EXPECT_EQ(messages[1], body);
  EXPECT_EQ(messages[2], body);
  EXPECT_TRUE(messages[3].empty());

  client->Disconnect();
  // Checked without waiting: Disconnect has reported its state by the time it returns.
  EXPECT_EQ(rec.states(), (std::vector<int>{1, 2, 0}));
  EXPECT_TRUE(server->WaitForClientsGone(5s));
  // This binding names connection->client, so the client itself is destroyed here and its threads
  // must be gone before the count can fall back to the baseline.
  client.reset();
  EXPECT_TRUE(WaitForThreadCount(baselineThreads))
      << ThreadCount() << " threads, " << baselineThreads << " before";
}

TEST_P(RtcClientTest, ReceiveBufferGrowsInStepsAndFallsBackAfterLargeFrames) {
  START_SERVER_OR_SKIP();
  ASSERT_TRUE(Connect());
  auto& [client, rec] = *connection;
  EXPECT_EQ(client->ReceiveBufferLength(), 16384u);
  // Frame lengths count the flag byte.
  server->SendFrame(Bytes(20000 - 1, 'a'), false);
  server->SendFrame(Bytes(10, 'b'), false);
  server->SendFrame(Bytes(70000 - 1, 'c'), false);
  server->SendFrame(Bytes(10, 'd'), false);
  auto messages = rec.WaitForMessages(4);
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[2], Bytes(69999, 'c'));
  // The buffer grows to the next multiple of 16384: 20000 needs 2 x 16384 = 32768, and 70000 needs
  // 5 x 16384 = 81920. The small frame after the first leaves 32768 in place, while the one after
  // the second brings the buffer back to 16384.
  EXPECT_EQ(rec.bufferLengths(), (std::vector<std::size_t>{32768, 32768, 81920, 16384}));
}

TEST_P(RtcClientTest, PeerCloseReportsFailAndEndsTheReceiveThread) {
  START_SERVER_OR_SKIP();
  ASSERT_TRUE(Connect());
  auto& [client, rec] = *connection;
  server->CloseClients();
  ASSERT_TRUE(rec.WaitForState(ConnectState::connectFail));
  EXPECT_EQ(rec.states(), (std::vector<int>{1, 2, 3}));
  // Connecting again reuses the address found before and opens a fresh stream.
  client->Connect();
  // Waits on the number of states, because WaitForState(connected) would be satisfied at once by
  // the first connection.
  WaitFor([&] { return rec.states().size() >= 5; });
  EXPECT_EQ(rec.states(), (std::vector<int>{1, 2, 3, 1, 2}));
  ASSERT_TRUE(ServerHasClient());
  server->SendFrame(Text("again"), false);
  EXPECT_EQ(rec.WaitForMessages(1).size(), 1u);
  client->Disconnect();
  EXPECT_EQ(rec.states(), (std::vector<int>{1, 2, 3, 1, 2, 0}));
}

TEST_P(RtcClientTest, BadGzipBodyReportsUnknownAndTheStreamGoesOn) {
  START_SERVER_OR_SKIP();
  ASSERT_TRUE(Connect());
  auto& [client, rec] = *connection;
  // The length 9 is the flag plus eight body bytes. They are not scrambled, but no one-byte key
  // could make them gzip: 'n' and 'o' differ in a single bit, the two gzip magic bytes 0x1F and
  // 0x8B in more.
  server->SendRaw({0, 0, 0, 9, 1, 'n', 'o', 't', 'g', 'z', 'i', 'p', '!'});
  ASSERT_TRUE(rec.WaitForState(ConnectState::connectUnknown));
  // The length prefix had already marked where the bad body ends, so the next frame is still read
  // from its first byte.
  server->SendFrame(Text("after"), false);
  auto messages = rec.WaitForMessages(1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], Text("after"));
}

TEST_P(RtcClientTest, UntrustedLengthsEndTheConnectionBeforeAllocating) {
  START_SERVER_OR_SKIP();
  // One above the limit, the largest int, a negative length and zero, which has no room even for
  // the flag.
  const std::int32_t lengths[] = {RealTimeClient::MAX_FRAME_SIZE + 1, INT32_MAX, -5, 0};
  for (std::int32_t length : lengths) {
    // Without this, the refusal logged for an earlier length would satisfy the check for the
    // current one.
    log.clear();
    ASSERT_TRUE(Connect());
    auto& [client, rec] = *connection;
    // Only the four length bytes are sent. A client that waited for the body before judging the
    // length would sit here until the wait below timed out.
    server->SendRaw(RTCUtility::ConvertIntToBytes(length));
    ASSERT_TRUE(rec.WaitForState(ConnectState::connectFail)) << length;
    EXPECT_TRUE(rec.WaitForMessages(0).empty());
    // The buffer still has its starting size, so the length was turned down before any growth.
    EXPECT_EQ(client->ReceiveBufferLength(), 16384u) << length;
    if (length != 0) {
      EXPECT_TRUE(log.contains("refused frame length")) << length;
    }
    client->Disconnect();
  }
}

TEST_P(RtcClientTest, InflatedBodyAboveTheLimitEndsTheConnection) {
  START_SERVER_OR_SKIP();
  ASSERT_TRUE(Connect());
  auto& [client, rec] = *connection;
  // A run of zeros compresses to a small fraction of its size, so the frame length passes and only
  // the inflated size, one byte over, breaks the limit.
  server->SendFrame(Bytes(RealTimeClient::MAX_FRAME_SIZE + 1, 0), true);
  ASSERT_TRUE(rec.WaitForState(ConnectState::connectFail, 30s));
  EXPECT_TRUE(rec.WaitForMessages(0).empty());
  EXPECT_TRUE(log.contains("above the frame limit"));
}

TEST_P(RtcClientTest, SendTimeOutAgainstAServerThatNeverReads) {
  gameserver::Options options;
  options.stall = true;
  options.receiveBufferSize = 4096;
  START_SERVER_OR_SKIP(options);
  // The real 15 s would only slow the test down.
  ASSERT_TRUE(Connect([](RealTimeClient& c) { c.SetSendTimeoutForNewSockets(200); }));
  auto& [client, rec] = *connection;
  auto big = std::make_shared<RTCMessage>(Bytes(1 << 20, 'x'));
  // Each message is 1 MiB, so the buffers fill after a few sends and a later one blocks until its
  // timeout. The bound of 64 keeps the loop finite should the state never change.
  for (int i = 0; i < 64 && client->State() == ConnectState::connected; ++i) client->SendRTCMessage(big);
  // Read straight after the loop: the failing send has already changed the state when it returns.
  EXPECT_EQ(client->State(), ConnectState::connectFail);
  EXPECT_EQ(rec.states(), (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(log.messages(engine::LogType::Exception).empty());
  client->SendRTCMessage(big);  // no longer connected: dropped without blocking
  client->Disconnect();
}

TEST_P(RtcClientTest, MessagesBeforeConnectingAreDroppedAndRefusedConnectReportsDisconnected) {
  START_SERVER_OR_SKIP();
  // Built without the fixture's Connect, because the test needs to look at the client before it
  // has connected.
  auto client = MakeClient();
  Recorder rec(*client);
  client->SendRTCMessage(std::make_shared<RTCMessage>(Text("early")));
  client->Disconnect();  // never connected: nothing to report
  EXPECT_TRUE(rec.states().empty());
  std::string address = Address();
  server->Stop();  // the port now refuses
  client->Connect();
  ASSERT_TRUE(rec.WaitForState(ConnectState::disconnected));
  // A refused connect ends in disconnected (0); connectFail (3) is what the tests above see when
  // an established connection breaks.
  EXPECT_EQ(rec.states(), (std::vector<int>{1, 0}));
}

INSTANTIATE_TEST_SUITE_P(Loopback, RtcClientTest, ::testing::Values("127.0.0.1", "::1"),
                         [](const auto& info) { return std::string(info.param) == "::1" ? "IPv6" : "IPv4"; });

TEST(RtcClientLookup, FailedLookupIsLoggedAndLeavesTheClientDisconnected) {
  Logger::SetDebug(true);
  testsupport::LogCapture log;
  auto resolver = std::make_shared<testsupport::ScriptedResolver>();
  resolver->SetFailure("gone.test", "no such host");
  resolver->SetAddresses("empty.test", {});
  // Two ways to get no address: the lookup fails, or it succeeds with an empty list.
  for (const char* host : {"gone.test:9000", "empty.test:9000"}) {
    RealTimeClient client(host, resolver);
    Recorder rec(client);
    client.Connect();
    resolver->Settle();
    // Connecting is not reported until an address is known, so a failed lookup leaves no state at
    // all.
    EXPECT_TRUE(rec.states().empty()) << host;
    EXPECT_EQ(client.State(), ConnectState::disconnected);
  }
  EXPECT_EQ(log.messages(engine::LogType::Exception).size(), 2u);
  Logger::SetDebug(false);
}

TEST(RtcClientLookup, DisconnectAbandonsAPendingLookup) {
  auto resolver = std::make_shared<testsupport::ScriptedResolver>();
  resolver->SetAddresses("slow.test", {"127.0.0.1"});
  resolver->Hold("slow.test");
  RealTimeClient client("slow.test:9", resolver);
  Recorder rec(client);
  client.Connect();
  client.Connect();  // still looking up: nothing more
  client.Disconnect();
  // The answer comes only after Disconnect; the client must ignore it and neither connect nor
  // report.
  resolver->ReleaseHeld();
  EXPECT_TRUE(rec.states().empty());
  EXPECT_EQ(resolver->asked().size(), 1u);
}

TEST(RtcClientLookup, SystemResolverFindsLocalhost) {
  gameserver::GameServer server;
  ASSERT_TRUE(server.Start());
  RealTimeClient client("localhost:" + std::to_string(server.port()));
  Recorder rec(client);
  client.Connect();
  // localhost may list ::1 first, where nothing listens: connected or refused, but an answer.
  WaitFor([&] { return rec.states().size() >= 2; });
  // The first state is connecting and the second is the outcome, whichever way the attempt went.
  ASSERT_GE(rec.states().size(), 2u);
  EXPECT_EQ(rec.states()[0], 1);
}

}  // namespace

namespace {

using testsupport::FullListener;

TEST(RtcClientConnecting, DisconnectWhileConnectingEndsTheAttemptAndItsThread) {
  FullListener full;
  // Counted once the listener is up, and compared after the block below has destroyed the client,
  // so a surplus can only come from the client.
  std::size_t before = ThreadCount();
  {
    RealTimeClient client("127.0.0.1:" + std::to_string(full.port));
    Recorder rec(client);
    client.Connect();
    ASSERT_TRUE(full.WaitForNewHandshake());  // inside its connect call, which gets no answer
    ASSERT_EQ(client.State(), ConnectState::connecting);
    client.SendRTCMessage(std::make_shared<RTCMessage>(Text("dropped")));
    client.Connect();  // already connecting: nothing
    client.Disconnect();
    EXPECT_EQ(rec.states(), (std::vector<int>{1, 0}));
  }
  EXPECT_TRUE(WaitForThreadCount(before)) << ThreadCount() << " threads, " << before << " before";
}

}  // namespace

namespace {

TEST(RtcClientSending, DisconnectDuringABlockedWriteReportsNothingMore) {
  gameserver::Options options;
  options.stall = true;
  options.receiveBufferSize = 4096;
  gameserver::GameServer server(options);
  ASSERT_TRUE(server.Start());
  RealTimeClient client("127.0.0.1:" + std::to_string(server.port()));
  Recorder rec(client);
  client.Connect();
  ASSERT_TRUE(rec.WaitForState(ConnectState::connected));
  // The client's send buffer and the peer's receive buffer hold a few KiB; with a peer that never
  // reads, a write of many MiB can only end when the client disconnects.
  constexpr std::size_t kSize = 8 << 20;
  static_assert(kSize > 100 * (RealTimeClient::SendBufferSize + 4096));
  // Atomic because the sender thread writes it while this thread reads it.
  std::atomic<bool> returned{false};
  std::thread sender([&] {
    client.SendRTCMessage(std::make_shared<RTCMessage>(Bytes(kSize, 'x')));
    returned = true;
  });
  // The write has begun once its bytes wait, unacknowledged, in the client's send queue.
  ASSERT_TRUE(WaitFor([&] {
    for (const auto& e : testsupport::TcpSockets())
      if (e.remotePort == server.port() && e.Is(testsupport::TcpState::established) && e.sendQueue > 0)
        return true;
    return false;
  })) << "the write never began";
  ASSERT_FALSE(returned) << "a write larger than both buffers returned from a peer that never reads";
  client.Disconnect();
  // Returns only if Disconnect has ended the blocked write; otherwise the test would hang here.
  sender.join();
  // The interrupted write must not add a connectFail (3) after the 0.
  EXPECT_EQ(rec.states(), (std::vector<int>{1, 2, 0}));
}

}  // namespace
