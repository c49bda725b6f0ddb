/*
 * Builds the addresses of the sign-on requests as text; nothing is sent here. Each method starts a
 * fresh HttpRequestBuilder, adds its parameters in a fixed order and returns the finished address.
 * Optional values that are missing leave no trace in the query.
 */
#include "network/http_server_apis.h"

#include "network/http_protocol.h"
#include "network/http_request_builder.h"

std::string HttpServerApis::SSOGetServerList(const std::string& ssoUrl, const SSOServerListQuery& query) {
  HttpRequestBuilder builder(ssoUrl, HttpProtocol::ssoGetServerList);
  builder.AddURlParam(HttpProtocol::AuthKey, query.authKey);
  builder.AddURlParam(HttpProtocol::ClientVersion, query.version);
  builder.AddURlParam(HttpProtocol::ChannelName, query.channel);
  builder.AddURlParam(HttpProtocol::DeviceID, query.deviceId);
  builder.AddURlParam(HttpProtocol::BundleType, std::to_string(query.platformType));
  // The key itself is the signal: "ipv6=1" is added for IPv6, and nothing at all otherwise.
  if (query.isIPV6) builder.AddURlParam(HttpProtocol::IPV6, std::string("1"));
  // The value is fixed at "0" and does not depend on the query settings.
  builder.AddURlParam(HttpProtocol::LZ4, std::string("0"));
  // This field is a plain string, not an optional, so an unknown id still adds its key.
  builder.AddURlParam(HttpProtocol::FirebaseInstanceID, query.firebaseInstanceId);
  return builder.GetWholeUrl();
}

std::string HttpServerApis::SSOMergeQueryUser(const std::string& ssoUrl,
                                              const std::optional<std::string>& userId,
                                              const std::optional<std::string>& channel,
                                              const std::optional<std::string>& channelUID,
                                              const std::optional<std::string>& verificationCode) {
  HttpRequestBuilder builder(ssoUrl, HttpProtocol::ssoMergeQueryUser);
  builder.AddURlParam(HttpProtocol::UserId, userId);
  builder.AddURlParam(HttpProtocol::Channel, channel);
  builder.AddURlParam(HttpProtocol::ChannelUID, channelUID);
  builder.AddURlParam(HttpProtocol::VerificationCode, verificationCode);
  return builder.GetWholeUrl();
}

std::string HttpServerApis::SSOMergeQuerySMS(const std::string& ssoUrl,
                                             const std::optional<std::string>& userId,
                                             const std::optional<std::string>& cellId) {
  // With user id "7" and no cell number the result is the base address followed by
  // "ssoMergeQuerySMS?uid=7".
  HttpRequestBuilder builder(ssoUrl, HttpProtocol::ssoMergeQuerySMS);
  builder.AddURlParam(HttpProtocol::UserId, userId);
  builder.AddURlParam(HttpProtocol::CellId, cellId);
  return builder.GetWholeUrl();
}
