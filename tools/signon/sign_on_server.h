#pragma once
// The local sign-on server: answers "ssoGetServerList", "ssoMergeQueryUser" and "ssoMergeQuerySMS"
// under any path prefix (so one server can stand for several sign-on addresses) with the JSON
// built from its record, or misbehaves as told: late, 500, a dropped connection, broken JSON, or
// the error codes 203, 214 and 215. Every request is recorded for tests.
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "signon/loopback_http_server.h"
#include "signon/sign_on_record.h"

namespace signon {

enum class SignOnMode {
  Answer,       // the record as it is
  ServerError,  // status 500
  Close,        // the connection is dropped before the body
  BadJson,      // a body that is not JSON
  Code203,      // the record with succ false and err 203 (c_d_url as the record has it)
  Code214,      // the record with succ false and err 214 (err_t as the record has it)
  Code215,
};

struct SignOnBehaviour {
  SignOnMode mode = SignOnMode::Answer;
  std::chrono::milliseconds delay{0};  // before answering; cut short when the server stops
};

struct SignOnRequest {
  std::string api;                                          // "ssoGetServerList", ...
  std::string path;                                         // the whole path, prefix included
  std::string query;                                        // raw, as sent
  std::vector<std::pair<std::string, std::string>> params;  // decoded, in the order sent

  // The decoded value of the first parameter of that name, or nullptr.
  const std::string* Param(const std::string& key) const;
};

class SignOnServer {
 public:
  explicit SignOnServer(SignOnRecord record = {});
  ~SignOnServer();

  // On 127.0.0.1 by default; port 0 picks a free port.
  bool Start(const std::string& host = "127.0.0.1", int port = 0);
  void Stop();
  int port() const { return http_.port(); }
  // "http://127.0.0.1:<port>/": a sign-on address (the client appends the API name).
  std::string baseUrl() const { return http_.baseUrl(); }

  void SetRecord(SignOnRecord record);
  SignOnRecord record() const;
  // The behaviour of every request from now on.
  void SetBehaviour(SignOnBehaviour behaviour);
  // Behaviours for the next requests, one each, before the standing one applies again.
  void QueueBehaviour(SignOnBehaviour behaviour);
  // In the answering mode the API named answers exactly this body instead of the record's JSON
  // (the merge queries' own answers, or a hand-made sign-on answer); nullopt goes back to the record.
  void SetAnswerText(const std::string& api, std::optional<std::string> text);

  std::vector<SignOnRequest> requests() const;
  std::size_t requestCount() const;

 private:
  void Handle(const httplib::Request& req, httplib::Response& res, const std::string& api);

  LoopbackHttpServer http_;
  mutable std::mutex mutex_;
  SignOnRecord record_;
  SignOnBehaviour standing_;
  std::deque<SignOnBehaviour> queued_;
  std::map<std::string, std::string> answerTexts_;
  std::vector<SignOnRequest> requests_;
};

}  // namespace signon
