/*
 * Exercises TCP sockets and name lookup against the real network stack on loopback. The
 * parameterised tests run once for IPv4 and once for IPv6 on a connected pair made before each
 * test, and are skipped where the family is not available. The other tests cover connects that
 * fail or hang and lookups answered at once, on a worker or not at all. Blocking calls run on
 * async threads, so the test thread can close the socket under them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/net/name_lookup.h"
#include "platform/net/tcp_socket.h"
#include "support/full_listener.h"

namespace {

using namespace std::chrono_literals;

// The listener is kept next to the two connected ends so that a test can also block in Accept on
// it.
struct Pair {
  std::shared_ptr<engine::TcpSocket> listener, client, server;
};

// A connected pair on loopback; empty when the family has no loopback here.
Pair ConnectedPair(const engine::IPAddress& loopback) {
  Pair p;
  try {
    // Just the listener's set-up is in the try block: an error here means the family cannot be
    // used and gives an empty pair, while later trouble counts as a test failure. Port 0 lets the
    // system pick a free port.
    p.listener = engine::TcpSocket::Create(loopback.family());
    p.listener->Bind({loopback, 0});
    p.listener->Listen(4);
  } catch (const engine::SocketError&) {
    return {};
  }
  p.client = engine::TcpSocket::Create(loopback.family());
  std::string error;
  // Connecting before accepting works on one thread because the kernel completes the handshake for
  // a connection waiting in the listen queue.
  EXPECT_TRUE(p.client->Connect({loopback, p.listener->LocalPort()}, &error)) << error;
  p.server = p.listener->Accept();
  return p;
}

class NetSocketTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    pair = ConnectedPair(*engine::IPAddress::Parse(GetParam()));
    // A skip in SetUp also keeps the test body from running, so the bodies can use the pair
    // without checking it.
    if (!pair.server) GTEST_SKIP() << "no loopback on " << GetParam();
  }
  Pair pair;
};

TEST_P(NetSocketTest, OptionsAndStreamRoundTrip) {
  auto& c = *pair.client;
  EXPECT_TRUE(c.SetNoDelay(true));
  EXPECT_TRUE(c.NoDelay());
  EXPECT_TRUE(c.SetSendBufferSize(4096));
  EXPECT_GE(c.SendBufferSize(), 4096);  // the kernel doubles the value it keeps
  EXPECT_TRUE(c.SetSendTimeout(15000));
  EXPECT_EQ(c.SendTimeout(), 15000);
  EXPECT_TRUE(c.Connected());

  const std::uint8_t data[] = {1, 2, 3, 4, 5};
  c.SendAll(data, sizeof data);
  pair.server->WaitReadable();
  std::uint8_t got[5] = {};
  // TCP is a byte stream and may hand over the 5 bytes in pieces, so the read goes on from
  // wherever the last one ended.
  std::size_t n = 0;
  while (n < 5) n += pair.server->Receive(got + n, 5 - n);
  EXPECT_EQ(std::vector<std::uint8_t>(got, got + 5), std::vector<std::uint8_t>(data, data + 5));

  pair.server->Close();
  c.WaitReadable();
  EXPECT_EQ(c.Available(), 0u);  // readable with nothing to read: the peer closed
  EXPECT_EQ(c.Receive(got, 1), 0u);
}

TEST_P(NetSocketTest, CloseFromAnotherThreadWakesBlockedReaderAndAcceptor) {
  auto reader = std::async(std::launch::async, [&] {
    pair.client->WaitReadable();
    std::uint8_t b;
    return pair.client->Receive(&b, 1);
  });
  auto acceptor = std::async(std::launch::async, [&] { return pair.listener->Accept(); });
  std::this_thread::sleep_for(20ms);  // let both block
  pair.client->Close();
  pair.listener->Close();
  // The wait is bounded so that a thread left blocked is reported as a failure here.
  ASSERT_EQ(reader.wait_for(5s), std::future_status::ready);
  ASSERT_EQ(acceptor.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(acceptor.get(), nullptr);
  // Either outcome is fine: a read woken by the close returns 0, and one that starts after the
  // close throws.
  try {
    EXPECT_EQ(reader.get(), 0u);
  } catch (const engine::SocketError&) {
    // closed before the read started: equally woken
  }
  EXPECT_FALSE(pair.client->Connected());
  std::uint8_t b = 0;
  EXPECT_THROW(pair.client->SendAll(&b, 1), engine::SocketError);
}

// GoogleTest allows only letters, digits and underscores in these names, so the addresses with
// dots and colons are mapped to plain ones.
INSTANTIATE_TEST_SUITE_P(Loopback, NetSocketTest, ::testing::Values("127.0.0.1", "::1"),
                         [](const auto& info) { return std::string(info.param) == "::1" ? "IPv6" : "IPv4"; });

TEST(NetSocket, ConnectToClosedPortFailsWithReason) {
  auto listener = engine::TcpSocket::Create(engine::AddressFamily::InterNetwork);
  listener->Bind({engine::IPAddress::Loopback(), 0});
  std::uint16_t port = listener->LocalPort();  // bound, never listening: refuses
  auto s = engine::TcpSocket::Create(engine::AddressFamily::InterNetwork);
  std::string error;
  EXPECT_FALSE(s->Connect({engine::IPAddress::Loopback(), port}, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(s->Connected());
}

// Connects to a listener whose queue is full hang in the handshake; each way of ending one must
// end it promptly instead of leaving it to the kernel's retries.
TEST(NetSocket, ConnectThatCannotCompleteEndsOnCloseOrSendTimeOut) {
  testsupport::FullListener full;
  engine::IPEndPoint target{engine::IPAddress::Loopback(), full.port};

  {  // closed before the connect began: refused at once
    auto s = engine::TcpSocket::Create(engine::AddressFamily::InterNetwork);
    s->Close();
    std::string error;
    EXPECT_FALSE(s->Connect(target, &error));
    EXPECT_NE(error.find("closed"), std::string::npos) << error;
  }
  {  // closed by another thread while the connect waits in its handshake
    auto s = engine::TcpSocket::Create(engine::AddressFamily::InterNetwork);
    std::string error;
    auto connecting = std::async(std::launch::async, [&] { return s->Connect(target, &error); });
    // Waits until the handshake is under way, so the close lands in the middle of the connect and
    // not before it, which the block above covers.
    ASSERT_TRUE(full.WaitForNewHandshake());
    s->Close();
    // The other thread writes error, so get has to come before error is read.
    EXPECT_FALSE(connecting.get());
    EXPECT_NE(error.find("closed"), std::string::npos) << error;
    EXPECT_FALSE(s->Connected());
  }
  {  // the send time-out bounds the connect, as it does for a blocking connect
    auto s = engine::TcpSocket::Create(engine::AddressFamily::InterNetwork);
    ASSERT_TRUE(s->SetSendTimeout(200));
    std::string error;
    EXPECT_FALSE(s->Connect(target, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(NameLookup, LiteralsAnswerAtOnceAndAbandonedLookupsAnswerNobody) {
  auto resolver = engine::Resolver::System();
  engine::LookupResult seen;
  // A literal address is answered inside the call itself, which is why seen can be checked on the
  // next line without waiting.
  resolver->Lookup("::1", [&](const engine::LookupResult& r) { seen = r; });
  ASSERT_TRUE(seen.ok);
  ASSERT_EQ(seen.addresses.size(), 1u);
  EXPECT_EQ(seen.addresses[0].family(), engine::AddressFamily::InterNetworkV6);
  EXPECT_EQ(seen.addresses[0].ToString(), "::1");

  int calls = 0;
  engine::NameLookup lookup([&](const engine::LookupResult&) { ++calls; });
  lookup.Abandon();
  lookup.Complete({});
  EXPECT_EQ(calls, 0);
  engine::NameLookup once([&](const engine::LookupResult&) { ++calls; });
  // The second completion must be dropped, leaving the count at 1; the abandoned lookup above
  // added nothing.
  once.Complete({});
  once.Complete({});
  EXPECT_EQ(calls, 1);
}

TEST(NameLookup, SystemLookupOfANameAnswersOnAWorker) {
  std::promise<engine::LookupResult> answer;
  auto main = std::this_thread::get_id();
  std::atomic<bool> onWorker{false};
  engine::Resolver::System()->Lookup("localhost", [&](const engine::LookupResult& r) {
    // Stored before the promise is set, so the value is in place once the future becomes ready.
    onWorker = std::this_thread::get_id() != main;
    answer.set_value(r);
  });
  auto f = answer.get_future();
  ASSERT_EQ(f.wait_for(10s), std::future_status::ready);
  auto r = f.get();
  EXPECT_TRUE(onWorker);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_FALSE(r.addresses.empty());
}

}  // namespace
