#pragma once
// A dynamically typed value: authored field values, message arguments and anything the type
// registry moves between native fields and data (templates, scripts).
//
// Integers and fractional numbers stay apart; references are either a scene object (weak, reads
// as missing once destroyed) or a shared asset.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/object.h"

namespace engine {

class Value;
using ValueArray = std::vector<Value>;

enum class ValueKind {
  None,
  Bool,
  Int,
  Float,
  String,
  Vector2,
  Vector3,
  Vector4,
  Quaternion,
  Color,
  Object,
  Asset,
  Array
};

class Value {
 public:
  using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, Vector2, Vector3,
                               Vector4, Quaternion, Color, Ref<Object>, std::shared_ptr<Object>, ValueArray>;

  Value() = default;
  Value(bool v) : v_(v) {}
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) Value(T v) : v_(static_cast<std::int64_t>(v)) {}
  template <class T>
  requires std::is_enum_v<T> Value(T v) : v_(static_cast<std::int64_t>(v)) {}
  Value(float v) : v_(static_cast<double>(v)) {}
  Value(double v) : v_(v) {}
  Value(const char* v) : v_(std::string(v ? v : "")) {}
  Value(std::string v) : v_(std::move(v)) {}
  Value(Vector2 v) : v_(v) {}
  Value(Vector3 v) : v_(v) {}
  Value(Vector4 v) : v_(v) {}
  Value(Quaternion v) : v_(v) {}
  Value(Color v) : v_(v) {}
  Value(Ref<Object> v) : v_(std::move(v)) {}
  Value(std::shared_ptr<Object> v) : v_(std::move(v)) {}
  Value(ValueArray v) : v_(std::move(v)) {}

  ValueKind kind() const { return static_cast<ValueKind>(v_.index()); }
  bool isNone() const { return kind() == ValueKind::None; }
  bool isNumber() const { return kind() == ValueKind::Int || kind() == ValueKind::Float; }

  template <class T>
  const T* as() const {
    return std::get_if<T>(&v_);
  }
  // Numbers read across int and float; 0 otherwise.
  double number() const;
  std::int64_t integer() const;
  const std::string& string() const;  // empty unless a string
  const ValueArray& array() const;    // empty unless an array
  // The scene object referred to (null when missing or destroyed), or the asset.
  Object* object() const;

  bool operator==(const Value& o) const;
  std::string ToString() const;  // for logs and tests

  const Storage& storage() const { return v_; }

 private:
  Storage v_;
};

// Conversions between a native field type and a Value; the reverse conversion is lenient where the
// data format is (numbers across int/float, vectors and colours from number arrays) and returns
// false when the value does not fit. Object reference types are handled in type_registry.h.
bool FromValue(const Value& v, bool& out);
bool FromValue(const Value& v, std::string& out);
bool FromValue(const Value& v, Vector2& out);
bool FromValue(const Value& v, Vector3& out);
bool FromValue(const Value& v, Vector4& out);
bool FromValue(const Value& v, Quaternion& out);
bool FromValue(const Value& v, Color& out);
bool FromValue(const Value& v, Value& out);
template <class T>
requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) bool FromValue(const Value& v, T& out) {
  if (!v.isNumber() && v.kind() != ValueKind::Bool) return false;
  if (v.kind() == ValueKind::Bool) out = static_cast<T>(*v.as<bool>() ? 1 : 0);
  else if constexpr (std::is_integral_v<T>) out = static_cast<T>(v.integer());
  else out = static_cast<T>(v.number());
  return true;
}
template <class T>
requires std::is_enum_v<T>
bool FromValue(const Value& v, T& out) {
  if (!v.isNumber()) return false;
  out = static_cast<T>(v.integer());
  return true;
}

}  // namespace engine
