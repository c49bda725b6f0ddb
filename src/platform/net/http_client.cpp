/*
 * Passes requests from any thread to one worker that drives them through curl, and also offers a
 * blocking path that bypasses the worker. The mutex guards the queue, the stop flag and the count,
 * while the active transfers belong to the worker alone and need no lock. A request counts from
 * queueing until its completion has been issued, and stopping cancels whatever is left before the
 * thread is joined.
 */
#include "platform/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/http_transfer.h"

namespace engine {

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
  // Folds ASCII letters only, whatever the locale. The comparison below also needs equal lengths,
  // so "Content" does not match "Content-Type".
  auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
  for (const auto& [key, value] : headers) {
    if (std::equal(key.begin(), key.end(), name.begin(), name.end(),
                   [&](char a, char b) { return lower(a) == lower(b); }))
      return value;
  }
  return std::nullopt;
}

// The flag is set before the wake-up, so the loop pass that follows sees it. The completion itself
// comes later from the worker. `wake_` stays empty for a request made by Perform.
void HttpRequest::Cancel() {
  cancel_.store(true, std::memory_order_release);
  if (wake_) wake_();
}

// The worker thread and its curl multi handle. Requests arrive through `incoming_`; the loop
// adds them, runs the transfers, notices cancels and hands each completion to the main thread.
class HttpWorker {
 public:
  HttpWorker() {
    GlobalInit();
    multi_ = curl_multi_init();
  }

  // Must have finished before the first curl handle is made. Either a worker or Perform may get
  // here first, and a concurrent caller waits for the one that does.
  static void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  }

  // Stop must have run before: the loop uses the multi handle, and destroying a std::thread that
  // is still joinable ends the process.
  ~HttpWorker() {
    if (multi_) curl_multi_cleanup(multi_);
  }

  void Start() {
    thread_ = std::thread([this] { Run(); });
  }

  void Stop() {
    {
      // Setting the flag under the lock leaves no gap: a request is either queued before the
      // loop's last swap, or Queue sees the flag and cancels it.
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    Wake();
    if (thread_.joinable()) thread_.join();
  }

  void Queue(std::shared_ptr<HttpRequest> request) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) {
        // This request was never counted, so it needs no Retire.
        HttpTransfer(std::move(request)).FinishCancelled();
        return;
      }
      incoming_.push_back(std::move(request));
      ++count_;
    }
    Wake();
  }

  // One of the few multi calls allowed from another thread. If the worker is not polling at that
  // moment, its next poll returns at once, so the wake-up is not lost.
  void Wake() {
    if (multi_) curl_multi_wakeup(multi_);
  }

  std::size_t count() const {
    std::lock_guard lock(mutex_);
    return count_;
  }

 private:
  void Run() {
    for (;;) {
      std::vector<std::shared_ptr<HttpRequest>> arrived;
      bool stopping;
      {
        std::lock_guard lock(mutex_);
        arrived.swap(incoming_);
        stopping = stopping_;
      }
      // Runs even on the last pass, so that late arrivals join the active list and are cancelled
      // with the rest below.
      for (auto& request : arrived) Begin(std::move(request));
      if (stopping) break;
      DropCancelled();
      int running = 0;
      curl_multi_perform(multi_, &running);
      CollectFinished();
      // Sleeps until a socket is ready, a wake-up comes or 250 ms have passed.
      curl_multi_poll(multi_, nullptr, 0, 250, nullptr);
    }
    for (auto& t : active_) {
      // The handle has to leave the multi handle before the transfer's destructor cleans it up.
      curl_multi_remove_handle(multi_, t->easy());
      t->FinishCancelled();
    }
    Retire(active_.size());
    active_.clear();
  }

  // The request either becomes active or ends here with one completion and one Retire.
  void Begin(std::shared_ptr<HttpRequest> request) {
    auto transfer = std::make_unique<HttpTransfer>(std::move(request));
    if (transfer->request()->cancelRequested()) {
      transfer->FinishCancelled();
      return Retire(1);
    }
    // A failed Setup has already completed the request with its error.
    if (!transfer->Setup()) return Retire(1);
    if (curl_multi_add_handle(multi_, transfer->easy()) != CURLM_OK) {
      transfer->FinishWithError(HttpResult::NetworkError, "cannot start the transfer");
      return Retire(1);
    }
    active_.push_back(std::move(transfer));
  }

  void DropCancelled() {
    // A partition, not remove_if, because the cancelled transfers must stay intact behind `it` for
    // the loop below to finish them.
    auto it = std::stable_partition(active_.begin(), active_.end(),
                                    [](const auto& t) { return !t->request()->cancelRequested(); });
    std::size_t dropped = 0;
    for (auto d = it; d != active_.end(); ++d, ++dropped) {
      curl_multi_remove_handle(multi_, (*d)->easy());
      (*d)->FinishCancelled();
    }
    active_.erase(it, active_.end());
    Retire(dropped);
  }

  void CollectFinished() {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      // Both values are copied out now because removing the handle invalidates the message.
      CURL* easy = msg->easy_handle;
      CURLcode code = msg->data.result;
      auto it =
          std::find_if(active_.begin(), active_.end(), [easy](const auto& t) { return t->easy() == easy; });
      if (it == active_.end()) continue;
      curl_multi_remove_handle(multi_, easy);
      (*it)->Finish(code);
      active_.erase(it);
      Retire(1);
    }
  }

  void Retire(std::size_t n) {
    std::lock_guard lock(mutex_);
    count_ -= n;
  }

  CURLM* multi_ = nullptr;
  std::thread thread_;
  mutable std::mutex mutex_;
  bool stopping_ = false;
  std::size_t count_ = 0;
  std::vector<std::shared_ptr<HttpRequest>> incoming_;
  std::vector<std::unique_ptr<HttpTransfer>> active_;  // worker thread only
};

HttpClient::HttpClient() : worker_(std::make_shared<HttpWorker>()) { worker_->Start(); }

HttpClient::~HttpClient() { worker_->Stop(); }

std::shared_ptr<HttpRequest> HttpClient::Send(HttpRequestOptions options) {
  auto request = std::make_shared<HttpRequest>(std::move(options));
  // Weak, so that a handle the caller keeps does not keep the worker alive; a Cancel after the
  // client is gone just sets the flag.
  std::weak_ptr<HttpWorker> worker = worker_;
  request->wake_ = [worker] {
    if (auto w = worker.lock()) w->Wake();
  };
  worker_->Queue(request);
  return request;
}

HttpResponse HttpClient::Perform(HttpRequestOptions options, std::function<bool(std::string_view)> sink) {
  HttpWorker::GlobalInit();
  auto request = std::make_shared<HttpRequest>(std::move(options));
  HttpTransfer transfer(request, std::move(sink));
  // If Setup fails, it has already stored its error in the response, so the return below is valid
  // either way.
  if (transfer.Setup()) transfer.Finish(curl_easy_perform(transfer.easy()));
  return request->response();
}

std::size_t HttpClient::activeCount() const { return worker_->count(); }

HttpClient& HttpClient::Shared() {
  // Built on first use and destroyed at process exit, which cancels what is running and joins its
  // worker.
  static HttpClient client;
  return client;
}

}  // namespace engine
