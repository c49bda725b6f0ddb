/*
 * Runs copy steps that work on a pool thread and checks what they leave on disk: the destination
 * holds the whole new content or, after a failure, what it had before, and no staging file stays
 * behind. Most tests build a step with FromMemory or FromFile, block in Finish until it is done,
 * then look at the files or the log. The last two install a copy hook, which runs on the step's
 * thread, to probe the shared lock and to hold a step back while frames go by.
 */
#include "assets/decode_coroutine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>

#include "assets/catalogue_text.h"
#include "core/logger.h"
#include "platform/codec/digest.h"
#include "platform/threading/manual_reset_event.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace {

using TorvikHot::DecodeCoroutine;
using namespace std::chrono_literals;
using namespace std::string_literals;
namespace fs = std::filesystem;

class DecodeCoroutineTest : public ::testing::Test {
 protected:
  void SetUp() override { Logger::SetDebug(true); }
  // The hooks are static and capture locals of the test body by reference, so they must not stay
  // installed once that body has ended.
  void TearDown() override {
    DecodeCoroutine::SetHooksForTests({});
    Logger::SetDebug(false);
  }

  // Waits (bounded) for the pool thread, then returns the outcome.
  static bool Finish(DecodeCoroutine& step) {
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot be
    // used in a function that returns bool.
    EXPECT_TRUE(testsupport::WaitFor([&] { return step.isFinished(); }, 10s));
    return step.Success();
  }

  bool LeftNoStaging(const fs::path& out) const {
    return !fs::exists(out.string() + DecodeCoroutine::kStagingSuffix);
  }

  testsupport::TempDir dir_;
  testsupport::LogCapture log_;
};

TEST_F(DecodeCoroutineTest, PlacesBytesOrAFileReplacingTheDestination) {
  // The s suffix keeps the full 24 bytes. As a plain literal the string would end at the embedded
  // zero, and the test would no longer show that binary data survives.
  const std::string bytes = "bundle bytes\0with a zero"s;
  testsupport::WriteFile(dir_ / "source", bytes);
  struct Case {
    const char* name;
    bool fromMemory;
    bool destinationExists;
  };
  for (const Case c : {Case{"memory, new file", true, false}, Case{"memory, replaces", true, true},
                       Case{"file, new file", false, false}, Case{"file, replaces", false, true}}) {
    SCOPED_TRACE(c.name);
    const fs::path out = dir_ / "out";
    // The four cases share one path, so the file of the previous case has to go, or a "new file"
    // case would really be a replacement.
    fs::remove(out);
    // At 41 bytes the old content is longer than the new 24, so a copy that failed to truncate
    // would leave a tail and be noticed below.
    if (c.destinationExists) testsupport::WriteFile(out, "an older and longer version of the bundle");
    auto step = c.fromMemory ? DecodeCoroutine::FromMemory(bytes, out.string())
                             : DecodeCoroutine::FromFile((dir_ / "source").string(), out.string());
    EXPECT_TRUE(Finish(step));
    EXPECT_EQ(testsupport::ReadFile(out), bytes);
    EXPECT_TRUE(LeftNoStaging(out));
  }
  EXPECT_EQ(testsupport::ReadFile(dir_ / "source"), bytes);
}

TEST_F(DecodeCoroutineTest, AMissingSourceFailsWithTheErrorLine) {
  testsupport::WriteFile(dir_ / "out", "good");
  const std::string missing = (dir_ / "missing").string();
  auto step = DecodeCoroutine::FromFile(missing, (dir_ / "out").string());
  EXPECT_FALSE(Finish(step));
  EXPECT_TRUE(log_.contains("Error in decoding:-5  " + missing));
  EXPECT_EQ(testsupport::ReadFile(dir_ / "out"), "good");
  EXPECT_TRUE(LeftNoStaging(dir_ / "out"));
}

TEST_F(DecodeCoroutineTest, AStagingFileThatCannotBeWrittenFails) {
  // The staging file belongs beside the destination, so a missing parent folder makes opening it
  // fail. The step must report that and not create the folder.
  const fs::path out = dir_ / "no-such-folder" / "out";
  auto step = DecodeCoroutine::FromMemory("bytes", out.string());
  EXPECT_FALSE(Finish(step));
  EXPECT_TRUE(log_.contains("Cannot open " + out.string() + DecodeCoroutine::kStagingSuffix));
  EXPECT_FALSE(fs::exists(dir_ / "no-such-folder"));
}

// With an expected MD5 only a matching file replaces the destination.
TEST_F(DecodeCoroutineTest, ChecksTheMd5BeforePlacing) {
  const std::string bytes = "new bundle";
  const std::string md5 = engine::Md5Hex(std::string_view(bytes));
  testsupport::WriteFile(dir_ / "source", bytes);
  struct Case {
    const char* name;
    std::string expected;
    bool placed;
  };
  // An empty expected MD5 is not the same as leaving the argument out: the tests above omit it and
  // their files are placed unchecked, while an explicit empty one is refused.
  const Case cases[] = {{"matching", md5, true},
                        {"other MD5", engine::Md5Hex(std::string_view("other")), false},
                        {"lower-case MD5", TorvikHot::AssetsRes::ToLowerAscii(md5), false},
                        {"empty MD5 refused", "", false}};
  for (bool fromMemory : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (fromMemory ? " from memory" : " from a file"));
      // Written again for each run, because a matching run replaces it and the refused run that
      // follows must find the old content.
      testsupport::WriteFile(dir_ / "out", "good old bundle");
      auto step = fromMemory ? DecodeCoroutine::FromMemory(bytes, (dir_ / "out").string(), c.expected)
                             : DecodeCoroutine::FromFile((dir_ / "source").string(), (dir_ / "out").string(),
                                                         c.expected);
      EXPECT_EQ(Finish(step), c.placed);
      EXPECT_EQ(testsupport::ReadFile(dir_ / "out"), c.placed ? bytes : "good old bundle");
      EXPECT_TRUE(LeftNoStaging(dir_ / "out"));
    }
  }
}

// Every copy runs while the one shared lock is held, so two copies never overlap.
TEST_F(DecodeCoroutineTest, CopiesOfTwoStepsRunUnderTheSharedLock) {
  std::atomic<int> copies{0}, lockHeld{0};
  DecodeCoroutine::SetHooksForTests({nullptr, [&](const std::string&) {
                                       ++copies;
                                       // The probe needs a thread of its own: the thread holding a
                                       // std::mutex may not try it again, and a recursive lock
                                       // would let it in. The async policy matters too, since a
                                       // deferred call would run inside get() on the hook's own
                                       // thread. True means the lock was taken by someone else.
                                       auto probe = std::async(std::launch::async, [] {
                                         if (!DecodeCoroutine::SharedLock().try_lock()) return true;
                                         DecodeCoroutine::SharedLock().unlock();
                                         return false;
                                       });
                                       if (probe.get()) ++lockHeld;
                                     }});
  testsupport::WriteFile(dir_ / "source", "bytes");
  auto first = DecodeCoroutine::FromFile((dir_ / "source").string(), (dir_ / "a").string());
  auto second = DecodeCoroutine::FromMemory("other bytes", (dir_ / "b").string());
  EXPECT_TRUE(Finish(first));
  EXPECT_TRUE(Finish(second));
  EXPECT_EQ(copies.load(), 2);
  EXPECT_EQ(lockHeld.load(), 2);
  EXPECT_EQ(testsupport::ReadFile(dir_ / "a"), "bytes");
  EXPECT_EQ(testsupport::ReadFile(dir_ / "b"), "other bytes");
}

// Records the frame on which the wait ends. Both parameters are references kept across the
// suspension, so the caller's step and resumedAt must outlive the task.
engine::Task AwaitStep(DecodeCoroutine& step, long& resumedAt) {
  co_await step;
  resumedAt = engine::Time::frameCount();
}

TEST_F(DecodeCoroutineTest, AWaitingTaskResumesOnTheFirstFrameAfterTheStepFinished) {
  testsupport::FrameDriver driver;
  engine::ManualResetEvent release;
  // Holds the copy until the event is set, so the step cannot finish during the first three
  // frames. The 10 s bound keeps a failing test from blocking the pool thread for good.
  DecodeCoroutine::SetHooksForTests({nullptr, [&](const std::string&) { release.WaitOne(10s); }});
  auto step = DecodeCoroutine::FromMemory("bytes", (dir_ / "out").string());
  long resumedAt = -1;
  engine::TaskScheduler::Start(nullptr, AwaitStep(step, resumedAt));
  driver.Step(3);
  EXPECT_EQ(resumedAt, -1);
  release.Set();
  ASSERT_TRUE(testsupport::WaitFor([&] { return step.isFinished(); }, 10s));
  // The step is done but no frame has passed since, so the task must still be waiting: it resumes
  // from the frame loop, not from the pool thread.
  EXPECT_EQ(resumedAt, -1);
  driver.Step(1);
  EXPECT_EQ(resumedAt, driver.frame());
  EXPECT_TRUE(step.Success());
}

}  // namespace
