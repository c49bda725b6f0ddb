#pragma once
// The three sign-on requests of the client. Each takes the current sign-on address as its base;
// the caller supplies the settings and identity values that go into the query.
#include <optional>
#include <string>

struct SSOServerListQuery {
  std::optional<std::string> authKey;  // the stored credential
  std::optional<std::string> version;  // the build version
  std::optional<std::string> channel;  // the build's channel name
  std::optional<std::string> deviceId;
  int platformType = 2;            // 0 iPhone, 1 Android, 2 other
  bool isIPV6 = false;             // the sign-on host was reached over IPv6
  std::string firebaseInstanceId;  // empty until the analytics service knows it; sent even then
};

class HttpServerApis {
 public:
  static std::string SSOGetServerList(const std::string& ssoUrl, const SSOServerListQuery& query);
  static std::string SSOMergeQueryUser(const std::string& ssoUrl, const std::optional<std::string>& userId,
                                       const std::optional<std::string>& channel,
                                       const std::optional<std::string>& channelUID,
                                       const std::optional<std::string>& verificationCode);
  static std::string SSOMergeQuerySMS(const std::string& ssoUrl, const std::optional<std::string>& userId,
                                      const std::optional<std::string>& cellId);
};
