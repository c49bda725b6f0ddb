#pragma once
// Chooses between the game server's IPv4 and IPv6 addresses before a connection: the preferred
// host must resolve within TEST_DURATION seconds of frame time, otherwise the other address is
// taken and the preference flips for the next test. Everything but the lookup runs on the main
// thread; the lookup's answer waits in a locked slot for the next TestUpdate.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/net/name_lookup.h"

class NetworkUrlTester {
 public:
  static constexpr float TEST_DURATION = 8.0f;

  class UrlCandidate {
   public:
    void SetUrl(std::string_view url);
    void Reset();
    const std::string& Url() const { return url_; }
    const std::string& Address() const { return address_; }
    bool IsValid() const { return valid_; }

   private:
    std::string url_;
    std::string address_;
    bool valid_ = false;
  };

  using ServerUrlSetter = std::function<void(const std::string&)>;

  // `resolver` answers the lookups; the system's when null.
  explicit NetworkUrlTester(std::shared_ptr<engine::Resolver> resolver = nullptr);
  ~NetworkUrlTester();
  NetworkUrlTester(const NetworkUrlTester&) = delete;
  NetworkUrlTester& operator=(const NetworkUrlTester&) = delete;

  void Init(std::string_view ipv4, std::string_view ipv6, bool preferV6, ServerUrlSetter setter);
  void DoTest(std::function<void()> callback);
  bool Testing() const { return _testing; }
  // The per-frame step while Testing().
  void TestUpdate();

  bool PreferV6() const { return _preferV6; }
  const UrlCandidate& IPv4() const { return _ipv4; }
  const UrlCandidate& IPv6() const { return _ipv6; }

 private:
  struct Outcome;
  void TestNoRespond();
  void Finish();

  std::shared_ptr<engine::Resolver> resolver_;
  UrlCandidate _ipv4;
  UrlCandidate _ipv6;
  ServerUrlSetter _serverUrlSetter;
  bool _valid = false;
  bool _preferV6 = false;
  bool _testing = false;
  float _testDuration = 0;
  std::shared_ptr<engine::NameLookup> _tempResult;
  std::function<void()> _testCallback;
  std::shared_ptr<Outcome> outcome_;  // shared with the lookup worker
  std::uint64_t testId_ = 0;
};
