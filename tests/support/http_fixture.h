#pragma once
// Helpers for tests of HTTP requests: drain the main-thread queue until a request completes or
// a condition holds, with a bound on the wait.
#include <chrono>
#include <functional>
#include <string>

#include "platform/net/http_client.h"

namespace testsupport {

// Drains engine::MainThread until the condition holds; false when the time ran out.
bool DrainUntil(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::seconds(20));

// Sends the request and drains until its completion has been handed over.
engine::HttpResponse Fetch(engine::HttpClient& client, engine::HttpRequestOptions options);

// Writes a fresh self-signed certificate for 127.0.0.1 and its key as PEM files.
bool WriteSelfSignedCertificate(const std::string& certificateFile, const std::string& keyFile);

}  // namespace testsupport
