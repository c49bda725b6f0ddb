#pragma once
// Message digests through OpenSSL EVP. Bundle checks compare MD5 values as 32 upper-case hex
// digits; the SHA-256 text hash handed to scripts and payment calls is lower-case.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {

enum class DigestKind { Md5, Sha256 };

// Incremental digest, for data that arrives in pieces (files, downloads).
class Digest {
 public:
  explicit Digest(DigestKind kind);
  ~Digest();
  Digest(const Digest&) = delete;
  Digest& operator=(const Digest&) = delete;

  void Update(std::string_view bytes);
  void Update(std::span<const std::uint8_t> bytes);
  // Ends the digest; the object must not be updated afterwards.
  std::string FinishHex(bool upperCase);

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

std::string Md5Hex(std::string_view bytes);
std::string Md5Hex(std::span<const std::uint8_t> bytes);
// Streams the file; an empty text (and an error line) when it cannot be read.
std::string Md5HexOfFile(const std::string& path);
std::string Sha256Hex(std::string_view utf8);

// Lower/upper-case hex of raw bytes.
std::string HexString(std::span<const std::uint8_t> bytes, bool upperCase);

}  // namespace engine
