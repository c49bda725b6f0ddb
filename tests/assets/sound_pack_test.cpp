// The sound-pack mirror against a real content server on loopback: index lines, what a check
// queues for each pairing of remote and local entries, whole runs with their progress, a transfer
// broken off and resumed once the network is back, a short body, names that would leave the
// folder, pausing, and the rate cap of one block per turn.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "assets/down_load_item.h"
#include "assets/download_handler.h"
#include "contentserver/content_server.h"
#include "core/logger.h"
#include "platform/core/application.h"
#include "platform/core/main_thread.h"
#include "platform/scene/game_object.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/singleton_reset.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

// --- index lines ---

TEST(SoundPackIndexTest, LinesSplitAtEveryEqualsSign) {
  struct Case {
    const char* line;
    DownLoadItem item;
    const char* written;
  };
  const Case cases[] = {
      {"a.ogg=100=X", {"a.ogg", 100, "X"}, "a.ogg=100=X"},
      {"a.ogg=100=", {"a.ogg", 100, ""}, "a.ogg=100="},
      {"a.ogg=100", {"a.ogg", 100, std::nullopt}, "a.ogg=100="},
      {"a.ogg", {"a.ogg", 0, std::nullopt}, "a.ogg=0="},
      {"a.ogg=4294967295=X=more=fields", {"a.ogg", 4294967295u, "X"}, "a.ogg=4294967295=X"},
  };
  for (const Case& c : cases) {
    DownLoadItem item = SoundPackIndex::ParseLine(c.line);
    EXPECT_EQ(item, c.item) << c.line;
    EXPECT_EQ(item.ToString(), c.written) << c.line;
  }
  for (const char* bad : {"a.ogg=-1=X", "a.ogg=1e3=X", "a.ogg= 5=X", "a.ogg==X", "a.ogg=4294967296=X"})
    EXPECT_THROW(SoundPackIndex::ParseLine(bad), SoundPackIndexError) << bad;
}

TEST(SoundPackIndexTest, LaterLinesWinInThePlaceOfTheFirstAndUnsafeNamesAreSkipped) {
  testsupport::SingletonReset fresh;
  testsupport::LogCapture log;
  Logger::SetDebug(true);
  auto entries = SoundPackIndex::Parse(
      "\xEF\xBB\xBF"
      "a.ogg=1=X\r\n../up.ogg=2=Y\nb.ogg=3=Z\n\nsub/c.ogg=4=W\nconfig.txt=5=V\na.ogg=6=Q\n",
      false);
  std::vector<std::string> lines;
  for (const auto& [name, item] : entries) lines.push_back(item.ToString());
  EXPECT_EQ(lines, (std::vector<std::string>{"a.ogg=6=Q", "b.ogg=3=Z"}));
  EXPECT_TRUE(log.contains("\"../up.ogg\" is not a file of the folder"));
  EXPECT_TRUE(log.contains("\"sub/c.ogg\""));
  EXPECT_TRUE(log.contains("\"config.txt\""));

  // A malformed size: the remote reading keeps what came before, the local one fails.
  const char* broken = "a.ogg=1=X\nb.ogg=big=Y\nc.ogg=3=Z\n";
  auto kept = SoundPackIndex::Parse(broken, true);
  EXPECT_EQ(kept.size(), 1u);
  EXPECT_NE(kept.Find("a.ogg"), nullptr);
  EXPECT_THROW(SoundPackIndex::Parse(broken, false), SoundPackIndexError);
}

// --- the mirror ---

struct Owner : engine::MonoBehaviour {};

class SoundPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThread::BindToCurrentThread();
    Logger::SetDebug(true);
    engine::Application::setInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    fs::create_directories(pack());
    ASSERT_TRUE(server.Start());
    owner = engine::GameObject::Create("Main")->AddComponent<Owner>();
  }
  void TearDown() override {
    mirror.reset();
    server.Stop();
  }
  fs::path pack() const { return serverRoot.path() / "pack"; }
  fs::path local() const { return bundles.path() / "DorAzuza"; }
  std::string url() const { return server.baseUrl() + "pack/"; }
  // A served file of `size` bytes, and its remote index line.
  std::string Serve(const std::string& name, std::size_t size, const std::string& hash) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + name.size()) % 26);
    WriteFile(pack() / name, bytes);
    return name + "=" + std::to_string(size) + "=" + hash + "\n";
  }
  void Make() {
    mirror = DownloadHandler::Create(owner, url(), "DorAzuza", bundles.str());
    mirror->RegistEvent(TorvikHot::Callback2<float, float>::FromFunction(
                            [this](float current, float total) { reports.emplace_back(current, total); }),
                        TorvikHot::Callback<>::FromFunction([this] { ++finished; }),
                        TorvikHot::Callback<>::FromFunction([this] { ++interrupted; }));
  }
  std::string LocalIndex() const {
    std::string text = fs::exists(local() / "config.txt") ? ReadFile(local() / "config.txt") : "";
    if (text.starts_with(SoundPackIndex::kByteOrderMark))
      text.erase(0, SoundPackIndex::kByteOrderMark.size());
    return text;
  }
  // Steps frames, waiting for the job thread's reports, until the condition holds.
  bool RunUntil(const std::function<bool()>& done, double dt = testsupport::FrameDriver::kDefaultDelta) {
    return testsupport::StepUntil(
        frames, done,
        {.dt = dt,
         .maxFrames = 600,
         .patience = std::chrono::seconds(5),
         // A job's thread is at work (not a mirror waiting for the network).
         .busy = [this] { return mirror && mirror->IsDownloading() && !DownloadHandler::isPause.load(); }});
  }

  testsupport::SingletonReset fresh;
  testsupport::FrameDriver frames;
  testsupport::LogCapture log;
  testsupport::TempDir serverRoot;
  testsupport::TempDir bundles;
  contentserver::ContentServer server{serverRoot.path()};
  Owner* owner = nullptr;
  std::shared_ptr<DownloadHandler> mirror;
  std::vector<std::pair<float, float>> reports;
  int finished = 0;
  int interrupted = 0;
};

TEST_F(SoundPackTest, ACheckQueuesWhatIsNewOrChangedAndRecordsEachFileAsItArrives) {
  struct Case {
    const char* what;
    std::string remote;  // of a.ogg (100 bytes) and aa.ogg (50 bytes)
    std::string local;
    bool queued;
    std::string localAfterCheck;
    std::string localAfterRun;
  };
  const std::string aa = "aa.ogg=50=K\n";
  const Case cases[] = {
      {"same hash", "a.ogg=100=X\n", "a.ogg=100=X\n", false, "a.ogg=100=X\n", "a.ogg=100=X\n"},
      {"changed hash", "a.ogg=100=Y\n", "a.ogg=100=X\n", true, "a.ogg=100=X\n", "a.ogg=100=Y\n"},
      {"no remote hash, no local line", "a.ogg=100=\n", "", true, "", "a.ogg=100=\n"},
      {"no remote hash, a local line", "a.ogg=100=\n", "a.ogg=100=X\n", false, "a.ogg=100=X\n",
       "a.ogg=100=X\n"},
      {"no local hash: adopted at once", "a.ogg=100=Y\n", "a.ogg=100=\n", true, "a.ogg=100=Y\n",
       "a.ogg=100=Y\n"},
      // Entries match by their whole name: recording a.ogg leaves aa.ogg's line alone.
      {"a longer name that contains it", "a.ogg=100=Y\n" + aa, aa + "a.ogg=100=X\n", true,
       aa + "a.ogg=100=X\n", aa + "a.ogg=100=Y\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(local());
    Serve("a.ogg", 100, "");
    Serve("aa.ogg", 50, "");
    WriteFile(pack() / "config.txt", c.remote);
    if (!c.local.empty()) WriteFile(local() / "config.txt", c.local);
    finished = 0;
    Make();
    EXPECT_EQ(mirror->CheckResource(), c.queued);
    EXPECT_EQ(mirror->GetTotalSize(), c.queued ? 100 : 0);
    EXPECT_EQ(mirror->IsFinished(), !c.queued);
    EXPECT_EQ(LocalIndex(), c.localAfterCheck);
    if (c.queued) {
      mirror->StartTask();
      ASSERT_TRUE(RunUntil([&] { return finished == 1; }));
      EXPECT_EQ(ReadFile(local() / "a.ogg"), ReadFile(pack() / "a.ogg"));
      EXPECT_TRUE(mirror->IsFinished());
    }
    EXPECT_EQ(LocalIndex(), c.localAfterRun);
    mirror.reset();
  }
}

TEST_F(SoundPackTest, AWholeRunReportsItsBytesAtTheCappedRateAndTheNextCheckFindsItCurrent) {
  WriteFile(pack() / "config.txt",
            Serve("one.ogg", 9000, "H1") + Serve("two.wav", 4096, "H2") + Serve("three.ogg", 10, "H3"));
  Make();
  const auto started = std::chrono::steady_clock::now();
  mirror->StartTask();
  EXPECT_TRUE(mirror->IsDownloading());
  mirror->StartTask();  // a second start while a job runs starts nothing more
  ASSERT_TRUE(RunUntil([&] { return finished == 1; }));
  const auto elapsed = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(interrupted, 0);
  for (const char* name : {"one.ogg", "two.wav", "three.ogg"})
    EXPECT_EQ(ReadFile(local() / name), ReadFile(pack() / name)) << name;
  EXPECT_EQ(LocalIndex(), "one.ogg=9000=H1\ntwo.wav=4096=H2\nthree.ogg=10=H3\n");
  // Every report adds at most one block; the listener hears the running sum and the total.
  ASSERT_FALSE(reports.empty());
  float before = 0;
  for (const auto& [current, total] : reports) {
    EXPECT_EQ(total, 13106.0f);
    EXPECT_GT(current, before);
    EXPECT_LE(current - before, 4096.0f);
    before = current;
  }
  EXPECT_EQ(reports.back().first, 13106.0f);
  // At least five blocks (9000 bytes need three), each followed by a turn's sleep of 100 ms.
  EXPECT_GE(reports.size(), 5u);
  EXPECT_GE(elapsed, 5 * DownloadJob::kTurnSleep);
  EXPECT_TRUE(mirror->IsFinished());
  EXPECT_FALSE(mirror->IsDownloading());

  // Nothing new: the next check queues nothing, the counters stay.
  server.ClearRequests();
  EXPECT_FALSE(mirror->CheckResource());
  EXPECT_EQ(server.requestCount(), 1u);  // the index only
  EXPECT_EQ(mirror->GetTotalSize(), 13106);
  EXPECT_EQ(mirror->GetCurrent(), 13106);
  // A changed file: the counters go on from where they were.
  WriteFile(pack() / "config.txt",
            Serve("one.ogg", 9000, "H1") + Serve("two.wav", 4096, "H2b") + Serve("three.ogg", 10, "H3"));
  mirror->StartTask();
  ASSERT_TRUE(RunUntil([&] { return finished == 2; }));
  EXPECT_EQ(mirror->GetTotalSize(), 13106 + 4096);
  EXPECT_TRUE(mirror->IsFinished());
  EXPECT_EQ(LocalIndex(), "one.ogg=9000=H1\ntwo.wav=4096=H2b\nthree.ogg=10=H3\n");
}

TEST_F(SoundPackTest, ABrokenTransferKeepsTheGoodCopyAndResumesOnceTheNetworkIsBack) {
  WriteFile(pack() / "config.txt",
            Serve("a.ogg", 300, "A") + Serve("b.ogg", 9000, "B2") + Serve("c.ogg", 200, "C"));
  // An earlier version of b.ogg is already here and recorded.
  WriteFile(local() / "b.ogg", "the earlier, good b");
  WriteFile(local() / "config.txt", "b.ogg=19=B1\n");
  server.SetBehaviourFor("b.ogg", contentserver::ContentBehaviour{.mode = contentserver::ContentMode::Reset});
  engine::Application::setInternetReachability(engine::NetworkReachability::NotReachable);
  Make();
  mirror->StartTask();
  ASSERT_TRUE(RunUntil([&] { return interrupted == 1; }));
  EXPECT_EQ(finished, 0);
  EXPECT_TRUE(DownloadHandler::isPause.load());
  EXPECT_EQ(ReadFile(local() / "b.ogg"), "the earlier, good b");
  EXPECT_EQ(LocalIndex(), "b.ogg=19=B1\na.ogg=300=A\n");
  EXPECT_TRUE(log.contains("b.ogg"));

  // No network: the mirror waits, checking once a second, and nothing new starts.
  frames.StepSeconds(3.5);
  EXPECT_TRUE(mirror->IsDownloading());
  EXPECT_EQ(server.requestCount("c.ogg"), 0u);
  engine::Application::setInternetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  ASSERT_TRUE(RunUntil([&] { return finished == 1; }));
  EXPECT_FALSE(DownloadHandler::isPause.load());
  EXPECT_EQ(ReadFile(local() / "c.ogg"), ReadFile(pack() / "c.ogg"));
  EXPECT_EQ(LocalIndex(), "b.ogg=19=B1\na.ogg=300=A\nc.ogg=200=C\n");
  EXPECT_FALSE(mirror->IsFinished());  // b.ogg's bytes never all arrived

  // The next check queues the broken file again, and now it arrives.
  server.SetBehaviourFor("b.ogg", std::nullopt);
  mirror->StartTask();
  ASSERT_TRUE(RunUntil([&] { return finished == 2; }));
  EXPECT_EQ(ReadFile(local() / "b.ogg"), ReadFile(pack() / "b.ogg"));
  EXPECT_EQ(LocalIndex(), "b.ogg=9000=B2\na.ogg=300=A\nc.ogg=200=C\n");
}

TEST_F(SoundPackTest, AShortBodyIsNotRecordedAndNamesThatLeaveTheFolderAreNeverFetched) {
  // The index promises more bytes than the server has; the other names lead out of the folder.
  Serve("short.ogg", 100, "");
  WriteFile(pack() / "config.txt",
            "short.ogg=500=S\n../evil.ogg=5=E\nsub/deep.ogg=5=D\n/etc/passwd=5=P\nconfig.txt=5=I\n");
  WriteFile(serverRoot.path() / "evil.ogg", "evil");
  Make();
  EXPECT_TRUE(mirror->CheckResource());
  EXPECT_EQ(mirror->GetTotalSize(), 500);
  mirror->StartTask();
  ASSERT_TRUE(RunUntil([&] { return interrupted == 1; }));
  EXPECT_TRUE(log.contains("arrived short: 100 of 500 bytes"));
  EXPECT_FALSE(fs::exists(local() / "short.ogg"));
  EXPECT_EQ(LocalIndex(), "");
  EXPECT_EQ(server.requestCount("evil"), 0u);
  EXPECT_EQ(server.requestCount("deep"), 0u);
  EXPECT_FALSE(fs::exists(bundles.path() / "evil.ogg"));
  EXPECT_TRUE(log.contains("\"../evil.ogg\" is not a file of the folder"));
}

TEST_F(SoundPackTest, APausedJobWritesNothingAndGoesOnWithTheSameFile) {
  WriteFile(pack() / "config.txt", Serve("long.ogg", 40960, "L"));
  Make();
  mirror->StartTask();
  ASSERT_TRUE(RunUntil([&] { return !reports.empty(); }));
  mirror->PauseDownload(true);
  // The turn under way may still write its block; nothing after it.
  testsupport::DrainUntil([] { return false; }, std::chrono::milliseconds(300));
  const float paused = reports.back().first;
  testsupport::DrainUntil([] { return false; }, std::chrono::milliseconds(500));
  EXPECT_EQ(reports.back().first, paused);
  EXPECT_LT(paused, 40960.0f);
  EXPECT_EQ(server.requestCount("long.ogg"), 1u);
  mirror->PauseDownload(false);
  ASSERT_TRUE(RunUntil([&] { return finished == 1; }));
  EXPECT_EQ(server.requestCount("long.ogg"), 1u);  // the same connection went on
  EXPECT_EQ(ReadFile(local() / "long.ogg"), ReadFile(pack() / "long.ogg"));
}

TEST_F(SoundPackTest, NoServerNoAddressOrABadLocalIndex) {
  // Nothing listens: an empty remote index, nothing queued, and a mirror that never queued counts
  // as finished.
  mirror = DownloadHandler::Create(owner, "http://127.0.0.1:1/pack/", "DorAzuza", bundles.str());
  EXPECT_FALSE(mirror->CheckResource());
  EXPECT_TRUE(mirror->IsFinished());
  EXPECT_TRUE(fs::is_directory(local()));

  mirror = DownloadHandler::Create(owner, "", "DorAzuza", bundles.str());
  EXPECT_TRUE(log.contains("Url is Null"));
  EXPECT_FALSE(mirror->CheckResource());

  WriteFile(pack() / "config.txt", Serve("a.ogg", 10, "A"));
  WriteFile(local() / "config.txt", "a.ogg=ten=A\n");
  Make();
  EXPECT_THROW(mirror->CheckResource(), SoundPackIndexError);
  EXPECT_EQ(ReadFile(local() / "config.txt"), "a.ogg=ten=A\n");
}

}  // namespace
