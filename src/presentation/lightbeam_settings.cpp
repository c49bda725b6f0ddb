/*
 * Builds a preset from JSON text by trying each known key in turn over the defaults, and gives up
 * on the first value of the wrong type.
 */
#include "presentation/lightbeam_settings.h"

#include <nlohmann/json.hpp>

namespace {

template <class T>
bool ReadField(const nlohmann::json& record, const char* key, T& out) {
  auto it = record.find(key);
  if (it == record.end()) return true;
  if constexpr (std::is_integral_v<T>) {
    // An integer field refuses 25.0, which the JSON library holds as a float; a float field
    // accepts both 10 and 10.5.
    if (!it->is_number_integer()) return false;
  } else if (!it->is_number()) {
    return false;
  }
  out = it->get<T>();
  return true;
}

}  // namespace

std::shared_ptr<LightbeamSettings> LightbeamSettings::FromRecord(std::string name, std::string_view json) {
  // The false turns exceptions off: malformed text yields a discarded value, which the object test
  // below rejects.
  const auto record = nlohmann::json::parse(json, nullptr, false);
  if (!record.is_object()) return nullptr;
  auto settings = std::make_shared<LightbeamSettings>(std::move(name));
  const bool ok = ReadField(record, "RadiusTop", settings->RadiusTop) &&
                  ReadField(record, "RadiusBottom", settings->RadiusBottom) &&
                  ReadField(record, "Length", settings->Length) &&
                  ReadField(record, "Subdivisions", settings->Subdivisions) &&
                  ReadField(record, "SubdivisionsHeight", settings->SubdivisionsHeight);
  return ok ? settings : nullptr;
}
