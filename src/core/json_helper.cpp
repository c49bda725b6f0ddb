/*
 * Parses a table text and checks its outer shape for the array-of-arrays reader, turning a failure
 * into one error line and an empty optional.
 */
#include "core/json_helper.h"

#include "platform/core/log.h"

namespace TorvikHot {

std::optional<nlohmann::json> JsonHelper::ParseTable(std::string_view json, std::string_view tableName) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(json);
  } catch (const nlohmann::json::exception& e) {
    ReportBadTable(tableName, e.what());
    return std::nullopt;
  }
  if (!j.is_array()) {
    ReportBadTable(tableName, "not a JSON array");
    return std::nullopt;
  }
  // Only the nesting is checked here: [["a",1]] passes, and GetJsonArrays finds the wrong element
  // type when it converts.
  for (const auto& inner : j)
    if (!inner.is_array()) {
      ReportBadTable(tableName, "an element is not an array");
      return std::nullopt;
    }
  return j;
}

void JsonHelper::ReportBadTable(std::string_view tableName, std::string_view why) {
  engine::Debug::LogError("JSON table \"" + std::string(tableName) +
                          "\" could not be read: " + std::string(why));
}

}  // namespace TorvikHot
