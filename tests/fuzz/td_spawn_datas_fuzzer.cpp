// The wave-table reader with any bytes: it either refuses them with a record error or yields a
// table that writes back to bytes reading as the same table; indices past its arrays are errors.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "platform/scene/record_registry.h"
#include "towerdefense/td_spawn_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::shared_ptr<TDSpawnDatas> waves;
  try {
    waves = TDSpawnDatas::FromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const engine::RecordError&) {
    return 0;
  }
  const std::string bytes = waves->ToBytes();
  if (TDSpawnDatas::FromBytes(bytes)->ToBytes() != bytes) std::abort();
  for (int i = 0; i < waves->Count(); ++i) {
    const auto& level = waves->GetData(i);
    for (int j = 0; j < level->Count(); ++j) (void)level->GetData(j)->Time();
    try {
      level->GetData(level->Count());
      std::abort();
    } catch (const std::out_of_range&) {
    }
  }
  return 0;
}
