#pragma once
// The carrier of one byte string between scripts and native code (network payloads, packed
// number arrays). The bytes are exact, of any value, and never change after creation.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace TorvikHot {

class StringBytes {
 public:
  explicit StringBytes(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  explicit StringBytes(std::string_view bytes) : bytes_(bytes.begin(), bytes.end()) {}

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::string_view view() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }
  // Hands the bytes on without a copy; the carrier is spent afterwards.
  std::vector<std::uint8_t> Release() && { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace TorvikHot
