/*
 * Runs a GET request by handing a job to the handler of the URL's scheme and publishing the answer
 * on the main thread. SendWebRequest copies the request's settings into a WebRequestJob, starts
 * the built-in local handler or a registered one, and returns the operation. The job ends with
 * Finish, which posts the response to the main thread, where Deliver stores it and completes the
 * operation. Results are written without a lock, so the request itself belongs to the main thread;
 * the job is what workers share.
 */
#include "platform/net/web_request.h"

#include <thread>

#include "platform/assets/bundle_file.h"
#include "platform/assets/package.h"
#include "platform/core/main_thread.h"

namespace engine {
namespace {

std::mutex handlersMutex;
std::map<std::string, std::shared_ptr<WebRequestHandler>>& handlers() {
  static std::map<std::string, std::shared_ptr<WebRequestHandler>> h;
  return h;
}

// Changes ASCII letters only, whatever the locale.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes in one pass: "a%20b" gives "a b" and "%2541" gives "%41". An incomplete or non-hex
// escape such as "%4" or "%zz" is copied as it stands.
std::string PercentDecode(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      int hi = HexValue(s[i + 1]), lo = HexValue(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

// Gives a missing local file the same shape as a server's 404.
WebResponse NotFound() { return {WebRequestResult::ProtocolError, 404, "HTTP/1.1 404 Not Found", {}}; }
WebResponse Found(std::string body) { return {WebRequestResult::Success, 200, {}, std::move(body)}; }

// file:// and jar:file://...!/entry, read on a worker thread.
class LocalHandler : public WebRequestHandler {
 public:
  void Start(std::shared_ptr<WebRequestJob> job) override {
    std::thread([job] { job->Finish(Read(job->url())); }).detach();
  }

 private:
  static WebResponse Read(const std::string& url) {
    if (StartsWith(Lower(url), "jar:")) {
      std::string inner = url.substr(4);
      std::string packagePath = FileUrlToPath(inner.substr(0, inner.rfind("!/")));
      auto bang = inner.rfind("!/");
      if (bang == std::string::npos || packagePath.empty())
        return {WebRequestResult::ConnectionError, 0, "Malformed URL", {}};
      std::string entry = PercentDecode(inner.substr(bang + 2));
      // Checked after decoding, so the test sees the same name that the package's Read gets.
      if (!Package::IsSafeEntryName(entry))
        return {WebRequestResult::ConnectionError, 0, "Malformed URL", {}};
      auto package = Package::Open(packagePath);
      if (!package) return NotFound();
      auto bytes = package->Read(entry);
      if (!bytes) return NotFound();
      return Found(std::move(*bytes));
    }
    std::string path = FileUrlToPath(url);
    if (path.empty()) return {WebRequestResult::ConnectionError, 0, "Malformed URL", {}};
    std::string body;
    if (!ReadWholeFile(path, body)) return NotFound();
    return Found(std::move(body));
  }
};

}  // namespace

std::string FileUrlToPath(const std::string& url) {
  if (!StartsWith(Lower(url), "file://")) return {};
  std::string rest = url.substr(7);
  if (StartsWith(Lower(rest), "localhost/")) rest = rest.substr(9);
  if (rest.empty() || rest.front() != '/') return {};
  return PercentDecode(rest);
}

void WebRequestJob::Finish(WebResponse response) {
  // The atomic exchange picks one winner when an abort and an answer race.
  if (finished_.exchange(true)) return;
  progress_.store(1.0f, std::memory_order_release);
  std::function<void(WebResponse)> deliver;
  {
    std::lock_guard lock(mutex_);
    // The closure holds the request and the request holds the job; emptying deliver_ breaks that
    // cycle.
    deliver.swap(deliver_);
  }
  if (!deliver) return;
  MainThread::Post([deliver = std::move(deliver), response = std::move(response)]() mutable {
    deliver(std::move(response));
  });
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(url)));
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
  headers_[name] = value;
}

float WebRequest::downloadProgress() const {
  if (isDone()) return 1.0f;
  return job_ ? job_->progress() : 0.0f;
}

void WebRequest::RegisterHandler(const std::string& scheme, std::shared_ptr<WebRequestHandler> handler) {
  std::string s = Lower(scheme);
  if (s == "file" || s == "jar") return;
  std::lock_guard lock(handlersMutex);
  handlers()[s] = std::move(handler);
}

void WebRequest::UnregisterHandler(const std::string& scheme) {
  std::lock_guard lock(handlersMutex);
  handlers().erase(Lower(scheme));
}

std::shared_ptr<WebRequestAsyncOperation> WebRequest::SendWebRequest() {
  if (auto existing = operation_.lock()) return existing;
  if (job_) return nullptr;  // sent before, its operation is gone
  auto operation = std::make_shared<WebRequestAsyncOperation>();
  operation->request_ = shared_from_this();
  operation_ = operation;
  job_ = std::make_shared<WebRequestJob>();
  job_->url_ = url_;
  job_->method_ = "GET";
  job_->headers_ = headers_;
  job_->timeout_ = timeout_;
  // The closure keeps this request alive until its answer arrives.
  job_->deliver_ = [self = shared_from_this()](WebResponse response) { self->Deliver(std::move(response)); };

  std::string scheme = Lower(url_.substr(0, url_.find(':')));
  std::shared_ptr<WebRequestHandler> handler;
  if (url_.find(':') == std::string::npos) {
    // Early failures go through Finish too, so the caller holds the operation before it completes.
    job_->Finish({WebRequestResult::ConnectionError, 0, "Malformed URL", {}});
    return operation;
  }
  if (scheme == "file" || scheme == "jar") {
    static auto local = std::make_shared<LocalHandler>();
    handler = local;
  } else {
    // The pointer is copied and the lock released before Start, so a handler may register or
    // unregister schemes from there.
    std::lock_guard lock(handlersMutex);
    auto it = handlers().find(scheme);
    if (it != handlers().end()) handler = it->second;
  }
  if (!handler) {
    job_->Finish({WebRequestResult::ConnectionError, 0, "Unsupported Protocol", {}});
    return operation;
  }
  handler->Start(job_);
  return operation;
}

void WebRequest::Abort() {
  if (!job_ || isDone()) return;
  job_->cancelled_.store(true, std::memory_order_release);
  // If an answer was already posted, this call does nothing and that answer is still delivered.
  job_->Finish({WebRequestResult::ConnectionError, 0, "Request aborted", {}});
}

void WebRequest::Deliver(WebResponse response) {
  // An InProgress from a handler would leave isDone() false for good, so it becomes an error.
  result_ = response.result == WebRequestResult::InProgress ? WebRequestResult::DataProcessingError
                                                            : response.result;
  responseCode_ = response.responseCode;
  error_ = std::move(response.error);
  body_ = std::move(response.body);
  // The fields are set first, so whoever the operation notifies sees the final result. They are
  // kept even when the operation is gone.
  if (auto operation = operation_.lock()) operation->Complete();
}

}  // namespace engine
