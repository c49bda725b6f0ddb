#include "platform/services/services.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <atomic>
#include <thread>

#include "platform/core/application.h"
#include "platform/core/main_thread.h"
#include "platform/services/android.h"
#include "platform/services/sdk.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using engine::services::Call;
using engine::services::Services;
using engine::services::Value;

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Services::Reset();
    engine::MainThread::BindToCurrentThread();
    // Runs whatever is still queued from earlier work, so it cannot turn up in the middle of this
    // test. Binding comes first so that this thread counts as the main one.
    engine::MainThread::Drain();
  }
  void TearDown() override {
    Services::Reset();
    // The receiver must go before the drain. A receiver lambda captures locals of the test body,
    // which no longer exist here, so a message still queued would otherwise write through dangling
    // references.
    engine::services::AndroidMessages::SetReceiver(nullptr);
    engine::MainThread::Drain();
  }
};

TEST_F(ServicesTest, RecordsCallsInOrderAndAnswersProgrammedOrDefault) {
  Services::Program("Svc", "Count", 7);
  Services::ProgramFn("Svc", "Echo", [](const Call& c) { return c.args[0]; });
  EXPECT_EQ(Services::Invoke("Svc", "Count"), 7);
  EXPECT_EQ(Services::Invoke("Svc", "Echo", Value::array({"hi"})), "hi");
  EXPECT_TRUE(Services::Invoke("Svc", "Unknown").is_null());
  // Nothing was programmed for this call; the layer has its own default answer for it, unlike
  // "Unknown" above, which gives null.
  EXPECT_EQ(Services::Invoke("Firebase", "CheckAndFixDependencies"), "Available");

  auto calls = Services::Calls();
  // The unprogrammed calls are recorded as well. Three of the four belong to "Svc", which is what
  // the filtered count below expects.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1].method, "Echo");
  EXPECT_EQ(calls[1].args, Value::array({"hi"}));
  EXPECT_EQ(Services::Calls("Svc").size(), 3u);
  EXPECT_EQ(Services::Calls("Svc", "Count").size(), 1u);
}

TEST_F(ServicesTest, RecordKeepsOnlyTheLatestCalls) {
  // Two calls more than the record holds: 0 and 1 are dropped, so the oldest one left is 2 and the
  // newest is 50001.
  for (int i = 0; i < 50002; ++i) Services::Invoke("Svc", "Tick", Value::array({i}));
  auto calls = Services::Calls();
  ASSERT_EQ(calls.size(), 50000u);
  EXPECT_EQ(calls.front().args[0], 2);
  EXPECT_EQ(calls.back().args[0], 50001);
}

TEST_F(ServicesTest, ProgrammedFailureThrowsAtTheCallSiteAndIsStillRecorded) {
  Services::ProgramFailure("Svc", "Boom", "no such method");
  EXPECT_THROW(Services::Invoke("Svc", "Boom"), engine::services::ServiceError);
  bool completed = false;
  // The asynchronous form also throws straight from the call, and its completion is not run. A
  // caller must not expect the failure to arrive through the callback.
  EXPECT_THROW(Services::InvokeAsync("Svc", "Boom", Value::array(), [&](const Value&) { completed = true; }),
               engine::services::ServiceError);
  EXPECT_FALSE(completed);
  EXPECT_EQ(Services::Calls("Svc", "Boom").size(), 2u);
  // Programming an answer afterwards lifts the failure.
  Services::Program("Svc", "Boom", true);
  EXPECT_EQ(Services::Invoke("Svc", "Boom"), true);
}

TEST_F(ServicesTest, HeldCompletionsRunOnTheReleasingThreadInCallOrder) {
  // While the method is held, completions queue up instead of running, even though an answer is
  // programmed.
  Services::Hold("Svc", "Task", true);
  Services::Program("Svc", "Task", "programmed");
  std::vector<std::string> answers;
  std::vector<std::thread::id> threads;
  for (int i = 0; i < 2; ++i)
    Services::InvokeAsync("Svc", "Task", Value::array({i}), [&](const Value& v) {
      answers.push_back(v.get<std::string>());
      threads.push_back(std::this_thread::get_id());
    });
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(Services::HeldCount("Svc", "Task"), 2u);
  // The first release supplies its own answer, the second falls back to the programmed one, and
  // the third finds nothing held and returns false.
  std::thread sdkThread([] {
    EXPECT_TRUE(Services::Release("Svc", "Task", Value("given")));
    EXPECT_TRUE(Services::Release("Svc", "Task"));
    EXPECT_FALSE(Services::Release("Svc", "Task"));
  });
  // The id has to be read before join, since a joined std::thread reports the empty id.
  auto sdkId = sdkThread.get_id();
  sdkThread.join();
  EXPECT_EQ(answers, (std::vector<std::string>{"given", "programmed"}));
  EXPECT_EQ(threads, (std::vector<std::thread::id>{sdkId, sdkId}));
}

TEST_F(ServicesTest, NoticesReachSubscribersUntilUnsubscribed) {
  std::vector<std::string> tokens;
  auto id = engine::services::firebase::OnTokenReceived([&](const std::string& t) { tokens.push_back(t); });
  Services::Notify(engine::services::kMessaging, "TokenReceived", "tok-1");
  Services::Unsubscribe(id);
  Services::Notify(engine::services::kMessaging, "TokenReceived", "tok-2");
  EXPECT_EQ(tokens, (std::vector<std::string>{"tok-1"}));
}

TEST_F(ServicesTest, AppsFlyerEventIsADictionaryKeepingTheFirstValue) {
  // The key "a" is given twice. This service receives a dictionary and keeps the first value,
  // while the call below passes an ordered list of pairs and keeps both.
  engine::services::appsflyer::SendEvent("e", {{"a", "1"}, {"b", "2"}, {"a", "3"}});
  engine::services::firebase::LogEvent("e", {{"a", "1"}, {"a", "3"}});
  auto af = Services::Calls(engine::services::kAppsFlyer, "SendEvent");
  ASSERT_EQ(af.size(), 1u);
  EXPECT_EQ(af[0].args[1].dump(), R"({"a":"1","b":"2"})");
  auto fa = Services::Calls(engine::services::kFirebaseAnalytics, "LogEvent");
  EXPECT_EQ(fa[0].args[1].dump(), R"([["a","1"],["a","3"]])");
}

TEST_F(ServicesTest, AndroidClassHandleIsReleasedAlsoWhenTheCallFails) {
  Services::ProgramFailure("x.Y", "m", "boom");
  // Compared as a difference, so handles that are already open elsewhere do not matter.
  int before = engine::services::AndroidJavaClass::OpenHandles();
  try {
    engine::services::AndroidJavaClass cls("x.Y");
    EXPECT_EQ(engine::services::AndroidJavaClass::OpenHandles(), before + 1);
    // The throw unwinds the try block and destroys cls before the catch is entered, so the count
    // below shows whether the destructor gave the handle back.
    cls.CallStatic("m");
    ADD_FAILURE() << "no error";
  } catch (const engine::services::ServiceError&) {
  }
  EXPECT_EQ(engine::services::AndroidJavaClass::OpenHandles(), before);

  Services::Program("x.Y", "n", "text");
  engine::services::AndroidJavaClass cls("x.Y");
  // The call itself succeeds; the error comes from asking for an int when the answer is text. The
  // same answer read as a string is accepted.
  EXPECT_THROW(cls.CallStatic<int>("n"), engine::services::ServiceError);
  EXPECT_EQ(cls.CallStatic<std::string>("n"), "text");
}

TEST_F(ServicesTest, AndroidMessagesArriveOnTheMainThreadAtTheNextDrain) {
  std::vector<std::string> got;
  std::thread::id at;
  engine::services::AndroidMessages::SetReceiver(
      [&](const std::string& o, const std::string& m, const std::string& t) {
        got.push_back(o + "." + m + "(" + t + ")");
        at = std::this_thread::get_id();
      });
  // Joined at once, so Send has returned before the next check. The list is still empty because
  // Send only queues the message.
  std::thread([] { engine::services::AndroidMessages::Send("VKHelper", "LoginResult", "42"); }).join();
  EXPECT_TRUE(got.empty());
  engine::MainThread::Drain();
  EXPECT_EQ(got, (std::vector<std::string>{"VKHelper.LoginResult(42)"}));
  EXPECT_EQ(at, std::this_thread::get_id());

  engine::services::AndroidMessages::SetReceiver(nullptr);
  testsupport::LogCapture capture;
  // With no receiver the message is dropped at the drain, and the log entry names its target and
  // method.
  engine::services::AndroidMessages::Send("paymentmanager", "PaymentCallback", "{}");
  engine::MainThread::Drain();
  EXPECT_TRUE(capture.contains("paymentmanager.PaymentCallback dropped"));
}

TEST_F(ServicesTest, PackageReaderDefaultCopiesTheFileOutOfThePackage) {
  testsupport::TempDir dir;
  std::string package = (dir / "app.apk").string();
  {
    int err = 0;
    zip_t* z = zip_open(package.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    static const char payload[] = "bundle bytes";
    // Subtracting 1 leaves out the terminating zero. The final 0 tells libzip not to free the
    // buffer, which must stay valid until zip_close reads it.
    zip_source_t* src = zip_source_buffer(z, payload, sizeof payload - 1, 0);
    ASSERT_GE(zip_file_add(z, "assets/b1.bundle", src, ZIP_FL_OVERWRITE), 0);
    // libzip writes the archive when it is closed, so the package can be read only after this
    // succeeds.
    ASSERT_EQ(zip_close(z), 0);
  }
  // The data path is shared by the whole process, so it is put back at the end.
  std::string savedPath = engine::Application::dataPath();
  engine::Application::setDataPath(package);
  engine::services::AndroidJavaClass veravu("zed.ivizodidera.Veravu");
  auto out = dir / "out.bundle";
  // The name is passed without "assets/", although the entry is stored under that folder.
  EXPECT_TRUE(veravu.CallStatic<bool>("ReadToFile", Value::array({"b1.bundle", out.string()})));
  EXPECT_EQ(testsupport::ReadFile(out), "bundle bytes");
  EXPECT_FALSE(veravu.CallStatic<bool>("ReadToFile", Value::array({"missing.bundle", (dir / "m").string()})));
  // A failed read must not leave an empty output file behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "m"));
  engine::Application::setDataPath(savedPath);
}

}  // namespace

namespace {

TEST(ServicesNoticeTest, UnsubscribeWaitsForAHandlerRunningOnAnotherThread) {
  Services::Reset();
  std::atomic<bool> entered{false}, release{false}, finished{false};
  auto id = Services::Subscribe("Svc", "n", [&](const Value&) {
    entered = true;
    // Bounded, like the wait below, so a broken build fails the test rather than hanging it.
    for (int i = 0; i < 2000000 && !release; ++i) std::this_thread::yield();
    finished = true;
  });
  std::thread sdk([] { Services::Notify("Svc", "n", 1); });
  for (int i = 0; i < 2000000 && !entered; ++i) std::this_thread::yield();
  ASSERT_TRUE(entered);
  // Unsubscribe may return only once the running handler has ended; otherwise the handler could
  // still use state that its owner is about to destroy. The handler is kept spinning until release
  // is set, after this thread has been started.
  std::thread unsub([&] {
    Services::Unsubscribe(id);
    EXPECT_TRUE(finished);
  });
  release = true;
  unsub.join();
  sdk.join();
  // A handler may also unsubscribe itself.
  std::uint64_t self = 0;
  int runs = 0;
  // The handler captures self by reference because the id is known only once Subscribe returns.
  // Waiting for running handlers must not apply here, or the handler would wait for itself.
  self = Services::Subscribe("Svc", "m", [&](const Value&) {
    ++runs;
    Services::Unsubscribe(self);
  });
  Services::Notify("Svc", "m", 1);
  Services::Notify("Svc", "m", 1);
  EXPECT_EQ(runs, 1);
  Services::Reset();
}

}  // namespace
