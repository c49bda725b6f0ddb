// The JSON array readers of the text tables: a text that is not an array of arrays of texts
// gives an empty result (GetJsonArrays) or throws the mapper's exception (GetJsonArray); what
// reads writes back to a text that reads to the same values.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_helper.h"

namespace {

template <class T>
void CheckArray(std::string_view text) {
  std::vector<T> values;
  try {
    values = TorvikHot::JsonHelper::GetJsonArray<T>(text);
  } catch (const nlohmann::json::exception&) {
    return;
  }
  std::string written = nlohmann::json(values).dump();
  if (TorvikHot::JsonHelper::GetJsonArray<T>(written) != values) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto rows = TorvikHot::JsonHelper::GetJsonArrays<std::string>(text, "fuzz");
  for (const auto& row : rows) (void)row.size();
  CheckArray<std::string>(text);
  return 0;
}
