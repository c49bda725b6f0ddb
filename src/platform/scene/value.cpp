/*
 * Reads, compares, prints and unpacks a tagged union. The getters look for the stored alternative
 * with as<T>() and fall back to a neutral result when the kind is wrong. Equality and ToString
 * branch on kind(), which is the variant's index cast to ValueKind, so the enum and the Storage
 * list must keep the same order. The FromValue overloads report a mismatch by returning false and
 * leave out unchanged; those for vectors, quaternions and colours also accept number arrays
 * through Numbers.
 */
#include "platform/scene/value.h"

#include "platform/core/format.h"

namespace engine {

// A Bool is not a number here, so true reads as 0. Integers beyond 2^53 may be rounded by the
// cast.
double Value::number() const {
  if (auto* i = as<std::int64_t>()) return static_cast<double>(*i);
  if (auto* d = as<double>()) return *d;
  return 0;
}

std::int64_t Value::integer() const {
  if (auto* i = as<std::int64_t>()) return *i;
  // The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
  if (auto* d = as<double>()) return static_cast<std::int64_t>(*d);
  return 0;
}

const std::string& Value::string() const {
  // The static fallback lets the getter return a reference even when there is no string. A found
  // string is valid only as long as this Value keeps it.
  static const std::string empty;
  auto* s = as<std::string>();
  return s ? *s : empty;
}

const ValueArray& Value::array() const {
  static const ValueArray empty;
  auto* a = as<ValueArray>();
  return a ? *a : empty;
}

Object* Value::object() const {
  if (auto* r = as<Ref<Object>>()) return r->get();
  if (auto* a = as<std::shared_ptr<Object>>()) return a->get();
  return nullptr;
}

bool Value::operator==(const Value& o) const {
  if (kind() != o.kind()) {
    // Int 1 equals Float 1.0, compared as doubles. Other mixed kinds are unequal, so Bool true
    // differs from Int 1.
    if (isNumber() && o.isNumber()) return number() == o.number();
    return false;
  }
  switch (kind()) {
    // Identity counts, so two references whose objects are gone both read as null and are equal.
    case ValueKind::Object: return object() == o.object();
    case ValueKind::Asset: return *as<std::shared_ptr<Object>>() == *o.as<std::shared_ptr<Object>>();
    // Arrays compare element by element through this same operator, so [1] equals [1.0].
    default: return v_ == o.v_;
  }
}

std::string Value::ToString() const {
  switch (kind()) {
    case ValueKind::None: return "none";
    case ValueKind::Bool: return ToText(*as<bool>());
    case ValueKind::Int: return ToText(*as<std::int64_t>());
    case ValueKind::Float: return ToText(*as<double>());
    case ValueKind::String: return string();
    case ValueKind::Vector2: {
      auto v = *as<Vector2>();
      return Format("({0}, {1})", v.x, v.y);
    }
    case ValueKind::Vector3: {
      auto v = *as<Vector3>();
      return Format("({0}, {1}, {2})", v.x, v.y, v.z);
    }
    case ValueKind::Vector4: {
      auto v = *as<Vector4>();
      return Format("({0}, {1}, {2}, {3})", v.x, v.y, v.z, v.w);
    }
    case ValueKind::Quaternion: {
      auto v = *as<Quaternion>();
      return Format("({0}, {1}, {2}, {3})", v.x, v.y, v.z, v.w);
    }
    case ValueKind::Color: {
      auto v = *as<Color>();
      return Format("RGBA({0}, {1}, {2}, {3})", v.r, v.g, v.b, v.a);
    }
    case ValueKind::Object:
    case ValueKind::Asset: {
      Object* o = object();
      return o ? o->name() : "null";
    }
    case ValueKind::Array: {
      std::string s = "[";
      // Elements print recursively and strings stay unquoted: an array of "a" and 2 gives [a, 2].
      for (std::size_t i = 0; i < array().size(); ++i) s += (i ? ", " : "") + array()[i].ToString();
      return s + "]";
    }
  }
  return "";
}

namespace {

// Numbers of an array value; false when any element is not a number or the count differs.
bool Numbers(const Value& v, std::size_t count, float* out) {
  const auto* a = v.as<ValueArray>();
  if (!a || a->size() != count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!(*a)[i].isNumber()) return false;
    // Written as it goes, so a bad later element leaves the buffer half filled; callers pass a
    // scratch array and assign their result only on success.
    out[i] = static_cast<float>((*a)[i].number());
  }
  return true;
}

}  // namespace

bool FromValue(const Value& v, bool& out) {
  // A nonzero number is true, 0.5 included; text such as "true" is refused.
  if (auto* b = v.as<bool>()) out = *b;
  else if (v.isNumber()) out = v.number() != 0;
  else return false;
  return true;
}

bool FromValue(const Value& v, std::string& out) {
  auto* s = v.as<std::string>();
  if (!s) return false;
  out = *s;
  return true;
}

bool FromValue(const Value& v, Vector2& out) {
  if (auto* p = v.as<Vector2>()) {
    out = *p;
    return true;
  }
  float f[2];
  if (!Numbers(v, 2, f)) return false;
  out = {f[0], f[1]};
  return true;
}

bool FromValue(const Value& v, Vector3& out) {
  if (auto* p = v.as<Vector3>()) {
    out = *p;
    return true;
  }
  float f[3];
  if (!Numbers(v, 3, f)) return false;
  out = {f[0], f[1], f[2]};
  return true;
}

bool FromValue(const Value& v, Vector4& out) {
  if (auto* p = v.as<Vector4>()) {
    out = *p;
    return true;
  }
  float f[4];
  if (!Numbers(v, 4, f)) return false;
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

bool FromValue(const Value& v, Quaternion& out) {
  if (auto* p = v.as<Quaternion>()) {
    out = *p;
    return true;
  }
  float f[4];
  if (!Numbers(v, 4, f)) return false;
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

bool FromValue(const Value& v, Color& out) {
  if (auto* p = v.as<Color>()) {
    out = *p;
    return true;
  }
  float f[4] = {0, 0, 0, 1};
  // Three numbers mean an opaque colour: [1, 0, 0] gets alpha 1. A four-element array fails this
  // size check and is read below with its own alpha.
  if (Numbers(v, 3, f)) {
    out = {f[0], f[1], f[2], 1};
    return true;
  }
  if (!Numbers(v, 4, f)) return false;
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

bool FromValue(const Value& v, Value& out) {
  out = v;
  return true;
}

}  // namespace engine
