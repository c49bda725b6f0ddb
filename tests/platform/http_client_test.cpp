#include "platform/net/http_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/main_thread.h"
#include "signon/loopback_http_server.h"
#include "support/http_fixture.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace {

using namespace std::chrono_literals;
using engine::HttpResult;

constexpr std::size_t kBigSize = 256 * 1024;

std::string BigBody() {
  std::string body(kBigSize, '\0');
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7 + 3);
  return body;
}

struct Upload {
  std::vector<std::pair<std::string, std::string>> fields;
  std::string fileField, fileName, contentType, fileData;
};

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThread::BindToCurrentThread();
    auto& s = http_.server();
    s.Get("/text", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Test", "yes");
      res.set_content("h\xC3\xA9llo", "text/plain; charset=utf-8");
    });
    s.Get("/empty",
          [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
    s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content("status page", "text/plain");
    });
    s.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
    // The body in 16 KiB pieces with a pause after each, so progress and cancel can be seen.
    s.Get("/big", [this](const httplib::Request& req, httplib::Response& res) {
      auto pause = std::chrono::milliseconds(req.has_param("slow") ? 100 : 2);
      res.set_content_provider(
          kBigSize, "application/octet-stream",
          [this, pause](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            static const std::string body = BigBody();
            std::size_t n = std::min<std::size_t>(length, 16 * 1024);
            if (!sink.write(body.data() + offset, n)) return false;
            return http_.Pause(pause);
          });
    });
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      http_.Pause(10s);
      res.set_content("late", "text/plain");
    });
    s.Post("/upload", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      for (const auto& [name, part] : req.files) {
        if (part.filename.empty()) {
          upload_.fields.emplace_back(name, part.content);
        } else {
          upload_.fileField = name;
          upload_.fileName = part.filename;
          upload_.contentType = part.content_type;
          upload_.fileData = part.content;
        }
      }
      res.set_content("stored", "text/plain");
    });
    ASSERT_TRUE(http_.Start());
  }

  std::string Url(const std::string& path) const { return http_.baseUrl() + path; }

  signon::LoopbackHttpServer http_;
  engine::HttpClient client_;
  std::mutex mutex_;
  Upload upload_;
};

TEST_F(HttpClientTest, TextGetGivesBodyStatusAndHeaders) {
  auto response = testsupport::Fetch(client_, {.url = Url("text")});
  ASSERT_TRUE(response.ok()) << response.error;
  EXPECT_EQ(response.statusCode, 200);
  EXPECT_EQ(response.body, "h\xC3\xA9llo");
  EXPECT_EQ(response.Header("x-TEST"), "yes");
  EXPECT_TRUE(response.error.empty());

  auto redirected = testsupport::Fetch(client_, {.url = Url("redirect")});
  EXPECT_TRUE(redirected.ok());
  EXPECT_EQ(redirected.body, "h\xC3\xA9llo");

  auto empty = testsupport::Fetch(client_, {.url = Url("empty")});
  EXPECT_TRUE(empty.ok());
  EXPECT_EQ(empty.body, "");
}

TEST_F(HttpClientTest, CompletionArrivesOnlyThroughTheMainThreadQueue) {
  std::atomic<int> calls{0};
  auto request = client_.Send({.url = Url("text"), .onComplete = [&](const engine::HttpResponse& r) {
                                 EXPECT_TRUE(engine::MainThread::IsMainThread());
                                 EXPECT_EQ(r.body, "h\xC3\xA9llo");
                                 ++calls;
                               }});
  // Wait for the worker to finish without draining: nothing may be visible yet.
  ASSERT_TRUE(testsupport::WaitFor([&] { return client_.activeCount() == 0; }, 20s));
  EXPECT_FALSE(request->isDone());
  EXPECT_EQ(calls, 0);
  engine::MainThread::Drain();
  EXPECT_TRUE(request->isDone());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(request->response().body, "h\xC3\xA9llo");
}

TEST_F(HttpClientTest, FailuresAreReportedWithTheirKind) {
  signon::LoopbackHttpServer closed;
  ASSERT_TRUE(closed.Start());
  std::string refused = closed.baseUrl() + "text";
  closed.Stop();

  struct Case {
    std::string url;
    HttpResult result;
    long status;
    std::string errorPart;
  };
  std::vector<Case> cases = {
      {Url("status/404"), HttpResult::HttpError, 404, "404"},
      {Url("status/500"), HttpResult::HttpError, 500, "500"},
      {refused, HttpResult::NetworkError, 0, ""},
      {"file:///etc/hostname", HttpResult::NetworkError, 0, ""},  // only http and https are fetched
  };
  for (const auto& c : cases) {
    auto response = testsupport::Fetch(client_, {.url = c.url});
    EXPECT_EQ(response.result, c.result) << c.url;
    EXPECT_EQ(response.statusCode, c.status) << c.url;
    EXPECT_FALSE(response.error.empty()) << c.url;
    EXPECT_NE(response.error.find(c.errorPart), std::string::npos) << response.error;
  }
}

TEST_F(HttpClientTest, TimeoutEndsASilentServer) {
  auto started = std::chrono::steady_clock::now();
  auto response = testsupport::Fetch(client_, {.url = Url("slow"), .timeout = 300ms});
  EXPECT_EQ(response.result, HttpResult::NetworkError);
  EXPECT_NE(response.error.find("timed out"), std::string::npos) << response.error;
  EXPECT_LT(std::chrono::steady_clock::now() - started, 8s);
}

TEST_F(HttpClientTest, FileGetReplacesTheTargetOnlyWhenComplete) {
  testsupport::TempDir dir;
  auto target = dir / "bundle.bin";
  testsupport::WriteFile(target, "old");
  std::vector<int> progress;
  auto response = testsupport::Fetch(client_, {.url = Url("big"),
                                               .targetFile = target.string(),
                                               .tempFile = (dir / "bundle.bin.tmp.1").string(),
                                               .onProgress = [&](int p) { progress.push_back(p); }});
  ASSERT_TRUE(response.ok()) << response.error;
  EXPECT_EQ(testsupport::ReadFile(target), BigBody());
  EXPECT_TRUE(response.body.empty());
  ASSERT_FALSE(progress.empty());
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(progress.back(), 100);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary file left

  progress.clear();
  auto failed = testsupport::Fetch(client_, {.url = Url("status/404"),
                                             .targetFile = target.string(),
                                             .onProgress = [&](int p) { progress.push_back(p); }});
  EXPECT_EQ(failed.result, HttpResult::HttpError);
  EXPECT_TRUE(progress.empty());
  EXPECT_EQ(testsupport::ReadFile(target), BigBody());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(HttpClientTest, CancelledFileGetLeavesNoFile) {
  testsupport::TempDir dir;
  auto target = dir / "bundle.bin";
  std::shared_ptr<engine::HttpRequest> request;
  std::vector<int> progress;
  request = client_.Send({.url = Url("big?slow=1"), .targetFile = target.string(), .onProgress = [&](int p) {
                            progress.push_back(p);
                            request->Cancel();
                          }});
  ASSERT_TRUE(testsupport::DrainUntil([&] { return request->isDone(); }));
  EXPECT_EQ(request->response().result, HttpResult::Cancelled);
  EXPECT_FALSE(progress.empty());
  EXPECT_LT(progress.back(), 100);
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(HttpClientTest, UnwritableTargetIsAFileError) {
  testsupport::TempDir dir;
  auto response =
      testsupport::Fetch(client_, {.url = Url("text"), .targetFile = (dir / "missing/x.bin").string()});
  EXPECT_EQ(response.result, HttpResult::FileError);
  EXPECT_NE(response.error.find("missing/x.bin"), std::string::npos);
}

TEST_F(HttpClientTest, HttpsRefusesAnUntrustedCertificate) {
  testsupport::TempDir dir;
  ASSERT_TRUE(
      testsupport::WriteSelfSignedCertificate((dir / "cert.pem").string(), (dir / "key.pem").string()));
  signon::LoopbackHttpServer secure((dir / "cert.pem").string(), (dir / "key.pem").string());
  std::atomic<int> served{0};
  secure.server().Get("/text", [&](const httplib::Request&, httplib::Response& res) {
    ++served;
    res.set_content("secret", "text/plain");
  });
  ASSERT_TRUE(secure.Start());
  ASSERT_EQ(secure.baseUrl().rfind("https://", 0), 0u);
  auto response = testsupport::Fetch(client_, {.url = secure.baseUrl() + "text"});
  EXPECT_EQ(response.result, HttpResult::NetworkError);
  EXPECT_NE(response.error.find("certificate"), std::string::npos) << response.error;
  EXPECT_EQ(served, 0);
}

TEST_F(HttpClientTest, MultipartPostDeliversFieldsAndFile) {
  std::string picture("\x89PNG\r\n\x1A\n\0\xFF", 10);
  auto response = testsupport::Fetch(
      client_, {.url = Url("upload"),
                .formFields = {{"uid", "42"}, {"localPath", "/data/playericons/a b&c=d.png"}},
                .formFile = engine::HttpFormFile{"fileUpload", "a.png", "image/png", picture}});
  ASSERT_TRUE(response.ok()) << response.error;
  EXPECT_EQ(response.body, "stored");
  std::lock_guard lock(mutex_);
  std::sort(upload_.fields.begin(), upload_.fields.end());
  EXPECT_EQ(upload_.fields, (std::vector<std::pair<std::string, std::string>>{
                                {"localPath", "/data/playericons/a b&c=d.png"}, {"uid", "42"}}));
  EXPECT_EQ(upload_.fileField, "fileUpload");
  EXPECT_EQ(upload_.fileName, "a.png");
  EXPECT_EQ(upload_.contentType, "image/png");
  EXPECT_EQ(upload_.fileData, picture);
}

TEST_F(HttpClientTest, BlockingPerformStaysOnItsThread) {
  std::string streamed;
  engine::HttpResponse whole, stopped, text;
  std::vector<int> progress;
  std::thread worker([&] {
    whole =
        engine::HttpClient::Perform({.url = Url("big"), .onProgress = [&](int p) { progress.push_back(p); }},
                                    [&](std::string_view piece) {
                                      streamed.append(piece);
                                      return true;
                                    });
    stopped = engine::HttpClient::Perform({.url = Url("big")}, [](std::string_view) { return false; });
    text = engine::HttpClient::Perform({.url = Url("status/404")});
  });
  worker.join();
  EXPECT_EQ(engine::MainThread::Pending(), 0u);
  ASSERT_TRUE(whole.ok()) << whole.error;
  EXPECT_EQ(streamed, BigBody());
  EXPECT_TRUE(whole.body.empty());
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 100);
  EXPECT_EQ(stopped.result, HttpResult::Cancelled);
  EXPECT_EQ(text.result, HttpResult::HttpError);
  EXPECT_EQ(text.body, "status page");
}

TEST_F(HttpClientTest, DestroyingTheClientCancelsWhatRuns) {
  std::shared_ptr<engine::HttpRequest> request;
  {
    engine::HttpClient shortLived;
    request = shortLived.Send({.url = Url("slow")});
    // Let the request reach the server before the client goes.
    testsupport::DrainUntil([&] { return false; }, 100ms);
  }
  ASSERT_TRUE(testsupport::DrainUntil([&] { return request->isDone(); }));
  EXPECT_EQ(request->response().result, HttpResult::Cancelled);
}

}  // namespace
