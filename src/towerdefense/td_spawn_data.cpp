/*
 * Reads the wave tables from serialized bytes and gives bounds-checked access to their nested
 * lists. FromAsset is the lenient entry, which logs and returns null, and it relies on FromBytes,
 * which throws. The registrations below tie the record fields to the names used for reading and
 * writing.
 */
#include "towerdefense/td_spawn_data.h"

#include <stdexcept>

#include "platform/assets/asset.h"
#include "platform/core/log.h"
#include "platform/scene/record_registry.h"

const int TDSpawnData::_ACCURACY = 100;
const float TDSpawnData::_FACTOR = 0.01f;

ENGINE_REGISTER_RECORD(TDSpawnData, "TDSpawnData",
                       .Field("_wave", &TDSpawnData::_wave)
                           .Field("_time", &TDSpawnData::_time)
                           .Field("_data", &TDSpawnData::_data))
ENGINE_REGISTER_RECORD(TDLevelSpawnData, "TDLevelSpawnData",
                       .Field("_level", &TDLevelSpawnData::_level).Field("_datas", &TDLevelSpawnData::_datas))
ENGINE_REGISTER_RECORD(TDSpawnDatas, "TDSpawnDatas", .Field("_levelDatas", &TDSpawnDatas::_levelDatas))

namespace {

template <class T>
const T& At(const std::vector<T>& items, int index, const char* owner) {
  // Indices count from 0, so three entries allow 0 to 2. Negative values are refused before the
  // cast below, which would turn them into huge positions.
  if (index < 0 || index >= static_cast<int>(items.size()))
    throw std::out_of_range(std::string(owner) + ": no entry " + std::to_string(index) + " (" +
                            std::to_string(items.size()) + " entries)");
  return items[static_cast<std::size_t>(index)];
}

}  // namespace

const std::shared_ptr<TDSpawnData>& TDLevelSpawnData::GetData(int index) const {
  return At(_datas, index, "TDLevelSpawnData");
}

const std::shared_ptr<TDLevelSpawnData>& TDSpawnDatas::GetData(int index) const {
  return At(_levelDatas, index, "TDSpawnDatas");
}

std::shared_ptr<TDSpawnDatas> TDSpawnDatas::FromBytes(std::string_view bytes) {
  return engine::ReadRecordAsset<TDSpawnDatas>(bytes);
}

std::shared_ptr<TDSpawnDatas> TDSpawnDatas::FromAsset(const engine::Asset* asset) {
  // The cast of a null pointer is null too, so a missing asset takes the same path and is logged
  // as "none".
  auto* text = dynamic_cast<const engine::TextAsset*>(asset);
  if (!text || !text->alive()) {
    engine::Debug::LogError("TDSpawnDatas: " + (asset ? asset->name() : std::string("none")) +
                            " is not a data asset");
    return nullptr;
  }
  try {
    return FromBytes(text->bytes());
  } catch (const engine::RecordError& e) {
    // Only record errors become a null result; other exceptions pass on to the caller.
    engine::Debug::LogError("TDSpawnDatas: cannot read " + text->name() + ": " + e.what());
    return nullptr;
  }
}

std::string TDSpawnDatas::ToBytes() const { return engine::WriteRecordAsset(*this); }
