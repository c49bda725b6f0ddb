#pragma once
// Builds a sign-on request address: base address, API name, then the query in the order the
// parameters were added, each value percent-encoded as UTF-8.
#include <optional>
#include <string>
#include <utility>
#include <vector>

class HttpRequestBuilder {
 public:
  // serverUrl is used unchanged, so it ends with whatever separator the server expects.
  HttpRequestBuilder(std::string serverUrl, std::string apiName);

  // A missing value adds nothing; an empty one is sent as "key=".
  void AddURlParam(const std::string& key, const std::optional<std::string>& value);
  // A null pointer is a missing value.
  void AddURlParam(const std::string& key, const char* value);

  std::string GetWholeUrl() const;

  const std::string& serverUrl() const { return serverUrl_; }
  const std::string& apiName() const { return apiName_; }
  const std::vector<std::pair<std::string, std::string>>& urlParams() const { return urlParams_; }

 private:
  std::string serverUrl_;
  std::string apiName_;
  std::vector<std::pair<std::string, std::string>> urlParams_;
};
