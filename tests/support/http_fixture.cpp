/*
 * Runs one HTTP request to its end on the calling thread, and makes a throwaway TLS identity with
 * OpenSSL. The fetch pumps the main-thread queue until the request reports done, so callers get a
 * plain response without handling callbacks. The certificate writer builds key and certificate in
 * memory first and touches the disk only once signing has worked.
 */
#include "support/http_fixture.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <memory>

#include "platform/core/main_thread.h"
#include "support/wait.h"

namespace testsupport {

engine::HttpResponse Fetch(engine::HttpClient& client, engine::HttpRequestOptions options) {
  auto request = client.Send(std::move(options));
  // When the bounded wait runs out, the request is cancelled and drained once more, so that its
  // completion is handed over before the response is read.
  if (!DrainUntil([&] { return request->isDone(); })) {
    request->Cancel();
    DrainUntil([&] { return request->isDone(); });
  }
  return request->response();
}

bool WriteSelfSignedCertificate(const std::string& certificateFile, const std::string& keyFile) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
  if (!key || !cert) return false;
  // The version field counts from zero, so 2 means X.509 v3.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  // Validity starts a minute in the past, so a small clock difference does not make the
  // certificate not yet valid.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                             -1, -1, 0);
  // Issuer equals subject and the signature below uses the same key, which is what makes it
  // self-signed.
  X509_set_issuer_name(cert.get(), name);
  if (X509_sign(cert.get(), key.get(), EVP_sha256()) <= 0) return false;

  std::unique_ptr<FILE, decltype(&fclose)> certOut(fopen(certificateFile.c_str(), "wb"), fclose);
  std::unique_ptr<FILE, decltype(&fclose)> keyOut(fopen(keyFile.c_str(), "wb"), fclose);
  return certOut && keyOut && PEM_write_X509(certOut.get(), cert.get()) &&
         PEM_write_PrivateKey(keyOut.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
}

}  // namespace testsupport
