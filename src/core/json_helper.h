#pragma once
// JSON arrays through the object mapper (nlohmann-json): element types are those it can read
// and write. The localization tables are read with the array-of-arrays reader.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TorvikHot {

class JsonHelper {
 public:
  template <class T>
  struct Wrapper {
    std::vector<T> array;
  };

  // The elements of a JSON array text; throws nlohmann::json::exception when the text is not an
  // array of T.
  template <class T>
  static std::vector<T> GetJsonArray(std::string_view json) {
    nlohmann::json j = nlohmann::json::parse(json);
    if (!j.is_array()) throw nlohmann::json::type_error::create(302, "not a JSON array", &j);
    return j.get<std::vector<T>>();
  }

  // The inner arrays of an array of arrays, in text order. A text that is not such an array gives
  // an empty result and one error line naming the table.
  template <class T>
  static std::vector<std::vector<T>> GetJsonArrays(std::string_view json, std::string_view tableName) {
    std::optional<nlohmann::json> j = ParseTable(json, tableName);
    if (!j) return {};
    try {
      return j->get<std::vector<std::vector<T>>>();
    } catch (const nlohmann::json::exception& e) {
      ReportBadTable(tableName, e.what());
      return {};
    }
  }

  // "[" + each element's JSON text joined by "," + "]".
  template <class T>
  static std::string ToJsonArray(const std::vector<T>& list) {
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i) out += ',';
      out += nlohmann::json(list[i]).dump();
    }
    return out + "]";
  }

 private:
  // The parsed table when it is an array of arrays; otherwise reports it and gives nullopt.
  static std::optional<nlohmann::json> ParseTable(std::string_view json, std::string_view tableName);
  static void ReportBadTable(std::string_view tableName, std::string_view why);
};

}  // namespace TorvikHot
