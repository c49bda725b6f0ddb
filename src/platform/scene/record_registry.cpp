/*
 * Keeps a process-wide table of record types, each a name, a C++ type and a list of field readers
 * and writers, and converts records to and from JSON through it. Add stores an entry and both Find
 * overloads look it up, by name or by type, under one mutex. ReadFields and WriteFields walk an
 * entry's field list and call each field's function, which comes back here for nested records and
 * ends in a ReadScalar overload for plain values. A value that does not fit goes to Fail, which
 * throws with the value's path.
 */
#include "platform/scene/record_registry.h"

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <unordered_map>

namespace engine {
namespace {

// Entries never move once added (a map of nodes), so the pointers handed out stay valid.
struct Registry {
  std::mutex mutex;
  // The transparent comparator lets Find search with a string_view without building a string.
  std::map<std::string, RecordTypeInfo, std::less<>> byName;
  std::unordered_map<std::type_index, const RecordTypeInfo*> byType;
};

Registry& registry() {
  // Created on the first call, because registrations run during static initialisation, where the
  // order between source files is not fixed.
  static Registry* r = new Registry();  // lives for the process: records are read at exit too
  return *r;
}

}  // namespace

const RecordTypeInfo* RecordRegistry::Find(std::string_view name) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : &it->second;
}

const RecordTypeInfo* RecordRegistry::Find(std::type_index type) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.byType.find(type);
  return it == r.byType.end() ? nullptr : it->second;
}

const RecordTypeInfo& RecordRegistry::Add(RecordTypeInfo info) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // Name and type are copied out first, because info is moved from before the type index is
  // written.
  std::string name = info.name;
  std::type_index type = info.type;
  RecordTypeInfo& stored = r.byName[name];
  stored = std::move(info);
  r.byType[type] = &stored;
  return stored;
}

namespace record_detail {

const RecordTypeInfo& Require(std::type_index type) {
  const RecordTypeInfo* info = RecordRegistry::Find(type);
  if (!info) throw RecordError(std::string("no record type registered for ") + type.name());
  return *info;
}

void Fail(const std::string& path, const char* what) { throw RecordError(path + ": " + what); }

void ReadFields(const RecordTypeInfo& info, void* record, const OrderedJson& value, const std::string& path) {
  if (!value.is_object()) Fail(path, "not a record");
  // The loop follows the registered fields, not the JSON keys, so an unknown key is never looked
  // at. Fields read before a failing one keep their new values.
  for (const RecordFieldInfo& field : info.fields) {
    auto found = value.find(field.name);
    if (found == value.end()) continue;
    field.read(record, *found, path + "." + field.name);
  }
}

OrderedJson WriteFields(const RecordTypeInfo& info, const void* record) {
  OrderedJson out = OrderedJson::object();
  for (const RecordFieldInfo& field : info.fields) out[field.name] = field.write(record);
  return out;
}

void ReadScalar(const OrderedJson& value, bool& out, const std::string& path) {
  // Numbers and strings are refused, so 1 or "true" does not pass for true.
  if (!value.is_boolean()) Fail(path, "not a boolean");
  out = value.get<bool>();
}

void ReadScalar(const OrderedJson& value, std::int32_t& out, const std::string& path) {
  // Unsigned values are tested on their own, because one above the int64 range would wrap if read
  // as signed. 3000000000 is over 2147483647 and fails here.
  if (value.is_number_unsigned()) {
    auto v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
      Fail(path, "not a 32-bit integer");
    out = static_cast<std::int32_t>(v);
    return;
  }
  // Negative integers get past this check; 1.0 is stored as a float and fails even though it is
  // whole.
  if (!value.is_number_integer()) Fail(path, "not an integer");
  auto v = value.get<std::int64_t>();
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    Fail(path, "not a 32-bit integer");
  out = static_cast<std::int32_t>(v);
}

void ReadScalar(const OrderedJson& value, float& out, const std::string& path) {
  if (!value.is_number()) Fail(path, "not a number");
  double v = value.get<double>();
  // Checked as a double before the cast, since converting a value outside the float range is
  // undefined. 1e39 fails, while the integer 1 passes as 1.0f.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
    Fail(path, "outside the float range");
  out = static_cast<float>(v);
}

void ReadScalar(const OrderedJson& value, std::string& out, const std::string& path) {
  if (!value.is_string()) Fail(path, "not a string");
  out = value.get<std::string>();
}

}  // namespace record_detail
}  // namespace engine
