/*
 * Exercises web requests over local files, package entries and plugged-in scheme handlers. A
 * request may be answered away from the main thread, but its result becomes visible when the main
 * thread drains its queue. The tests therefore either drain by hand, to look at the state in
 * between, or use Fetch, which drains until the operation is done.
 */
#include "platform/net/web_request.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/core/main_thread.h"
#include "support/content_fixture.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace {

using engine::WebRequest;
using engine::WebRequestResult;

// The checks here do not stop the test, so a request that fails to finish in time is still
// returned and its URL is printed.
std::shared_ptr<WebRequest> Fetch(const std::string& url) {
  auto request = WebRequest::Get(url);
  auto operation = request->SendWebRequest();
  EXPECT_TRUE(testsupport::DrainUntil([&] { return operation->isDone(); })) << url;
  EXPECT_TRUE(request->isDone());
  return request;
}

TEST(WebRequestLocal, ReadsFileUrlsOnALaterDrain) {
  testsupport::TempDir dir;
  // The length is passed because the data holds a NUL, where a plain C string would end; the byte
  // order mark in front must come back through bytes() untouched.
  testsupport::WriteFile(dir / "my file.bin", std::string("\xEF\xBB\xBFhi\0!", 6));
  auto request = WebRequest::Get("file://" + (dir / "my%20file.bin").string());
  auto operation = request->SendWebRequest();
  EXPECT_EQ(request->SendWebRequest(), operation);
  // Waits until the answer has been queued but does not run it, so the next two checks see a
  // finished read that is still unpublished.
  ASSERT_TRUE(testsupport::WaitForPosted());
  EXPECT_FALSE(operation->isDone());
  EXPECT_EQ(request->result(), WebRequestResult::InProgress);
  engine::MainThread::Drain();
  ASSERT_TRUE(operation->isDone());
  EXPECT_EQ(operation->webRequest(), request);
  EXPECT_EQ(request->result(), WebRequestResult::Success);
  EXPECT_EQ(request->responseCode(), 200);
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->bytes(), std::string("\xEF\xBB\xBFhi\0!", 6));
  EXPECT_EQ(request->downloadProgress(), 1.0f);
}

TEST(WebRequestLocal, ReadsEntriesOfThePackageThroughJarUrls) {
  testsupport::TempDir dir;
  auto package = testsupport::PackageBuilder()
                     .Add("assets/manifest_in", "catalogue text")
                     .Add("assets/login", "bundle bytes")
                     .WriteTo(dir / "base.apk")
                     .string();
  std::string prefix = "jar:file://" + package + "!/assets/";
  auto text = Fetch(prefix + "manifest_in");
  EXPECT_EQ(text->result(), WebRequestResult::Success);
  EXPECT_EQ(text->text(), "catalogue text");
  EXPECT_EQ(Fetch(prefix + "login")->bytes(), "bundle bytes");

  // An address that is well formed but names nothing readable gives a ProtocolError with 404; one
  // that cannot be used at all gives a ConnectionError with code 0. A package path containing ..
  // counts as malformed, not as absent.
  struct Case {
    std::string url;
    WebRequestResult result;
    long code;
    const char* error;
  };
  const Case failures[] = {
      {prefix + "absent", WebRequestResult::ProtocolError, 404, "HTTP/1.1 404 Not Found"},
      {"jar:file://" + (dir / "none.apk").string() + "!/assets/login", WebRequestResult::ProtocolError, 404,
       "HTTP/1.1 404 Not Found"},
      {prefix + "../../etc/passwd", WebRequestResult::ConnectionError, 0, "Malformed URL"},
      {"jar:file://" + package, WebRequestResult::ConnectionError, 0, "Malformed URL"},
      {"file://" + (dir / "absent.txt").string(), WebRequestResult::ProtocolError, 404,
       "HTTP/1.1 404 Not Found"},
      {"file://" + dir.str(), WebRequestResult::ProtocolError, 404, "HTTP/1.1 404 Not Found"},  // a folder
      {"file://relative/path", WebRequestResult::ConnectionError, 0, "Malformed URL"},
      {"gopher://host/x", WebRequestResult::ConnectionError, 0, "Unsupported Protocol"},
      {"no scheme", WebRequestResult::ConnectionError, 0, "Malformed URL"},
  };
  for (const auto& c : failures) {
    auto r = Fetch(c.url);
    EXPECT_EQ(r->result(), c.result) << c.url;
    EXPECT_EQ(r->responseCode(), c.code) << c.url;
    EXPECT_EQ(r->error(), c.error) << c.url;
    EXPECT_EQ(r->isHttpError(), c.result == WebRequestResult::ProtocolError);
    EXPECT_EQ(r->isNetworkError(), c.result == WebRequestResult::ConnectionError);
  }
}

// A scheme handler that answers from its own thread, as an HTTP client would.
class EchoHandler : public engine::WebRequestHandler {
 public:
  // Keeps the job so that a test can finish it later. The thread is joined, so the answer is in
  // before Start returns, yet the request stays open until the drain.
  void Start(std::shared_ptr<engine::WebRequestJob> job) override {
    started = job;
    if (answer)
      std::thread([job] {
        job->Finish({WebRequestResult::Success,
                     201,
                     {},
                     job->method() + " " + job->url() + " " + job->headers().at("X-Id")});
      }).join();
  }
  bool answer = true;
  std::shared_ptr<engine::WebRequestJob> started;
};

TEST(WebRequestHandlers, OtherSchemesPlugInByName) {
  auto handler = std::make_shared<EchoHandler>();
  // Registered in capitals, used and removed in lower case: the scheme name is matched without
  // regard to case.
  WebRequest::RegisterHandler("HTTP", handler);
  auto request = WebRequest::Get("http://127.0.0.1/x");
  // The handler reads this header with at(), which throws when it is absent.
  request->SetRequestHeader("X-Id", "7");
  auto operation = request->SendWebRequest();
  EXPECT_FALSE(operation->isDone());  // answered on the handler's thread, published on the drain
  engine::MainThread::Drain();
  ASSERT_TRUE(operation->isDone());
  EXPECT_EQ(request->responseCode(), 201);
  EXPECT_EQ(request->text(), "GET http://127.0.0.1/x 7");

  // Abort wins over a late answer.
  handler->answer = false;
  auto slow = WebRequest::Get("http://127.0.0.1/slow");
  auto slowOp = slow->SendWebRequest();
  slow->Abort();
  EXPECT_TRUE(handler->started->cancelled());
  // The job is finished after the abort, so its text must not reach the request, which reports the
  // abort instead.
  handler->started->Finish({WebRequestResult::Success, 200, {}, "late"});
  engine::MainThread::Drain();
  ASSERT_TRUE(slowOp->isDone());
  EXPECT_EQ(slow->error(), "Request aborted");
  EXPECT_TRUE(slow->isNetworkError());
  EXPECT_EQ(slow->text(), "");

  WebRequest::UnregisterHandler("http");
  EXPECT_EQ(Fetch("http://127.0.0.1/x")->error(), "Unsupported Protocol");
}

}  // namespace
