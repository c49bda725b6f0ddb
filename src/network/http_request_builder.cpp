/*
 * Collects query parameters and joins them to the base address and API name on request.
 */
#include "network/http_request_builder.h"

#include "platform/codec/percent_encoding.h"
#include "platform/net/http_url.h"

HttpRequestBuilder::HttpRequestBuilder(std::string serverUrl, std::string apiName)
    : serverUrl_(std::move(serverUrl)), apiName_(std::move(apiName)) {}

void HttpRequestBuilder::AddURlParam(const std::string& key, const std::optional<std::string>& value) {
  if (!value) return;
  urlParams_.emplace_back(key, *value);
}

void HttpRequestBuilder::AddURlParam(const std::string& key, const char* value) {
  if (value) urlParams_.emplace_back(key, value);
}

std::string HttpRequestBuilder::GetWholeUrl() const {
  std::string url = serverUrl_ + apiName_;
  // The first parameter gets '?' and later ones '&'; with no parameters the address ends after the
  // API name.
  char separator = '?';
  for (const auto& [key, value] : urlParams_) {
    url += separator;
    // Keys are written without encoding, so they must already be valid in a query.
    url += key;
    url += '=';
    url += engine::PercentEncode(value);
    separator = '&';
  }
  return url;
}
