#pragma once
// Helpers for tests of HTTP requests: a fetch through the main-thread queue with a bound on the
// wait (the waits themselves are support/wait.h's), and a certificate for a loopback server.
#include <string>

#include "platform/net/http_client.h"

namespace testsupport {

// Sends the request and drains until its completion has been handed over.
engine::HttpResponse Fetch(engine::HttpClient& client, engine::HttpRequestOptions options);

// Writes a fresh self-signed certificate for 127.0.0.1 and its key as PEM files.
bool WriteSelfSignedCertificate(const std::string& certificateFile, const std::string& keyFile);

}  // namespace testsupport
