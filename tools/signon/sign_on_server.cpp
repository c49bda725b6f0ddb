/*
 * Answers sign-on requests from a record and a chosen behaviour. The constructor routes the API
 * names to Handle, which logs the request and copies what it needs under mutex_, then waits and
 * answers from those copies without the lock. The setters take the same lock, so they can be
 * called while the server runs and affect requests handled afterwards.
 */
#include "signon/sign_on_server.h"

namespace signon {

// The pointer refers into params, so it lasts only as long as this request object. With "a=1&a=2",
// Param("a") points to "1".
const std::string* SignOnRequest::Param(const std::string& key) const {
  for (const auto& [k, v] : params)
    if (k == key) return &v;
  return nullptr;
}

SignOnServer::SignOnServer(SignOnRecord record) : record_(std::move(record)) {
  for (const char* api : {"ssoGetServerList", "ssoMergeQueryUser", "ssoMergeQuerySMS"}) {
    std::string name = api;
    // The pattern takes the bare "/ssoGetServerList" as well as "/x/y/ssoGetServerList". name is
    // captured by value because the handler outlives this loop.
    http_.server().Get("(/.*)?/" + name, [this, name](const httplib::Request& req, httplib::Response& res) {
      Handle(req, res, name);
    });
  }
}

// Stops the handlers while the members they use still exist.
SignOnServer::~SignOnServer() { Stop(); }

bool SignOnServer::Start(const std::string& host, int port) { return http_.Start(host, port); }

void SignOnServer::Stop() { http_.Stop(); }

void SignOnServer::SetRecord(SignOnRecord record) {
  std::lock_guard lock(mutex_);
  record_ = std::move(record);
}

SignOnRecord SignOnServer::record() const {
  std::lock_guard lock(mutex_);
  return record_;
}

void SignOnServer::SetBehaviour(SignOnBehaviour behaviour) {
  std::lock_guard lock(mutex_);
  standing_ = behaviour;
}

void SignOnServer::QueueBehaviour(SignOnBehaviour behaviour) {
  std::lock_guard lock(mutex_);
  queued_.push_back(behaviour);
}

void SignOnServer::SetAnswerText(const std::string& api, std::optional<std::string> text) {
  std::lock_guard lock(mutex_);
  if (text) answerTexts_[api] = std::move(*text);
  else answerTexts_.erase(api);
}

std::vector<SignOnRequest> SignOnServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t SignOnServer::requestCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

void SignOnServer::Handle(const httplib::Request& req, httplib::Response& res, const std::string& api) {
  SignOnBehaviour behaviour;
  SignOnRecord record;
  std::optional<std::string> answerText;
  {
    // Logging and taking a queued behaviour share one lock, so the nth queued behaviour goes to
    // the requests in the order they are logged.
    std::lock_guard lock(mutex_);
    SignOnRequest seen;
    seen.api = api;
    seen.path = req.path;
    auto q = req.target.find('?');
    if (q != std::string::npos) seen.query = req.target.substr(q + 1);
    seen.params = ParseQuery(seen.query);
    requests_.push_back(std::move(seen));
    if (!queued_.empty()) {
      behaviour = queued_.front();
      queued_.pop_front();
    } else {
      behaviour = standing_;
    }
    // Copied before the delay, so a SetRecord during the wait doesn't change this answer.
    record = record_;
    if (auto it = answerTexts_.find(api); it != answerTexts_.end()) answerText = it->second;
  }

  // Pause returns false when the server stops during the wait; the request then ends with 503
  // instead of holding up the shutdown.
  if (behaviour.delay.count() > 0 && !http_.Pause(behaviour.delay)) {
    res.status = 503;
    return;
  }

  switch (behaviour.mode) {
    case SignOnMode::ServerError:
      res.status = 500;
      res.set_content("internal error", "text/plain");
      return;
    case SignOnMode::Close:
      // Headers go out, then the provider gives up: the client sees the connection drop.
      res.set_chunked_content_provider("application/json",
                                       [](std::size_t, httplib::DataSink&) { return false; });
      return;
    case SignOnMode::BadJson: res.set_content("{\"succ\": true, \"bd_url\": ", "application/json"); return;
    case SignOnMode::Code203:
    case SignOnMode::Code214:
    case SignOnMode::Code215:
      // Only the local copy changes, so later requests still see the record as it was set.
      record.succ = false;
      record.err = behaviour.mode == SignOnMode::Code203   ? 203
                   : behaviour.mode == SignOnMode::Code214 ? 214
                                                           : 215;
      break;
    case SignOnMode::Answer: break;
  }
  // A fixed text applies in Answer mode only; the error codes are still built from the record.
  if (answerText && behaviour.mode == SignOnMode::Answer) {
    res.set_content(*answerText, "application/json");
    return;
  }
  res.set_content(ToJson(record).dump(), "application/json");
}

}  // namespace signon
