// The level-set reader with any bytes: it either refuses them with a record error or yields a
// level set that writes back to bytes reading as the same set, whose lookups stay in bounds.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/scene/record_registry.h"
#include "towerdefense/td_map_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::shared_ptr<TDDecorateFullMap> levels;
  try {
    levels = TDDecorateFullMap::FromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const engine::RecordError&) {
    return 0;
  }
  const std::string bytes = levels->ToBytes();
  if (TDDecorateFullMap::FromBytes(bytes)->ToBytes() != bytes) std::abort();
  for (const TDDecorateMapData& level : levels->_datas) {
    if (level[-1] != nullptr || level[level.Count()] != nullptr) std::abort();
    for (int i = 0; i < level.Count(); ++i) (void)level[i]->ScaleX();
  }
  return 0;
}
