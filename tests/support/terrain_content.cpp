/*
 * Builds JSON text for the terrain templates and materials by nesting nlohmann::json values and
 * dumping them, with MeshObject as the shared building block of both template kinds.
 */
#include "support/terrain_content.h"

#include <nlohmann/json.hpp>

namespace testsupport {

namespace {
nlohmann::json MeshObject(const std::string& name) {
  return {{"name", name},
          {"components", nlohmann::json::array({{{"type", "MeshFilter"}}, {{"type", "MeshRenderer"}}})}};
}
}  // namespace

std::vector<std::string> HighLowChildNames() {
  std::vector<std::string> names;
  for (int k = 1; k <= 14; ++k) {
    // The prefixes are fixed text, not padding to a width: k = 3 gives "r03" and "r003", k = 10
    // gives "r010" and "r0010".
    const std::string r0 = "r0" + std::to_string(k), r00 = "r00" + std::to_string(k);
    names.push_back(r0);
    names.push_back(r00);
    // Four codes add 2 x 5 variants, so the list holds 14 x 2 + 4 x 10 = 68 names.
    if (k == 3 || k == 5 || k == 10 || k == 12)
      for (const std::string& base : {r0, r00})
        for (const char* side : {"_2_1", "_2_2", "_3_1", "_3_2", "_3_3"}) names.push_back(base + side);
  }
  return names;
}

std::string MeshTemplateJson(const std::string& root, const std::vector<std::string>& children) {
  nlohmann::json kids = nlohmann::json::array();
  for (const std::string& c : children) kids.push_back(MeshObject(c));
  return nlohmann::json{{"objects", {{{"name", root}, {"children", kids}}}}}.dump();
}

std::string TemplateJson(const std::string& name) {
  return nlohmann::json{{"objects", {MeshObject(name)}}}.dump();
}

std::string MaterialJson(const std::string& shader) {
  return nlohmann::json{{"shader", shader}, {"properties", nlohmann::json::object()}}.dump();
}

}  // namespace testsupport
