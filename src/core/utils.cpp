/*
 * Writes byte arrays to files, parses and compares dotted version texts, and makes one-off static
 * calls into Android classes. The version functions rest on GetVersionSegments, which cuts the
 * text at each dot and hands every part to readInt, so one bad part makes the whole text a
 * non-version. A failed file write reaches the caller as an exception, while a failed comparison
 * is logged and answered with false.
 */
#include "core/utils.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "core/logger.h"
#include "core/runtime_data.h"
#include "platform/core/file_access.h"

namespace TorvikHot {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A decimal 32-bit integer with surrounding white space and an optional leading sign.
std::optional<std::int32_t> readInt(std::string_view part) {
  while (!part.empty() && isBlank(part.front())) part.remove_prefix(1);
  while (!part.empty() && isBlank(part.back())) part.remove_suffix(1);
  bool negative = false;
  if (!part.empty() && (part.front() == '+' || part.front() == '-')) {
    negative = part.front() == '-';
    part.remove_prefix(1);
  }
  // Refuses a lone sign and also a second one: "+-5" has lost its "+" by now and starts with "-".
  if (part.empty() || part.front() < '0' || part.front() > '9') return std::nullopt;
  std::int64_t value = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // The bound is one above the largest int32, so the digits of -2147483648 can pass before the
    // sign is applied. Testing after each digit also keeps a long run of digits from overflowing
    // the 64-bit value.
    if (value > 2147483648LL) return std::nullopt;
  }
  if (negative) value = -value;
  // Here "2147483648" is refused and "-2147483648" is kept.
  if (value > 2147483647LL || value < -2147483648LL) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::string Utils::_CLEARALL_ON_START_FLAG_NAME() { return "CLEARALL_ON_START_" + RuntimeData::Version(); }

void Utils::SaveByteArray(const std::vector<std::uint8_t>* bytes, const std::string& fileName) {
  if (!bytes) return;
  SaveByteArray(std::span<const std::uint8_t>(*bytes), fileName);
}

void Utils::SaveByteArray(std::span<const std::uint8_t> bytes, const std::string& fileName) {
  std::string reason;
  std::FILE* f = engine::OpenPrivateFileForWriting(fileName, reason);
  if (!f) throw std::runtime_error("Cannot open " + fileName + ": " + reason);
  // An empty span may have a null data pointer, so fwrite is skipped for it and the file is left
  // empty.
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Saved before fclose, which may overwrite errno.
  int writeError = ok ? 0 : errno;
  // Closing flushes buffered bytes, so a full disk may show only here. An earlier write error is
  // the one that gets reported.
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    writeError = errno;
  }
  if (!ok) throw std::runtime_error("Cannot write " + fileName + ": " + std::strerror(writeError));
}

std::optional<std::vector<std::int32_t>> Utils::GetVersionSegments(std::string_view version) {
  if (version.empty()) return std::nullopt;
  std::vector<std::int32_t> parts;
  for (;;) {
    std::size_t dot = version.find('.');
    // Without a further dot the part runs to the end of the text. "1.2." reads 1 and 2, then meets
    // an empty last part and gives nullopt.
    auto n = readInt(version.substr(0, dot));
    if (!n) return std::nullopt;
    parts.push_back(*n);
    if (dot == std::string_view::npos) return parts;
    version.remove_prefix(dot + 1);
  }
}

bool Utils::IsVersion(std::string_view version) { return GetVersionSegments(version).has_value(); }

bool Utils::IsLargerOrEqual(std::string_view versionStr1, std::string_view versionStr2) {
  auto a = GetVersionSegments(versionStr1);
  auto b = GetVersionSegments(versionStr2);
  if (!a || !b) {
    // When both texts are bad, the first one is logged.
    Logger::LogException("IsLargerOrEqual: not a version: \"" + std::string(a ? versionStr2 : versionStr1) +
                         "\"");
    return false;
  }
  std::size_t n = std::min(a->size(), b->size());
  for (std::size_t i = 0; i < n; ++i) {
    // The first unequal part decides, as a number and not as text: 1.10 against 1.9 gives true
    // because 10 > 9.
    if ((*a)[i] > (*b)[i]) return true;
    if ((*a)[i] < (*b)[i]) return false;
  }
  return true;
}

void Utils::ExecutionAndroidApi(const std::string& className, std::string_view methodName, Value args) {
  engine::services::AndroidJavaClass cls(className);
  cls.CallStatic(methodName, std::move(args));
}

bool Utils::IsSame(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) { return a == b; }

}  // namespace TorvikHot
