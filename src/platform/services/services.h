#pragma once
// Platform services this machine does not have (the Android side, the SDKs). Every call is
// recorded with its arguments and answered from a programmable table, so that tests and the demo
// decide what the platform says; unprogrammed calls get defaults that let the client run.
// Answers and notices may arrive on any thread, as they do on a device.
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine::services {

using Value = nlohmann::ordered_json;

struct Call {
  std::string service;  // an SDK part ("Firebase.Analytics") or an Android-side class name
  std::string method;
  Value args = Value::array();
};

// Raised at the call site by a call programmed to fail.
class ServiceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using AnswerFn = std::function<Value(const Call&)>;
using Completion = std::function<void(const Value&)>;
using NoticeHandler = std::function<void(const Value&)>;

// A completion value standing for a faulted task.
Value Fault(std::string message);
bool IsFault(const Value& value);

class Services {
 public:
  // Records the call and returns its answer. Throws ServiceError when programmed to fail.
  static Value Invoke(std::string_view service, std::string_view method, Value args = Value::array());
  // Records the call; `done` gets the answer at once, or, while the method is held, when Release
  // hands it over on the releasing thread. A failure programmed for it throws here, at the call.
  static void InvokeAsync(std::string_view service, std::string_view method, Value args, Completion done);

  // Notices a service sends on its own (push token, conversion data, unread counts).
  static std::uint64_t Subscribe(std::string_view service, std::string_view notice, NoticeHandler handler);
  // Once this returns the handler never runs again (a call in flight on another thread is waited for).
  static void Unsubscribe(std::uint64_t id);
  // Runs the subscribed handlers on the calling thread, in subscription order.
  static void Notify(std::string_view service, std::string_view notice, const Value& value);

  // --- programming (tests, demo) ---
  static void Program(std::string_view service, std::string_view method, Value answer);
  static void ProgramFn(std::string_view service, std::string_view method, AnswerFn answer);
  static void ProgramFailure(std::string_view service, std::string_view method, std::string message);
  // Held asynchronous calls wait for Release; releasing with no answer uses the programmed one.
  static void Hold(std::string_view service, std::string_view method, bool hold);
  static bool Release(std::string_view service, std::string_view method, std::optional<Value> answer = {});
  static std::size_t HeldCount(std::string_view service, std::string_view method);

  // The recorded calls, oldest first (the latest 50,000).
  static std::vector<Call> Calls();
  static std::vector<Call> Calls(std::string_view service);
  static std::vector<Call> Calls(std::string_view service, std::string_view method);
  static void ClearCalls();
  // Calls, programming, held calls and subscriptions back to their state at process start.
  static void Reset();
};

// The answer of a call nothing programmed (defined beside the services' names).
Value DefaultAnswer(const Call& call);

}  // namespace engine::services
