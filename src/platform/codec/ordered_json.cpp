/*
 * Reads typed values out of JSON objects and throws JsonTypeError, naming the key, when a required
 * one is missing or has the wrong type. The Require functions fetch through one shared lookup, and
 * the Optional ones fall back only when the key is absent. One further function prints a value on
 * a single line.
 */
#include "platform/codec/ordered_json.h"

#include <limits>

namespace engine::json {
namespace {

// Returns a reference into the given object, so it must not outlive it. A key holding null counts
// as present and fails later on its type.
const OrderedJson& Field(const OrderedJson& object, const std::string& key) {
  RequireObject(object, "a step");
  auto it = object.find(key);
  if (it == object.end()) throw JsonTypeError("key \"" + key + "\" is missing");
  return *it;
}

[[noreturn]] void WrongType(const std::string& key, const char* expected, const OrderedJson& value) {
  throw JsonTypeError("key \"" + key + "\": " + expected + " expected, found " + value.type_name() + " " +
                      value.dump());
}

// The unsigned case comes first because is_number_integer is also true for unsigned values.
// 2147483647 passes, 2147483648 ends in WrongType, and -2147483648 passes through the signed
// branch.
std::int32_t Int32(const std::string& key, const OrderedJson& value) {
  // Only integer literals: the reader keeps "3.0" and "3e0" as floating-point numbers.
  if (value.is_number_unsigned()) {
    if (value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
      return static_cast<std::int32_t>(value.get<std::uint64_t>());
  } else if (value.is_number_integer()) {
    const std::int64_t n = value.get<std::int64_t>();
    if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max())
      return static_cast<std::int32_t>(n);
  }
  WrongType(key, "a 32-bit integer", value);
}

}  // namespace

// Hands back its argument so that a check can be used inside an expression.
const OrderedJson& RequireObject(const OrderedJson& value, const std::string& what) {
  if (!value.is_object())
    throw JsonTypeError(what + ": a JSON object expected, found " + std::string(value.type_name()));
  return value;
}

std::int32_t RequireInt32(const OrderedJson& object, const std::string& key) {
  return Int32(key, Field(object, key));
}

std::string RequireString(const OrderedJson& object, const std::string& key) {
  const OrderedJson& value = Field(object, key);
  if (!value.is_string()) WrongType(key, "a string", value);
  return value.get<std::string>();
}

bool RequireBool(const OrderedJson& object, const std::string& key) {
  const OrderedJson& value = Field(object, key);
  if (!value.is_boolean()) WrongType(key, "a boolean", value);
  return value.get<bool>();
}

std::int32_t OptionalInt32(const OrderedJson& object, const std::string& key, std::int32_t fallback) {
  // Needed before contains, which answers false for a non-object and would let the fallback hide
  // the mistake.
  RequireObject(object, "a step");
  return object.contains(key) ? RequireInt32(object, key) : fallback;
}

bool OptionalBool(const OrderedJson& object, const std::string& key, bool fallback) {
  RequireObject(object, "a step");
  // A key that is present with the wrong type, null included, throws instead of yielding the
  // fallback.
  return object.contains(key) ? RequireBool(object, key) : fallback;
}

std::string Compact(const OrderedJson& value) {
  // Indent -1 means no line breaks. The replace handler substitutes U+FFFD for invalid UTF-8,
  // where the default handler would throw.
  return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace engine::json
