#pragma once
// JSON whose objects keep their keys in the order written (nlohmann's plain `json` sorts them),
// with strict typed reads: a record written back reads as it came in, integers and fractions stay
// apart ("1" is an integer, "1.0" and "1e0" are not), and dumps are compact.
//
//   OrderedJson step = OrderedJson::parse(text);       // throws OrderedJson::parse_error
//   int type = json::RequireInt32(step, "type");        // throws JsonTypeError when absent or not one
//   bool effect = json::OptionalBool(step, "showEffect", true);
//   std::string text = json::Compact(step);             // {"type":0,"path":"P/B"}
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace engine {

using OrderedJson = nlohmann::ordered_json;

// A value of a record that is missing or of the wrong JSON type.
class JsonTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace json {

// The object itself; throws JsonTypeError when `value` is not a JSON object (`what` names it).
const OrderedJson& RequireObject(const OrderedJson& value, const std::string& what);
// A JSON integer (no fraction, no exponent) within the 32-bit signed range.
std::int32_t RequireInt32(const OrderedJson& object, const std::string& key);
std::string RequireString(const OrderedJson& object, const std::string& key);
bool RequireBool(const OrderedJson& object, const std::string& key);
// The default when the key is absent; a present value of the wrong type throws.
std::int32_t OptionalInt32(const OrderedJson& object, const std::string& key, std::int32_t fallback);
bool OptionalBool(const OrderedJson& object, const std::string& key, bool fallback);
// Compact text, non-ASCII kept as UTF-8.
std::string Compact(const OrderedJson& value);

}  // namespace json
}  // namespace engine
