/*
 * Connects WebRequest jobs to the shared HttpClient. Start turns a job's URL and timeout into
 * request options, progress flows back as a fraction, and the final HttpResponse is translated
 * into the WebResponse that finishes the job. Cancelling is polled: the job's flag is looked at
 * only when the client reports progress.
 */
#include "platform/net/web_request_http.h"

#include <chrono>
#include <memory>

#include "platform/net/http_client.h"
#include "platform/net/web_request.h"

namespace engine {
namespace {

WebResponse ToWebResponse(const HttpResponse& r) {
  WebResponse out;
  out.responseCode = r.statusCode;
  out.error = r.error;
  switch (r.result) {
    case HttpResult::Success:
      out.result = WebRequestResult::Success;
      out.body = r.body;
      break;
    case HttpResult::HttpError: out.result = WebRequestResult::ProtocolError; break;
    case HttpResult::FileError: out.result = WebRequestResult::DataProcessingError; break;
    case HttpResult::Cancelled:
    case HttpResult::NetworkError: out.result = WebRequestResult::ConnectionError; break;
  }
  // A failed response leaves with some error text, and its body stays empty because only Success
  // copies it.
  if (out.result != WebRequestResult::Success && out.error.empty()) out.error = "request failed";
  return out;
}

class HttpWebRequestHandler : public WebRequestHandler {
 public:
  void Start(std::shared_ptr<WebRequestJob> job) override {
    HttpRequestOptions options;
    options.url = job->url();
    options.timeout = std::chrono::seconds(job->timeoutSeconds());
    // The progress callback is built before Send returns the request it may cancel, so both share
    // this slot. Until it is filled, lock() gives null and no cancel is made.
    auto request = std::make_shared<std::weak_ptr<HttpRequest>>();
    options.onProgress = [job, request](int percent) {
      job->ReportProgress(static_cast<float>(percent) / 100.0f);
      if (job->cancelled())
        if (auto r = request->lock()) r->Cancel();
    };
    options.onComplete = [job](const HttpResponse& response) { job->Finish(ToWebResponse(response)); };
    *request = HttpClient::Shared().Send(std::move(options));
  }
};

}  // namespace

void RegisterHttpWebRequests() {
  static auto handler = std::make_shared<HttpWebRequestHandler>();
  WebRequest::RegisterHandler("http", handler);
  WebRequest::RegisterHandler("https", handler);
}

void UnregisterHttpWebRequests() {
  WebRequest::UnregisterHandler("http");
  WebRequest::UnregisterHandler("https");
}

}  // namespace engine
