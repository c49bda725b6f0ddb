/*
 * Computes MD5 and SHA-256 through an object that is fed in pieces and finished once. The one-shot
 * functions and the file hasher each create such an object, feed it and return its digest as hex
 * text. A flag enforces the order of calls: after FinishHex, both Update and a second FinishHex
 * throw.
 */
#include "platform/codec/digest.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

#include "platform/core/file_access.h"
#include "platform/core/log.h"

namespace engine {

// Defined here so that the header needs no OpenSSL include.
struct Digest::Context {
  EVP_MD_CTX* ctx = nullptr;
  bool finished = false;
};

Digest::Digest(DigestKind kind) : context_(std::make_unique<Context>()) {
  context_->ctx = EVP_MD_CTX_new();
  const EVP_MD* md = kind == DigestKind::Md5 ? EVP_md5() : EVP_sha256();
  if (context_->ctx == nullptr || EVP_DigestInit_ex(context_->ctx, md, nullptr) != 1) {
    // The destructor does not run when a constructor throws, so the context is freed here; freeing
    // null does nothing.
    EVP_MD_CTX_free(context_->ctx);
    throw std::runtime_error("digest initialisation failed");
  }
}

Digest::~Digest() { EVP_MD_CTX_free(context_->ctx); }

void Digest::Update(std::string_view bytes) {
  if (context_->finished) throw std::logic_error("digest already finished");
  // An empty view may carry a null pointer and would not change the digest, so it is skipped.
  if (!bytes.empty()) EVP_DigestUpdate(context_->ctx, bytes.data(), bytes.size());
}

void Digest::Update(std::span<const std::uint8_t> bytes) {
  Update(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string Digest::FinishHex(bool upperCase) {
  if (context_->finished) throw std::logic_error("digest already finished");
  context_->finished = true;
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(context_->ctx, out, &length);
  // OpenSSL sets length to the digest's real size: 16 bytes for MD5 give 32 digits, 32 for SHA-256
  // give 64.
  return HexString(std::span<const std::uint8_t>(out, length), upperCase);
}

std::string HexString(std::span<const std::uint8_t> bytes, bool upperCase) {
  const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    // High half first: 0xA7 gives digits 10 and 7, "A7" in upper case.
    text.push_back(digits[b >> 4]);
    text.push_back(digits[b & 15]);
  }
  return text;
}

std::string Md5Hex(std::string_view bytes) {
  Digest d(DigestKind::Md5);
  d.Update(bytes);
  return d.FinishHex(true);
}

std::string Md5Hex(std::span<const std::uint8_t> bytes) {
  Digest d(DigestKind::Md5);
  d.Update(bytes);
  return d.FinishHex(true);
}

std::string Md5HexOfFile(const std::string& path) {
  FileRead status = FileRead::kFailed;
  std::string error;
  int fd = OpenRegularFile(path, status, error);
  if (fd < 0) {
    Debug::LogError("MD5: cannot open " + path + (error.empty() ? "" : ": " + error));
    return {};
  }
  Digest d(DigestKind::Md5);
  std::vector<char> buffer(1 << 16);
  ssize_t n;
  while ((n = ::read(fd, buffer.data(), buffer.size())) != 0) {
    // A read interrupted by a signal is retried; other errors leave the loop with n still
    // negative, which is tested after the close.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    d.Update(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  }
  ::close(fd);
  // The digest at this point covers only part of the file, so it is dropped. An empty file, by
  // contrast, ends with n = 0 and gets the normal digest of no bytes.
  if (n < 0) {
    Debug::LogError("MD5: read failed for " + path);
    return {};
  }
  return d.FinishHex(true);
}

std::string Sha256Hex(std::string_view utf8) {
  Digest d(DigestKind::Sha256);
  d.Update(utf8);
  return d.FinishHex(false);
}

}  // namespace engine
