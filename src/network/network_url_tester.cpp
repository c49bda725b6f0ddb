/*
 * Settles which of two server addresses to use by looking up the host of the preferred one. DoTest
 * starts the lookup, TestUpdate collects the answer or counts the time, and a test that ends hands
 * the chosen URL to the setter before Finish runs the callback, which may rely on it. Each test
 * has its own number, so an answer to an earlier test is dropped.
 */
#include "network/network_url_tester.h"

#include "core/logger.h"
#include "platform/core/time.h"

// Written by the lookup's callback and emptied by TestUpdate, both under `mutex`. The callback
// holds it only weakly, so an answer that comes after the tester is destroyed finds nothing to
// write to.
struct NetworkUrlTester::Outcome {
  std::mutex mutex;
  std::uint64_t testId = 0;  // the test whose answer is awaited; 0: none
  bool arrived = false;
  engine::LookupResult result;
};

void NetworkUrlTester::UrlCandidate::SetUrl(std::string_view url) {
  if (url == url_) return;
  Reset();
  if (url.empty()) return;
  url_ = std::string(url);
  // Cuts at the last colon to drop the port: "host:7000" gives the address "host". A text without
  // a colon, or with its only colon in front, is kept whole.
  std::size_t colon = url_.rfind(':');
  address_ = colon != std::string::npos && colon != 0 ? url_.substr(0, colon) : url_;
  valid_ = !address_.empty();
}

void NetworkUrlTester::UrlCandidate::Reset() {
  url_.clear();
  address_.clear();
  valid_ = false;
}

NetworkUrlTester::NetworkUrlTester(std::shared_ptr<engine::Resolver> resolver)
    : resolver_(resolver ? std::move(resolver) : engine::Resolver::System()),
      outcome_(std::make_shared<Outcome>()) {}

NetworkUrlTester::~NetworkUrlTester() {
  if (_tempResult) _tempResult->Abandon();
}

void NetworkUrlTester::Init(std::string_view ipv4, std::string_view ipv6, bool preferV6,
                            ServerUrlSetter setter) {
  _ipv4.SetUrl(ipv4);
  _ipv6.SetUrl(ipv6);
  _preferV6 = preferV6;
  _serverUrlSetter = std::move(setter);
  // While this is false, DoTest stores its callback but neither looks anything up nor calls it.
  _valid = _serverUrlSetter && (_ipv4.IsValid() || _ipv6.IsValid());
  Logger::LogYellow(engine::Format("NetworkUrlTester init. Valid = {0}.", _valid ? "True" : "False"));
}

void NetworkUrlTester::DoTest(std::function<void()> callback) {
  _testCallback = std::move(callback);
  if (!_valid) return;
  // Only a choice between two addresses needs a lookup. With a single valid one the code falls
  // through to TestNoRespond, and the callback runs before DoTest returns.
  if (_ipv4.IsValid() && _ipv6.IsValid()) {
    _testDuration = 0;
    _testing = true;
    const UrlCandidate& preferred = _preferV6 ? _ipv6 : _ipv4;
    Logger::LogYellow("NetworkUrlTester start test " + preferred.Address());
    std::uint64_t id = ++testId_;
    {
      // The slot is armed before the lookup starts, so even an immediate answer carries the
      // awaited number. The lock must be released by then, because the callback takes the same
      // mutex and may run on this thread.
      std::lock_guard<std::mutex> lock(outcome_->mutex);
      outcome_->testId = id;
      outcome_->arrived = false;
      outcome_->result = {};
    }
    std::weak_ptr<Outcome> slot = outcome_;
    try {
      _tempResult = resolver_->Lookup(preferred.Address(), [slot, id](const engine::LookupResult& result) {
        auto outcome = slot.lock();
        if (!outcome) return;
        std::lock_guard<std::mutex> lock(outcome->mutex);
        if (outcome->testId != id) return;  // the test already ended; a late answer changes nothing
        outcome->result = result;
        outcome->arrived = true;
      });
    } catch (const std::exception& e) {
      engine::Debug::LogError(engine::Format("{0} \n {1}", e.what(), "NetworkUrlTester.DoTest"));
      // A lookup that cannot start counts as one without an answer: the other address is taken at
      // once.
      TestNoRespond();
    }
    return;
  }
  Logger::Log("NetworkUrlTester don't have to test.");
  TestNoRespond();
}

void NetworkUrlTester::TestUpdate() {
  if (!_testing) return;
  bool arrived = false;
  engine::LookupResult result;
  {
    std::lock_guard<std::mutex> lock(outcome_->mutex);
    // Takes the answer once and closes the slot. This comes before the time check, so an answer
    // already waiting wins over a time-out in the same frame.
    if (outcome_->arrived && outcome_->testId == testId_) {
      arrived = true;
      result = std::move(outcome_->result);
      outcome_->arrived = false;
      outcome_->testId = 0;
    }
  }
  if (arrived) {
    Logger::Log("NetworkUrlTester test respond.");
    if (!result.ok) {
      Logger::Log("NetworkUrlTester get list fail.");
      TestNoRespond();
      return;
    }
    Logger::Log("NetworkUrlTester get list success.");
    _tempResult.reset();
    // The lookup worked but gave no usable address. The flip comes first, so the setter below gets
    // the other URL: with IPv6 preferred, it becomes IPv4, and the next test starts there too.
    if (result.addresses.empty() || result.addresses.front().ToString().empty()) {
      Logger::Log("NetworkUrlTester test resolve fail.");
      _preferV6 = !_preferV6;
    } else {
      Logger::Log("NetworkUrlTester test resolve success.");
    }
    _serverUrlSetter((_preferV6 ? _ipv6 : _ipv4).Url());
    Finish();
    return;
  }
  // The limit itself still passes: with frames of 0.5 s, the 16th reaches 8.0 and the 17th ends
  // the test.
  _testDuration += static_cast<float>(engine::Time::deltaTime());
  if (_testDuration > TEST_DURATION) {
    Logger::Log("NetworkUrlTester test timeout.");
    TestNoRespond();
  }
}

void NetworkUrlTester::TestNoRespond() {
  if (_tempResult) {
    _tempResult->Abandon();
    _tempResult.reset();
  }
  {
    std::lock_guard<std::mutex> lock(outcome_->mutex);
    outcome_->testId = 0;
    outcome_->arrived = false;
  }
  if (_ipv4.IsValid() && _ipv6.IsValid()) {
    // The URL is picked with the old preference, then the preference flips. With IPv6 preferred,
    // IPv4 is used now and tested first next time.
    _serverUrlSetter((_preferV6 ? _ipv4 : _ipv6).Url());
    _preferV6 = !_preferV6;
  } else if (_ipv4.IsValid()) {
    _serverUrlSetter(_ipv4.Url());
  } else if (_ipv6.IsValid()) {
    _serverUrlSetter(_ipv6.Url());
  }
  Finish();
}

void NetworkUrlTester::Finish() {
  _testing = false;
  _testDuration = 0;
  if (_testCallback) {
    // Moved out before the call because the callback may start another test; clearing the member
    // afterwards would lose the callback that test had stored.
    auto callback = std::move(_testCallback);
    _testCallback = nullptr;
    callback();
  }
}
