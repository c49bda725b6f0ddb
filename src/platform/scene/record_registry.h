#pragma once
// Serialized records: plain data classes (not scene objects) that data assets carry. A record is
// stored as a JSON object whose keys are the class's instance fields, written in declaration
// order; a data asset holds one top record under its type's name:
//
//   {"TDSpawnDatas": {"_levelDatas": [{"_level": 1, "_datas": [{"_wave": 1, "_time": 250, "_data": [3]}]}]}}
//
// A record's .cpp registers it once, at static initialisation, with its fields in order:
//
//   ENGINE_REGISTER_RECORD(TDPathPoint, "TDPathPoint",
//       .Field("_posX", &TDPathPoint::_posX)
//       .Field("_posZ", &TDPathPoint::_posZ));
//
// Field types: bool, int32, float, std::string, and std::vector of these, of registered records
// or of shared_ptr to registered records. Reading is strict, because the bytes come from bundles:
// an integer field takes only a JSON integer within 32 bits, a float any JSON number that fits a
// float, a nested record only a JSON object. A missing key keeps the value a new record holds,
// unknown keys are ignored and null stands for an absent array (read as empty). Anything else
// throws RecordError naming the path of the value ("TDSpawnDatas._levelDatas[2]._level").
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/codec/ordered_json.h"

namespace engine {

class RecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RecordFieldInfo {
  std::string name;
  std::function<void(void* record, const OrderedJson& value, const std::string& path)> read;
  std::function<OrderedJson(const void* record)> write;
};

struct RecordTypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::vector<RecordFieldInfo> fields;  // in declaration order
};

class RecordRegistry {
 public:
  static const RecordTypeInfo* Find(std::string_view name);
  static const RecordTypeInfo* Find(std::type_index type);
  // Adds or replaces a record type; returns the stored entry.
  static const RecordTypeInfo& Add(RecordTypeInfo info);
};

namespace record_detail {

// The registered type; throws RecordError for a class nobody registered (a programming error).
const RecordTypeInfo& Require(std::type_index type);
void ReadFields(const RecordTypeInfo& info, void* record, const OrderedJson& value, const std::string& path);
OrderedJson WriteFields(const RecordTypeInfo& info, const void* record);

void ReadScalar(const OrderedJson& value, bool& out, const std::string& path);
void ReadScalar(const OrderedJson& value, std::int32_t& out, const std::string& path);
void ReadScalar(const OrderedJson& value, float& out, const std::string& path);
void ReadScalar(const OrderedJson& value, std::string& out, const std::string& path);
[[noreturn]] void Fail(const std::string& path, const char* what);

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
  using Element = T;
};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {
  using Target = T;
};

template <class M>
void ReadValue(const OrderedJson& value, M& out, const std::string& path) {
  if constexpr (IsVector<M>::value) {
    out.clear();
    if (value.is_null()) return;
    if (!value.is_array()) Fail(path, "not an array");
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
      typename IsVector<M>::Element item{};
      ReadValue(value[i], item, path + "[" + std::to_string(i) + "]");
      out.push_back(std::move(item));
    }
  } else if constexpr (IsShared<M>::value) {
    auto record = std::make_shared<typename IsShared<M>::Target>();
    ReadValue(value, *record, path);
    out = std::move(record);
  } else if constexpr (std::is_class_v<M> && !std::is_same_v<M, std::string>) {
    ReadFields(Require(typeid(M)), &out, value, path);
  } else {
    ReadScalar(value, out, path);
  }
}

template <class M>
OrderedJson WriteValue(const M& value) {
  if constexpr (IsVector<M>::value) {
    OrderedJson array = OrderedJson::array();
    for (const auto& item : value) array.push_back(WriteValue(item));
    return array;
  } else if constexpr (IsShared<M>::value) {
    return value ? WriteValue(*value) : OrderedJson();
  } else if constexpr (std::is_class_v<M> && !std::is_same_v<M, std::string>) {
    return WriteFields(Require(typeid(M)), &value);
  } else {
    return OrderedJson(value);
  }
}

}  // namespace record_detail

template <class T>
class RecordBuilder {
 public:
  explicit RecordBuilder(std::string name) {
    info_.name = std::move(name);
    info_.type = typeid(T);
  }
  template <class M>
  RecordBuilder& Field(std::string name, M T::*member) {
    RecordFieldInfo f;
    f.name = std::move(name);
    f.read = [member](void* record, const OrderedJson& value, const std::string& path) {
      record_detail::ReadValue(value, static_cast<T*>(record)->*member, path);
    };
    f.write = [member](const void* record) {
      return record_detail::WriteValue(static_cast<const T*>(record)->*member);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  bool Done() {
    RecordRegistry::Add(std::move(info_));
    return true;
  }

 private:
  RecordTypeInfo info_;
};

// Reads a record of a registered type from its JSON object.
template <class T>
T ReadRecord(const OrderedJson& value, const std::string& path) {
  T record{};
  record_detail::ReadValue(value, record, path);
  return record;
}

template <class T>
OrderedJson WriteRecord(const T& record) {
  return record_detail::WriteValue(record);
}

// The bytes of a data asset: the top record under its registered type name. Throws RecordError
// when the bytes are not JSON, hold no such record, or a value does not fit.
template <class T>
std::shared_ptr<T> ReadRecordAsset(std::string_view bytes) {
  const RecordTypeInfo& info = record_detail::Require(typeid(T));
  OrderedJson json = OrderedJson::parse(bytes, nullptr, false);
  if (json.is_discarded()) throw RecordError(info.name + ": not JSON");
  if (!json.is_object()) throw RecordError(info.name + ": not a JSON object");
  auto found = json.find(info.name);
  if (found == json.end()) throw RecordError(info.name + ": no record of that type");
  auto record = std::make_shared<T>();
  record_detail::ReadValue(*found, *record, info.name);
  return record;
}

template <class T>
std::string WriteRecordAsset(const T& record) {
  OrderedJson top = OrderedJson::object();
  top[record_detail::Require(typeid(T)).name] = WriteRecord(record);
  return json::Compact(top);
}

#define ENGINE_RECORD_CONCAT2(a, b) a##b
#define ENGINE_RECORD_CONCAT(a, b) ENGINE_RECORD_CONCAT2(a, b)
#define ENGINE_REGISTER_RECORD(Type, Name, ...)                                \
  namespace {                                                                  \
  [[maybe_unused]] const bool ENGINE_RECORD_CONCAT(engine_record_, __LINE__) = \
      ::engine::RecordBuilder<Type>(Name) __VA_ARGS__.Done();                  \
  }

}  // namespace engine
