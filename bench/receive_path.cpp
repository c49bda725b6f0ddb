// The game-server receive path: frames read from a loopback socket, inflated, descrambled and
// delivered, for small and large frames, plain and compressed. Baselines in the same run: the
// loopback socket read of the same bytes alone (the floor of plain frames), the same read with
// zlib's inflate of each compressed body (the floor of compressed frames: the client must read
// them too), zlib's inflate from memory alone, and memcpy of the plain bodies. The ratios of
// medians are printed at the end.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gameserver/frame_codec.h"
#include "gameserver/game_server.h"
#include "network/real_time_client.h"
#include "network/rtc_utility.h"
#include "platform/net/tcp_socket.h"
#include "ratio_reporter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kSmall = 64;
constexpr std::size_t kLarge = 1 << 20;

std::size_t FramesPerBatch(std::size_t size) { return size == kSmall ? 2000 : 8; }

// Text-like bytes that compress about 3:1.
Bytes Body(std::size_t size) {
  Bytes b(size);
  std::uint32_t x = 12345;
  for (auto& c : b) {
    x = x * 1103515245u + 12345u;
    c = static_cast<std::uint8_t>('a' + (x >> 16) % 12);
  }
  return b;
}

struct Batch {
  Bytes wire;                  // every frame of the batch, as the server sends it
  std::vector<Bytes> gzipped;  // compressed bodies (for the inflate baseline)
  Bytes plain;
};

Batch MakeBatch(std::size_t size, bool compress) {
  Batch batch;
  batch.plain = Body(size);
  for (std::size_t i = 0; i < FramesPerBatch(size); ++i) {
    Bytes frame = gameserver::EncodeFrame(batch.plain, compress);
    batch.wire.insert(batch.wire.end(), frame.begin(), frame.end());
    if (compress) batch.gzipped.push_back(Bytes(frame.begin() + 5, frame.end()));
  }
  return batch;
}

// Counts deliveries; wakes the waiting benchmark thread only once its batch is complete.
class Counter {
 public:
  void Add() {
    if (count_.fetch_add(1) + 1 == target_.load()) {
      std::lock_guard<std::mutex> lock(mutex_);
      changed_.notify_all();
    }
  }
  // Call before the batch is sent.
  void Expect(std::size_t n) { target_.store(n); }
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return count_.load() >= target_.load(); });
    count_.store(0);
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::atomic<std::size_t> count_{0};
  std::atomic<std::size_t> target_{0};
};

void SetCounters(benchmark::State& state, std::size_t size) {
  auto frames = static_cast<double>(FramesPerBatch(size) * state.iterations());
  state.counters["msgs/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["MB/s"] = benchmark::Counter(frames * size / 1e6, benchmark::Counter::kIsRate);
}

void BM_ClientReceive(benchmark::State& state) {
  auto size = static_cast<std::size_t>(state.range(0));
  bool compress = state.range(1) != 0;
  Batch batch = MakeBatch(size, compress);
  gameserver::GameServer server;
  if (!server.Start()) {
    state.SkipWithError("no loopback");
    return;
  }
  RealTimeClient client("127.0.0.1:" + std::to_string(server.port()));
  Counter delivered;
  client.DataReceivedEvent().Add([&](const std::shared_ptr<RTCMessage>& m) {
    benchmark::DoNotOptimize(m->Content().data());
    delivered.Add();
  });
  std::atomic<bool> up{false};
  client.ConnectionStateChangedEvent().Add([&](RealTimeClient*, ConnectState s) {
    if (s == ConnectState::connected) up = true;
  });
  client.Connect();
  for (int i = 0; i < 500 && !up; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  server.WaitForClients(1, std::chrono::seconds(5));
  if (!up) {
    state.SkipWithError("no connection");
    return;
  }
  for (auto _ : state) {
    delivered.Expect(FramesPerBatch(size));
    server.SendRaw(batch.wire);
    delivered.Wait();
  }
  SetCounters(state, size);
  client.Disconnect();
}

// Sends the batch's wire bytes once per iteration through a loopback connection whose reading
// end, on a thread of its own, hands every chunk it reads to `consume`; `consume` returns how many
// batches those bytes complete.
void RunThroughLoopback(benchmark::State& state, std::size_t size, const Bytes& wire,
                        const std::function<std::size_t(const std::uint8_t*, std::size_t)>& consume) {
  auto listener = engine::TcpSocket::Create(engine::AddressFamily::InterNetwork);
  listener->Bind({engine::IPAddress::Loopback(), 0});
  listener->Listen(1);
  auto reader = engine::TcpSocket::Create(engine::AddressFamily::InterNetwork);
  reader->Connect({engine::IPAddress::Loopback(), listener->LocalPort()});
  auto writer = listener->Accept();
  Counter batches;
  std::thread readThread([&] {
    Bytes buffer(65536);
    try {
      for (;;) {
        std::size_t n = reader->Receive(buffer.data(), buffer.size());
        if (n == 0) return;
        for (std::size_t done = consume(buffer.data(), n); done > 0; --done) batches.Add();
      }
    } catch (const engine::SocketError&) {
    }
  });
  for (auto _ : state) {
    batches.Expect(1);
    writer->SendAll(wire.data(), wire.size());
    batches.Wait();
  }
  SetCounters(state, size);
  reader->Close();
  writer->Close();
  readThread.join();
}

// The same bytes through a loopback socket, read and thrown away.
void BM_SocketReadOnly(benchmark::State& state) {
  auto size = static_cast<std::size_t>(state.range(0));
  Batch batch = MakeBatch(size, false);
  std::size_t got = 0;
  RunThroughLoopback(state, size, batch.wire, [&](const std::uint8_t*, std::size_t n) {
    std::size_t done = 0;
    for (got += n; got >= batch.wire.size(); got -= batch.wire.size()) ++done;
    return done;
  });
}

// The compressed frames through a loopback socket: read, split at their lengths, and each body
// inflated by one reused zlib stream, as little as the client can do with them.
void BM_SocketReadAndInflate(benchmark::State& state) {
  auto size = static_cast<std::size_t>(state.range(0));
  Batch batch = MakeBatch(size, true);
  z_stream z{};
  inflateInit2(&z, 16 + MAX_WBITS);
  Bytes pending, out(size);
  std::size_t frames = 0;
  RunThroughLoopback(state, size, batch.wire, [&](const std::uint8_t* data, std::size_t n) {
    pending.insert(pending.end(), data, data + n);
    std::size_t at = 0, done = 0;
    while (pending.size() - at >= 4) {
      auto length = static_cast<std::size_t>(RTCUtility::ConvertBytesToInt(pending.data() + at));
      if (pending.size() - at - 4 < length) break;
      inflateReset(&z);
      z.next_in = pending.data() + at + 5;  // after the length and the flag byte
      z.avail_in = static_cast<uInt>(length - 1);
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      inflate(&z, Z_FINISH);
      benchmark::DoNotOptimize(out.data());
      at += 4 + length;
      if (++frames == FramesPerBatch(size)) {
        frames = 0;
        ++done;
      }
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
    return done;
  });
  inflateEnd(&z);
}

void BM_InflateOnly(benchmark::State& state) {
  auto size = static_cast<std::size_t>(state.range(0));
  Batch batch = MakeBatch(size, true);
  Bytes out(size);
  for (auto _ : state) {
    for (const auto& gz : batch.gzipped) {
      z_stream z{};
      inflateInit2(&z, 16 + MAX_WBITS);
      z.next_in = const_cast<Bytef*>(gz.data());
      z.avail_in = static_cast<uInt>(gz.size());
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      inflate(&z, Z_FINISH);
      inflateEnd(&z);
      benchmark::DoNotOptimize(out.data());
    }
  }
  SetCounters(state, size);
}

void BM_MemcpyOnly(benchmark::State& state) {
  auto size = static_cast<std::size_t>(state.range(0));
  Bytes body = Body(size);
  for (auto _ : state) {
    for (std::size_t i = 0; i < FramesPerBatch(size); ++i) {
      Bytes copy(size);
      std::memcpy(copy.data(), body.data(), size);
      benchmark::DoNotOptimize(copy.data());
    }
  }
  SetCounters(state, size);
}

BENCHMARK(BM_ClientReceive)->ArgsProduct({{kSmall, kLarge}, {0, 1}})->UseRealTime();
BENCHMARK(BM_SocketReadOnly)->Arg(kSmall)->Arg(kLarge)->UseRealTime();
BENCHMARK(BM_SocketReadAndInflate)->Arg(kSmall)->Arg(kLarge)->UseRealTime();
BENCHMARK(BM_InflateOnly)->Arg(kSmall)->Arg(kLarge)->UseRealTime();
BENCHMARK(BM_MemcpyOnly)->Arg(kSmall)->Arg(kLarge)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  std::vector<bench::Ratio> ratios;
  for (std::string size : {"64", "1048576"}) {
    const std::string client = "BM_ClientReceive/" + size;
    ratios.push_back({.label = "compressed " + size + " B: client / socket read and inflate",
                      .run = client + "/1/real_time",
                      .baseline = "BM_SocketReadAndInflate/" + size + "/real_time",
                      .goal = 1.25});
    ratios.push_back({.label = "compressed " + size + " B: client / inflate alone",
                      .run = client + "/1/real_time",
                      .baseline = "BM_InflateOnly/" + size + "/real_time"});
    ratios.push_back({.label = "plain " + size + " B: client / socket read",
                      .run = client + "/0/real_time",
                      .baseline = "BM_SocketReadOnly/" + size + "/real_time",
                      .goal = 2.0});
    ratios.push_back({.label = "plain " + size + " B: client / memcpy",
                      .run = client + "/0/real_time",
                      .baseline = "BM_MemcpyOnly/" + size + "/real_time"});
  }
  return bench::Main(argc, argv, ratios);
}
