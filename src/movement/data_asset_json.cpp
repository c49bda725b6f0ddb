/*
 * Turns the bytes of a JSON data asset into a record, and the record's fields into vectors and
 * integer lists.
 */
#include "movement/data_asset_json.h"

#include <string>

namespace movement {

std::optional<nlohmann::json> ReadRecord(std::string_view bytes, std::string_view typeName) {
  // With exceptions off, a parse failure gives a discarded value, which is not an object, so the
  // next check covers broken JSON too.
  auto json = nlohmann::json::parse(bytes, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  auto record = json.find(std::string(typeName));
  if (record == json.end() || !record->is_object()) return std::nullopt;
  return *record;
}

engine::Vector3 ReadVector3(const nlohmann::json& v) {
  // An array shorter than three throws through at(), while an object lacking a coordinate gets 0
  // for it.
  if (v.is_array()) return {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>()};
  return {v.value("x", 0.0f), v.value("y", 0.0f), v.value("z", 0.0f)};
}

std::vector<engine::Vector3> ReadVector3s(const nlohmann::json& record, const char* key) {
  std::vector<engine::Vector3> out;
  // A missing key gives an empty list; a key holding something other than an array throws from
  // get_ref.
  if (auto it = record.find(key); it != record.end())
    for (const auto& v : it->get_ref<const nlohmann::json::array_t&>()) out.push_back(ReadVector3(v));
  return out;
}

std::vector<int> ReadInts(const nlohmann::json& record, const char* key) {
  std::vector<int> out;
  if (auto it = record.find(key); it != record.end())
    for (const auto& v : it->get_ref<const nlohmann::json::array_t&>()) out.push_back(v.get<int>());
  return out;
}

}  // namespace movement
